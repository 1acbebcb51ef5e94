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
    # Show the same work from the command line instead: a sample video written by our
    # own code at build time, exported at two pictures a second.
    cmake --build --preset release --target stillreel-cli stillreel_sample_video
    demo=build/release/demo
    rm -rf "$demo/pictures"
    echo >&2
    echo "Meanwhile, a demonstration export with build/release/bin/stillreel-cli:" >&2
    build/release/bin/stillreel-cli probe "$demo/sample.y4m" >&2
    build/release/bin/stillreel-cli export "$demo/sample.y4m" --ips 2 --size 640x \
        --to "$demo/pictures" --overwrite all >&2
    echo "The pictures are in $(cd "$demo/pictures" && pwd)/" >&2
    exit 0
fi
exec "$program" "$@"
