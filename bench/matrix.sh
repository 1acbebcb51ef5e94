#!/usr/bin/env bash
# Times `stillreel-cli export` against the ffmpeg tool making the same pictures (the same
# times, size and format) on a matrix of videos that cost more to decode than the bench
# video: grainy 1080p H.264, the light 1080p bench video, 4K HEVC 10-bit, VP9 720p,
# all-intra Motion JPEG and a turned phone video with uneven frame times (matrix-videos.sh).
# Per video the cells are full-size JPEG at 10 a second over 10 s, at 1 a second and at 1
# every 10 s over the whole video, full-size PNG at 5 a second over 10 s and a 480-wide
# animated GIF at 10 a second over 10 s. The 10 s work area starts at 1.3 s, off a key
# frame, so both programs decode from the key frame before it.
#
# Each cell runs A B A B (ours, ffmpeg, ours, ffmpeg) and takes the median of each side's
# wall time, processor time (user + system) and peak memory. On a shared machine the
# processor time moves much less than the wall time, so both are shown. The ratio is
# ours / ffmpeg in wall time; every cell should be at most 0.9, every 10-a-second cell at
# most 0.85, and the geometric mean of all cells at most 0.6.
#
# Usage: bench/matrix.sh BUILD_DIR [--quick] [VIDEO...]
# --quick runs each side once and only the 10-a-second JPEG cell of every video plus the
# other cells of the first video: a smoke test, not a measurement. VIDEO names the videos
# to run (grainy light hevc4k vp9 mjpeg phone; default all). The videos are kept in
# BUILD_DIR/bench-matrix/ (the light one in BUILD_DIR/bench-video/) and made again only when
# missing; making them all takes several minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/matrix-videos.sh

