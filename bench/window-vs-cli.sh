#!/usr/bin/env bash
# Times the desktop program's export, driven through its real windows offscreen, beside
# `stillreel-cli export` doing the same job: the video and work area of cli-vs-ffmpeg.sh
# (1080p, 23.3 s to 33.3 s at 10 images per second), full-size JPEG and 640x360 "Sharpen"
# JPEG, and full-size JPEG at 1 a second over the whole 60 s. Each case runs A B A B
# (window, command line, window, command line) and the best of each pair is compared.
# Target: the window takes at most 1.1 x the command line's time.
#
# The window's time runs from the run button's press to the completion question; the
# command line's is the whole command, opening the video included.
#
# Usage: bench/window-vs-cli.sh [BUILD_DIR]   (default build/release; build the targets
# stillreel-cli and stillreel-window-export first)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
cli=$build/bin/stillreel-cli
window=$build/bin/stillreel-window-export
for program in "$cli" "$window"; do
    [ -x "$program" ] || { echo "build $(basename "$program") first ($program not found)" >&2; exit 1; }
done
command -v ffmpeg >/dev/null || { echo "the ffmpeg tool is needed (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/stillreel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
. bench/bench-video.sh
video=$(bench_video "$build")

start=23.3
end=33.3
ips=10

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
fmt() { LC_ALL=C printf '%.2f' "$1"; }
div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

fresh() { rm -rf "$work/out"; mkdir -p "$work/out"; }

# window WIDTH HEIGHT: seconds of the window's export of the case's work area.
run_window() {
    fresh
    "$window" "$video" $caseStart $caseEnd $caseIps "$1" "$2" sharpen "$work/out" 2>"$work/error" ||
        { cat "$work/error" >&2; return 1; }
}

# cli ARGS...: seconds of the whole command.
run_cli() {
    fresh
    local t0 t1
    t0=$(date +%s.%N)
    "$cli" export "$video" --start $caseStart --end $caseEnd --ips $caseIps --format jpg --filter sharpen \
        --to "$work/out" --quiet --overwrite all "$@" 2>"$work/error" ||
        { cat "$work/error" >&2; return 1; }
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}

count() { find "$work/out" -type f | wc -l; }

# run_case NAME START END IPS WIDTH HEIGHT [CLI ARGS...]
run_case() {
    local name=$1 width=$5 height=$6
    caseStart=$2 caseEnd=$3 caseIps=$4
    shift 6
    local w1 c1 w2 c2 wn cn
    w1=$(run_window "$width" "$height"); wn=$(count)
    c1=$(run_cli "$@"); cn=$(count)
    w2=$(run_window "$width" "$height")
    c2=$(run_cli "$@")
    local w c
    w=$(min "$w1" "$w2"); c=$(min "$c1" "$c2")
    printf '%s\n' "$name"
    printf '    window %6s s (%s, %s)  stillreel-cli %6s s (%s, %s)  ratio %s  (target <= 1.10)\n' \
        "$(fmt "$w")" "$(fmt "$w1")" "$(fmt "$w2")" "$(fmt "$c")" "$(fmt "$c1")" "$(fmt "$c2")" \
        "$(fmt "$(div "$w" "$c")")"
    printf '    files: window %s, stillreel-cli %s\n' "$wn" "$cn"
}

echo "Video: $video; $(nproc) processors."
echo "Best of two runs each, A B A B."
echo
run_case "full-size JPEG, 10/s" $start $end $ips 0 0
run_case "640x360 Sharpen JPEG, 10/s" $start $end $ips 640 360 --size 640x360
# Few pictures from the whole video: other decoders take stretches between key frames. The
# window keeps the last stretch for its own decoder, to show and play on from its picture;
# the command line shares that one too.
run_case "full-size JPEG, 1/s, 0 s to 60 s" 0 60 1 0 0
