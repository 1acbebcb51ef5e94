# Timing and the table of matrix.sh: runs a command under /usr/bin/time, takes medians,
# prints one line per cell and the closing line. Sourced; uses $work for its files.

out=$work/out

fresh_output() {
    rm -rf "$out"
    mkdir -p "$out/ours" "$out/theirs"
}

# Runs a command and prints "WALL CPU PEAK": seconds, user + system seconds and the peak
# resident memory in MB. The command's own output is dropped unless it fails.
measure() {
    /usr/bin/time -f '%e %U %S %M' -o "$work/last-time" "$@" >/dev/null 2>"$work/last-error" ||
        { cat "$work/last-error" >&2; return 1; }
    awk '{ printf "%.3f %.3f %.0f", $1, $2 + $3, $4 / 1024 }' "$work/last-time"
}

# median_runs "WALL CPU PEAK"...: the median of each column on its own.
median_runs() {
    printf '%s\n' "$@" | awk '
        { for (i = 1; i <= 3; i++) v[i, NR] = $i }
        END {
            for (i = 1; i <= 3; i++) {
                n = 0
                for (r = 1; r <= NR; r++) s[++n] = v[i, r]
                for (a = 1; a <= n; a++)
                    for (b = a + 1; b <= n; b++)
                        if (s[b] < s[a]) { t = s[a]; s[a] = s[b]; s[b] = t }
                m = (n % 2) ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
                printf "%s%s", m, (i < 3 ? " " : "\n")
            }
        }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The shape of the video's pixels, "1:1" for square ones (and where none is told).
sample_aspect() {
    local aspect
    aspect=$(ffprobe -v error -select_streams v:0 -show_entries stream=sample_aspect_ratio \
        -of default=nw=1:nk=1 "$1" | head -n 1)
    case $aspect in
    "" | 0:1 | N/A) echo 1:1 ;;
    *) echo "$aspect" ;;
    esac
}

# "h264 High yuv420p 1920x1080 25/1 fps 20.0 s", and the turn a display matrix asks for.
describe_video() {
    local rotation
    ffprobe -v error -select_streams v:0 \
        -show_entries stream=codec_name,profile,pix_fmt,width,height,avg_frame_rate:format=duration \
        -of default=nw=1 "$1" | awk -F= '
        { v[$1] = $2 }
        END {
            printf "%s %s %s %dx%d %s fps %.1f s", v["codec_name"], v["profile"], v["pix_fmt"],
                v["width"], v["height"], v["avg_frame_rate"], v["duration"]
        }'
    rotation=$(ffprobe -v error -select_streams v:0 -show_entries stream_side_data=rotation \
        -of default=nw=1:nk=1 "$1")
    [ -z "$rotation" ] || printf ', display matrix rotation %s' "$rotation"
    [ "$(sample_aspect "$1")" = 1:1 ] || printf ', pixels %s (both sides stretch them square)' \
        "$(sample_aspect "$1")"
}

declare -a CELL_RATIOS=() CELL_CPU_RATIOS=()
declare -A CELL_PEAK=()
WORST_RATIO=0
WORST_CELL=
MISSED=0

print_header() {
    printf '%-7s %-20s %27s   %27s  %6s %6s  %-7s %-6s %s\n' video cell \
        "stillreel wall / cpu / MB" "ffmpeg wall / cpu / MB" ratio "cpu" target "" pictures
}

# print_cell VIDEO LABEL TARGET OURS_COUNT THEIRS_COUNT "OURS" "THEIRS"
# The target is on the wall-time ratio; the processor-time ratio beside it moves less when
# other work shares the machine.
print_cell() {
    local name=$1 label=$2 target=$3 oursCount=$4 theirsCount=$5
    local ow oc om tw tc tm
    read -r ow oc om <<<"$6"
    read -r tw tc tm <<<"$7"
    local r rc verdict=met
    r=$(ratio "$ow" "$tw")
    rc=$(ratio "$oc" "$tc")
    awk -v r="$r" -v t="$target" 'BEGIN { exit !(r > t) }' && { verdict=MISSED; MISSED=$((MISSED + 1)); }
    LC_ALL=C printf '%-7s %-20s %8.2f s %7.2f s %6.0f   %8.2f s %7.2f s %6.0f  %5.2fx %5.2fx  <=%-5s %-6s %s/%s\n' \
        "$name" "$label" "$ow" "$oc" "$om" "$tw" "$tc" "$tm" "$r" "$rc" "${target}x" "$verdict" \
        "$oursCount" "$theirsCount"
    CELL_RATIOS+=("$r")
    CELL_CPU_RATIOS+=("$rc")
    if awk -v r="$r" -v w="$WORST_RATIO" 'BEGIN { exit !(r > w) }'; then
        WORST_RATIO=$r
        WORST_CELL="$name, $label"
    fi
    LAST_OURS_PEAK=$om
}

geometric_mean() { printf '%s\n' "$@" | awk '{ s += log($1) } END { printf "%.2f", exp(s / NR) }'; }

print_summary() {
    local mean verdict=met
    mean=$(geometric_mean "${CELL_RATIOS[@]}")
    awk -v m="$mean" 'BEGIN { exit !(m > 0.6) }' && verdict=MISSED
    echo "worst ratio ${WORST_RATIO}x ($WORST_CELL); geometric mean ${mean}x over" \
        "${#CELL_RATIOS[@]} cells (target <=0.6x: $verdict); cells over their target: $MISSED;" \
        "processor-time geometric mean $(geometric_mean "${CELL_CPU_RATIOS[@]}")x"
}