usage() { echo "usage: bench/matrix.sh BUILD_DIR [--quick] [${MATRIX_VIDEOS[*]}]" >&2; exit 2; }
[ $# -ge 1 ] || usage
build=$1
shift
rounds=2
quick=false
chosen=()
for arg in "$@"; do
    if [ "$arg" = --quick ]; then
        rounds=1
        quick=true
    elif [[ " ${MATRIX_VIDEOS[*]} " == *" $arg "* ]]; then
        chosen+=("$arg")
    else
        usage
    fi
done
[ ${#chosen[@]} -gt 0 ] || chosen=("${MATRIX_VIDEOS[@]}")

cli=$build/bin/stillreel-cli
[ -x "$cli" ] || { echo "build stillreel-cli first ($cli not found)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "the ffmpeg tool is needed (scripts/install-deps.sh)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/stillreel-matrix.XXXXXX")
trap 'rm -rf "$work"' EXIT
. bench/matrix-measure.sh

declare -A videos
for name in "${chosen[@]}"; do
    videos[$name]=$(matrix_video "$build" "$name")
done

start=1.3
length=10
end=$(awk -v s=$start -v l=$length 'BEGIN { print s + l }')

# cell VIDEO LABEL TARGET OURS_ARGS... -- FFMPEG_ARGS...
# Ours gets the video, the output folder and the usual quiet flags; ffmpeg gets its input
# and writes into $out/theirs, which its arguments name.
cell() {
    local name=$1 label=$2 target=$3 video=${videos[$1]}
    shift 3
    local ours=() theirs=()
    while [ "$1" != "--" ]; do ours+=("$1"); shift; done
    shift
    theirs=("$@")
    local round oursRuns=() theirsRuns=() oursCount theirsCount
    for ((round = 0; round < rounds; round++)); do
        fresh_output
        oursRuns+=("$(measure "$cli" export "$video" --to "$out/ours" --quiet --overwrite all "${ours[@]}")")
        theirsRuns+=("$(measure ffmpeg -v error -y "${theirs[@]}")")
        oursCount=$(find "$out/ours" -type f | wc -l)
        theirsCount=$(find "$out/theirs" -type f | wc -l)
    done
    print_cell "$name" "$label" "$target" "$oursCount" "$theirsCount" \
        "$(median_runs "${oursRuns[@]}")" "$(median_runs "${theirsRuns[@]}")"
}

# The five cells of one video; with --quick only the dense JPEG one except on the first video.
video_cells() {
    local name=$1 video=${videos[$1]}
    local area=(--start $start --end $end) their_area=(-ss $start -i "$video" -t $length)
    # Pixels that are not square are stretched square first, with the Lanczos filter ours
    # resizes with, so that both make pictures of the same size.
    local shape=
    [ "$(sample_aspect "$video")" = 1:1 ] || shape=,scale=iw*sar:ih:flags=lanczos,setsar=1
    cell "$name" "JPEG 10/s, 10 s" 0.85 "${area[@]}" --ips 10 --format jpg -- \
        "${their_area[@]}" -vf fps=10$shape -q:v 3 "$out/theirs/f%04d.jpg"
    CELL_PEAK[$name]=$LAST_OURS_PEAK
    if $quick && [ "$name" != "${chosen[0]}" ]; then
        return
    fi
    cell "$name" "JPEG 1/s, whole" 0.9 --ips 1 --format jpg -- \
        -i "$video" -vf fps=1$shape -q:v 3 "$out/theirs/f%04d.jpg"
    cell "$name" "JPEG 1/10s, whole" 0.9 --ips 0.1 --format jpg -- \
        -i "$video" -vf fps=0.1$shape -q:v 3 "$out/theirs/f%04d.jpg"
    cell "$name" "PNG 5/s, 10 s" 0.9 "${area[@]}" --ips 5 --format png -- \
        "${their_area[@]}" -vf fps=5$shape "$out/theirs/f%04d.png"
    cell "$name" "GIF 480w 10/s, 10 s" 0.9 "${area[@]}" --ips 10 --format anigif --size 480x \
        --gif-quality best -- \
        "${their_area[@]}" -filter_complex \
        "fps=10$shape,scale=480:-1:flags=lanczos,split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=floyd_steinberg" \
        "$out/theirs/anim.gif"
}

echo "$(nproc) processors; load average at the start:$(uptime | sed 's/.*load average://')"
echo "Each side: median of $rounds run(s), alternating ours and ffmpeg; wall and processor"
echo "time (user + system) in seconds, peak memory in MB. JPEG quality 80 against ffmpeg's"
echo "-q:v 3 (files of about the same size); ffmpeg writes 24-bit PNGs and a palettegen +"
echo "paletteuse GIF. Ratio: stillreel wall / ffmpeg wall."
for name in "${chosen[@]}"; do
    echo "  $name: ${videos[$name]} ($(describe_video "${videos[$name]}"))"
done
echo
print_header
for name in "${chosen[@]}"; do
    video_cells "$name"
done
print_summary
echo

# Peak memory of a dense export should not grow with the work area, and 4K pictures should
# not multiply it: the light video's first 10 s against its first 60 s, and the 4K video's
# 10 s cell above.
peak_mb() {
    fresh_output
    local run
    run=$(measure "$cli" export "${videos[light]}" --to "$out/ours" --quiet --overwrite all \
        --start 0 --ips 10 --format jpg "$@")
    echo "${run##* }"
}
echo "Peak memory, full-size JPEG at 10/s:"
if [ -n "${videos[light]:-}" ]; then
    p10=$(peak_mb --end 10)
    p60=$(peak_mb --end 60)
    echo "    light 1080p, 0 s to 10 s: $p10 MB; 0 s to 60 s: $p60 MB;" \
        "60 s / 10 s $(ratio "$p60" "$p10")x (target: flat)"
fi
if [ -n "${CELL_PEAK[hevc4k]:-}" ]; then
    echo "    4K HEVC 10-bit, 10 s: $(LC_ALL=C printf %.0f "${CELL_PEAK[hevc4k]}") MB" \
        "(target: at most 1.5x the same figure before a change)"
fi
echo "Load average at the end:$(uptime | sed 's/.*load average://')"
