#!/usr/bin/env bash
# Installs what is missing, builds Stillreel and starts it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target Stillreel
program=build/release/bin/Stillreel

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
Stillreel is built ($program) but there is no display to show it on.
Run it under a virtual display instead:
    xvfb-run -a -s "-screen 0 1280x800x24" $program
MSG
    exit 1
fi
exec "$program" "$@"
