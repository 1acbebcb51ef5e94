#!/usr/bin/env bash
# Installs every Debian package Stillreel needs to build, test and benchmark.
# This is the only list of packages in the project. Safe to run again: it installs
# only what is missing and refreshes the package lists only when it has to.
set -euo pipefail

PACKAGES=(
    # toolchain
    build-essential cmake ninja-build pkg-config
    # video decoding (headers for the build, libraries copied into LibAV/)
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
    libavdevice59 libavfilter8 libsdl2-2.0-0
    # windows
    qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core
    fonts-droid-fallback  # the full-width comma of some messages, which DejaVu lacks
    qt6-image-formats-plugins  # TIFF and Targa pictures in the capture dialog's preview
    # picture encoders
    libjpeg62-turbo-dev libpng-dev zlib1g-dev libtiff-dev libopenjp2-7-dev libwebp-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev libimagequant-dev libgif-dev libjpeg-turbo-progs webp
    xvfb xauth imagemagick ffmpeg python3-pil libglib2.0-bin time desktop-file-utils
    libimage-exiftool-perl
    # the windows' placement under real window managers
    libxcb1-dev openbox metacity xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    else
        echo "install-deps: these packages are missing and neither root nor sudo is available:" >&2
        printf '  %s\n' "${missing[@]}" >&2
        exit 1
    fi
fi

export DEBIAN_FRONTEND=noninteractive
# Refresh the lists when they are absent or do not know a package we need.
if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e lock -e partial)" ] ||
   ! apt-cache show "${missing[@]}" >/dev/null 2>&1; then
    "${as_root[@]}" apt-get update -q
fi
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
