#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# STILLREEL_PRESET=asan runs the same tests under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
preset=${STILLREEL_PRESET:-release}

scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
export QT_QPA_PLATFORM=offscreen
ctest --preset "$preset" -j "$(nproc)" "$@"
