#!/usr/bin/env bash
# Times dense exports (10 pictures a second over 10 s, full-size JPEG, the default jobs) on
# a video that is cheap to decode and one that is dear, against the ffmpeg tool making the
# same pictures, and, when given, against another build of stillreel-cli (to set a change
# beside what came before it). The commands take turns, A B A B (or A B C A B C), so a
# machine whose load changes weighs on each alike; both wall and processor time (user +
# system) are shown, as on a shared machine the processor time moves much less.
#
# Usage: bench/dense-decode.sh [BUILD_DIR] [OTHER_CLI] [ROUNDS]
#   BUILD_DIR  default build/release; the videos are kept in BUILD_DIR/bench-video/
#   OTHER_CLI  another stillreel-cli to compare with (e.g. a copy built before a change)
#   ROUNDS     turns of each command, default 2
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
other=${2:-}
rounds=${3:-2}
cli=$build/bin/stillreel-cli
[ -x "$cli" ] || { echo "build stillreel-cli first ($cli not found)" >&2; exit 1; }
[ -z "$other" ] || [ -x "$other" ] || { echo "$other is not a program" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "the ffmpeg tool is needed (scripts/install-deps.sh)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/stillreel-dense.XXXXXX")
trap 'rm -rf "$work"' EXIT
. bench/bench-video.sh
. bench/grainy-video.sh

# Prints "wall processor" in seconds for a command run into an empty output folder.
timed() {
    rm -rf "$work/out"; mkdir -p "$work/out"
    /usr/bin/time -f '%e %U %S' -o "$work/last-time" "$@" >/dev/null 2>"$work/last-error" ||
        { cat "$work/last-error" >&2; return 1; }
    awk '{ printf "%.2f %.2f", $1, $2 + $3 }' "$work/last-time"
}

# video start: each command `rounds` times in turn, then the best of each.
dense_case() {
    local video=$1 start=$2 end
    end=$(awk -v s="$start" 'BEGIN { print s + 10 }')
    local names=(ours) commands=("$cli export $video --start $start --end $end --ips 10 --format jpg --to $work/out --quiet --overwrite all")
    if [ -n "$other" ]; then
        names+=(other)
        commands+=("$other export $video --start $start --end $end --ips 10 --format jpg --to $work/out --quiet --overwrite all")
    fi
    names+=(ffmpeg)
    commands+=("ffmpeg -v error -y -ss $start -i $video -t 10 -vf fps=10 -q:v 3 $work/out/f%03d.jpg")
    declare -A runs best bestCpu
    for ((r = 0; r < rounds; ++r)); do
        for i in "${!commands[@]}"; do
            # shellcheck disable=SC2086
            read -r w c <<<"$(timed ${commands[$i]})"
            runs[$i]="${runs[$i]:-}${runs[$i]:+, }$w/$c"
            best[$i]=$(awk -v a="${best[$i]:-1e9}" -v b="$w" 'BEGIN { print (b < a ? b : a) }')
            bestCpu[$i]=$(awk -v a="${bestCpu[$i]:-1e9}" -v b="$c" 'BEGIN { print (b < a ? b : a) }')
        done
    done
    local last=$((${#commands[@]} - 1))
    echo "$(basename "$video"), $start s to $end s"
    for i in "${!commands[@]}"; do
        printf '    %-7s best wall %5.2f s  best processor %5.2f s  ratio to ffmpeg %4.2f   (wall/processor each turn: %s)\n' \
            "${names[$i]}" "${best[$i]}" "${bestCpu[$i]}" \
            "$(awk -v a="${best[$i]}" -v b="${best[$last]}" 'BEGIN { print a / b }')" "${runs[$i]}"
    done
}

echo "$(nproc) processors; load average now: $(cut -d' ' -f1-3 /proc/loadavg)"
dense_case "$(grainy_video "$build")" 0
dense_case "$(bench_video "$build")" 23.3
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
