#!/usr/bin/env bash
# Times `stillreel-cli export` against the ffmpeg tool making the same pictures from the
# same video: the same work area, images per second, size and format. Each case runs
# A B A B (ours, ffmpeg, ours, ffmpeg) and the best of each pair is compared, which tames
# some of the noise of a shared machine; the figures still move from run to run.
#
# The video is 60 s of 1920x1080 H.264 at 25 fps with real detail: a large cloud-like
# picture with texture at every scale, panned across, with light noise on every frame.
# Key frames fall every 10 s, and the work area starts at 23.3 s, off a key frame, so
# both programs decode from the key frame at 20 s before the first picture.
#
# Usage: bench/cli-vs-ffmpeg.sh [BUILD_DIR]   (default build/release)
# The video is kept in BUILD_DIR/bench-video/ and made again only when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
cli=$build/bin/stillreel-cli
[ -x "$cli" ] || { echo "build stillreel-cli first ($cli not found)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "the ffmpeg tool is needed (scripts/install-deps.sh)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/stillreel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
. bench/bench-video.sh
video=$(bench_video "$build")

start=23.3
length=10
end=33.3

now() { date +%s.%N; }

# Runs a command, prints nothing; prints its wall time and its processor time (user +
# system) in seconds. On a shared machine the processor time moves much less than the
# wall time, so both are shown.
timed() {
    /usr/bin/time -f '%e %U %S' -o "$work/last-time" "$@" >/dev/null 2>"$work/last-error" ||
        { cat "$work/last-error" >&2; return 1; }
    awk '{ printf "%.3f %.3f", $1, $2 + $3 }' "$work/last-time"
}

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
fmt() { LC_ALL=C printf '%.2f' "$1"; }
wall() { echo "${1% *}"; }
cpu() { echo "${1#* }"; }

# case NAME OURS_ARGS... -- FFMPEG_ARGS... ; each side writes into its own empty folder.
run_case() {
    local name=$1; shift
    local ours=() theirs=()
    while [ "$1" != "--" ]; do ours+=("$1"); shift; done
    shift
    theirs=("$@")
    local a1 b1 a2 b2
    reset_out() { rm -rf "$work/ours" "$work/theirs"; mkdir -p "$work/ours" "$work/theirs"; }
    reset_out; a1=$(timed "$cli" export "$video" --start $start --end $end --to "$work/ours" --quiet --overwrite all "${ours[@]}")
    b1=$(timed ffmpeg -v error -y -ss $start -i "$video" -t $length "${theirs[@]}")
    local oursCount theirsCount oursSize theirsSize
    oursCount=$(find "$work/ours" -type f | wc -l)
    theirsCount=$(find "$work/theirs" -type f | wc -l)
    oursSize=$(du -sk "$work/ours" | cut -f1)
    theirsSize=$(du -sk "$work/theirs" | cut -f1)
    reset_out; a2=$(timed "$cli" export "$video" --start $start --end $end --to "$work/ours" --quiet --overwrite all "${ours[@]}")
    b2=$(timed ffmpeg -v error -y -ss $start -i "$video" -t $length "${theirs[@]}")
    local a b ac bc
    a=$(min "$(wall "$a1")" "$(wall "$a2")"); b=$(min "$(wall "$b1")" "$(wall "$b2")")
    ac=$(min "$(cpu "$a1")" "$(cpu "$a2")"); bc=$(min "$(cpu "$b1")" "$(cpu "$b2")")
    printf '%s\n' "$name"
    printf '    wall: ours %6s s (%s, %s)  ffmpeg %6s s (%s, %s)  ratio %s\n' \
        "$(fmt "$a")" "$(fmt "$(wall "$a1")")" "$(fmt "$(wall "$a2")")" \
        "$(fmt "$b")" "$(fmt "$(wall "$b1")")" "$(fmt "$(wall "$b2")")" "$(fmt "$(div "$a" "$b")")"
    printf '    processor time: ours %6s s  ffmpeg %6s s  ratio %s\n' \
        "$(fmt "$ac")" "$(fmt "$bc")" "$(fmt "$(div "$ac" "$bc")")"
    printf '    cores kept busy (processor time / wall): ours %s  ffmpeg %s\n' \
        "$(fmt "$(div "$ac" "$a")")" "$(fmt "$(div "$bc" "$b")")"
    printf '    files: ours %s, %s KB; ffmpeg %s, %s KB\n' \
        "$oursCount" "$oursSize" "$theirsCount" "$theirsSize"
    LAST_OURS=$a
    LAST_OURS_CPU=$ac
}

echo "Video: $video ($(ffprobe -v error -show_entries stream=width,height,r_frame_rate,codec_name -of csv=p=0 "$video"))"
echo "Work area $start s to $end s; $(nproc) processors; best of two runs each, A B A B."
echo

# What ffmpeg needs just to decode the same range.
d1=$(timed ffmpeg -v error -ss $start -i "$video" -t $length -f null -)
d2=$(timed ffmpeg -v error -ss $start -i "$video" -t $length -f null -)
decode=$(min "$(wall "$d1")" "$(wall "$d2")")
decodeCpu=$(min "$(cpu "$d1")" "$(cpu "$d2")")
echo "ffmpeg decode only: wall $(fmt "$decode") s ($(fmt "$(wall "$d1")"), $(fmt "$(wall "$d2")")), processor time $(fmt "$decodeCpu") s"
n1=$(timed ffmpeg -v error -skip_frame noref -ss $start -i "$video" -t $length -f null -)
n2=$(timed ffmpeg -v error -skip_frame noref -ss $start -i "$video" -t $length -f null -)
echo "ffmpeg decode only, unreferenced pictures skipped (-skip_frame noref): wall $(fmt "$(min "$(wall "$n1")" "$(wall "$n2")")") s, processor time $(fmt "$(min "$(cpu "$n1")" "$(cpu "$n2")")") s"
echo

# JPEG quality 80 against ffmpeg's -q:v 3, which gives files of about the same size here
# (the sizes are printed beside each case).
run_case "full-size JPEG, 10/s" --ips 10 --format jpg -- \
    -vf fps=10 -q:v 3 "$work/theirs/f%03d.jpg"
full=$LAST_OURS
echo "    ours / ffmpeg decode-only: wall $(fmt "$(div "$full" "$decode")"), processor time $(fmt "$(div "$LAST_OURS_CPU" "$decodeCpu")")"
echo "    targets: ratio <= 0.85; ours <= 1.4 x decode-only"

run_case "640x360 Sharpen JPEG, 10/s" --ips 10 --format jpg --size 640x360 --filter sharpen -- \
    -vf fps=10,scale=640:360:flags=lanczos -q:v 3 "$work/theirs/f%03d.jpg"
echo "    target: ratio <= 0.9"

run_case "full-size PNG, 10/s" --ips 10 --format png -- \
    -vf fps=10 "$work/theirs/f%03d.png"
echo "    target: ratio <= 0.6 (ffmpeg writes 24-bit PNGs, we write palette PNGs)"

run_case "480x270 GIF Best Quality, 100 frames" --ips 10 --format anigif --size 480x270 \
    --gif-quality best -- \
    -filter_complex "fps=10,scale=480:270:flags=lanczos,split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=floyd_steinberg" \
    "$work/theirs/anim.gif"
echo "    target: ratio <= 0.3 (ffmpeg: palettegen + paletteuse over the same frames)"
echo

# Few pictures from a long work area: the time goes into decoding, so ours is set beside
# ffmpeg decoding the same range, in full and with unreferenced pictures skipped. Each
# round runs ours, ffmpeg making the same pictures, and the two decode-only commands; twice.
sparse_case() {
    local ips=$1 from=0 to=60
    local o1 o2 f1 f2 d1 d2 s1 s2
    sparse_round() {
        rm -rf "$work/ours" "$work/theirs"; mkdir -p "$work/ours" "$work/theirs"
        timed "$cli" export "$video" --start $from --end $to --ips "$ips" --to "$work/ours" --quiet --overwrite all
        echo -n " "
        timed ffmpeg -v error -y -ss $from -i "$video" -t $((to - from)) -vf "fps=$ips" -q:v 3 "$work/theirs/f%03d.jpg"
        echo -n " "
        timed ffmpeg -v error -ss $from -i "$video" -t $((to - from)) -f null -
        echo -n " "
        timed ffmpeg -v error -skip_frame noref -ss $from -i "$video" -t $((to - from)) -f null -
    }
    read -r o1w o1c f1w f1c d1w d1c s1w s1c <<<"$(sparse_round)"
    read -r o2w o2c f2w f2c d2w d2c s2w s2c <<<"$(sparse_round)"
    local o oc f fc d dc sk skc
    o=$(min "$o1w" "$o2w"); oc=$(min "$o1c" "$o2c")
    f=$(min "$f1w" "$f2w"); fc=$(min "$f1c" "$f2c")
    d=$(min "$d1w" "$d2w"); dc=$(min "$d1c" "$d2c")
    sk=$(min "$s1w" "$s2w"); skc=$(min "$s1c" "$s2c")
    echo "full-size JPEG, $ips/s, $from s to $to s ($(find "$work/ours" -type f | wc -l) pictures)"
    printf '    ours:                          wall %6s s (%s, %s)  processor time %6s s\n' \
        "$(fmt "$o")" "$(fmt "$o1w")" "$(fmt "$o2w")" "$(fmt "$oc")"
    printf '    ffmpeg, the same pictures:     wall %6s s (%s, %s)  processor time %6s s\n' \
        "$(fmt "$f")" "$(fmt "$f1w")" "$(fmt "$f2w")" "$(fmt "$fc")"
    printf '    ffmpeg decode only:            wall %6s s (%s, %s)  processor time %6s s\n' \
        "$(fmt "$d")" "$(fmt "$d1w")" "$(fmt "$d2w")" "$(fmt "$dc")"
    printf '    ffmpeg -skip_frame noref only: wall %6s s (%s, %s)  processor time %6s s\n' \
        "$(fmt "$sk")" "$(fmt "$s1w")" "$(fmt "$s2w")" "$(fmt "$skc")"
    printf '    cores kept busy (processor time / wall): ours %s  ffmpeg %s  decode only %s\n' \
        "$(fmt "$(div "$oc" "$o")")" "$(fmt "$(div "$fc" "$f")")" "$(fmt "$(div "$dc" "$d")")"
    printf '    ours / ffmpeg same pictures: wall %s, processor time %s\n' \
        "$(fmt "$(div "$o" "$f")")" "$(fmt "$(div "$oc" "$fc")")"
    printf '    ours / ffmpeg decode only:   wall %s, processor time %s\n' \
        "$(fmt "$(div "$o" "$d")")" "$(fmt "$(div "$oc" "$dc")")"
    printf '    ours / ffmpeg -skip_frame noref decode only: wall %s, processor time %s\n' \
        "$(fmt "$(div "$o" "$sk")")" "$(fmt "$(div "$oc" "$skc")")"
}
sparse_case 1
echo "    target: ours <= 0.7 x ffmpeg decode only"
sparse_case 0.5
echo

# Peak memory should not grow with the number of pictures, neither serial (--jobs 1) nor
# with workers. At 1 a second the stretches between key frames are short enough for the two
# more decoders (not with --jobs 1), which take a fixed amount more; the 180 s video, the
# bench video three times over (copied, not encoded again), shows that amount stays fixed.
long=$work/long-180s.mp4
ffmpeg -v error -stream_loop 2 -i "$video" -c copy "$long"
peak() {
    local source=$1; shift
    rm -rf "$work/mem"; mkdir -p "$work/mem"
    /usr/bin/time -v "$cli" export "$source" --to "$work/mem" --quiet --overwrite all --jobs 1 "$@" \
        2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}
m10=$(peak "$video" --start 0 --end 10 --ips 2)
m60=$(peak "$video" --start 0 --end 60 --ips 2)
p10=$(peak "$video" --start 0 --end 10 --ips 2 --jobs 2)
p60=$(peak "$video" --start 0 --end 60 --ips 2 --jobs 2)
p180=$(peak "$long" --start 0 --end 180 --ips 2 --jobs 2)
a60=$(peak "$video" --start 0 --end 60 --ips 1 --jobs 2)
a180=$(peak "$long" --start 0 --end 180 --ips 1 --jobs 2)
echo "Peak memory, full-size JPEG:"
echo "    2/s, serial     10 s (20 pictures): $((m10 / 1024)) MB    60 s (120 pictures): $((m60 / 1024)) MB"
echo "    2/s, 2 workers  10 s (20 pictures): $((p10 / 1024)) MB    60 s (120 pictures): $((p60 / 1024)) MB    180 s (360 pictures): $((p180 / 1024)) MB"
echo "    1/s, 2 workers and two more decoders  60 s (60 pictures): $((a60 / 1024)) MB    180 s (180 pictures): $((a180 / 1024)) MB"
# Many workers on huge pictures: the memory budget (a quarter of the machine's memory, at
# most 1 GiB of pictures in hand) holds, not the number of workers. Writes 15 BMPs of
# 300 MB each.
h64=$(peak "$video" --start 0 --end 3 --ips 5 --size 10000x10000 --format bmp --jobs 64)
echo "    10000x10000 BMP, 64 workers  3 s (15 pictures): $((h64 / 1024)) MB    target: below 2048 MB"
