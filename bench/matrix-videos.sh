# The matrix's videos, made once with the ffmpeg tool and kept in BUILD_DIR/bench-matrix/:
# footage that costs more to decode than the bench video, one kind each.
#   grainy   1920x1080 25 fps H.264, film-like grain on every picture, CRF 21, a key frame
#            every 2 s, two B-frames, 20 s
#   light    the bench video (bench-video.sh): 1920x1080 H.264, key frames 10 s apart, 60 s
#   hevc4k   3840x2160 25 fps HEVC Main 10 (10-bit), a key frame every 2 s, 12 s
#   vp9      1280x720 25 fps VP9, a key frame every 2 s, 20 s
#   mjpeg    1920x1080 25 fps Motion JPEG, every picture a key frame, 20 s
#   phone    stored 1920x1080 and tagged to turn 90 degrees (upright 1080x1920), H.264 at
#            about 30 fps with uneven frame times, a key frame every second, 20 s
#
# Sourced by matrix.sh; `matrix_video BUILD_DIR NAME` prints the path of one, making it
# first when missing. MATRIX_VIDEOS lists the names in the matrix's order.
MATRIX_VIDEOS=(grainy light hevc4k vp9 mjpeg phone)

. "$(dirname "${BASH_SOURCE[0]}")/bench-video.sh"

# A moving picture with detail at several scales: soft colour gradients under a test
# pattern's edges and text, so the encoders have more to keep than flat colour.
matrix_source() {
    local size=$1 rate=$2 seconds=$3
    echo "gradients=s=$size:r=$rate:d=$seconds:speed=0.015:n=5[g];\
testsrc2=s=$size:r=$rate:d=$seconds,format=yuv420p[t];\
[g]format=yuv420p[gy];[gy][t]blend=all_mode=normal:all_opacity=0.7"
}

matrix_make() {
    local name=$1 video=$2
    local partial=$video.partial.${video##*.}
    case $name in
    grainy)
        ffmpeg -v error -y -filter_complex "$(matrix_source 1920x1080 25 20),noise=alls=14:allf=t+u" \
            -c:v libx264 -preset faster -crf 21 -bf 2 \
            -x264-params keyint=50:min-keyint=50:scenecut=0 -pix_fmt yuv420p -an "$partial" || return 1
        ;;
    hevc4k)
        ffmpeg -v error -y -filter_complex "$(matrix_source 3840x2160 25 12),noise=alls=6:allf=t" \
            -c:v libx265 -preset ultrafast -crf 24 -pix_fmt yuv420p10le -profile:v main10 \
            -x265-params keyint=50:min-keyint=50:scenecut=0:log-level=error -tag:v hvc1 -an "$partial" || return 1
        ;;
    vp9)
        ffmpeg -v error -y -filter_complex "$(matrix_source 1280x720 25 20),noise=alls=5:allf=t" \
            -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -row-mt 1 -crf 32 -b:v 0 -g 50 \
            -pix_fmt yuv420p -an "$partial" || return 1
        ;;
    mjpeg)
        ffmpeg -v error -y -filter_complex "$(matrix_source 1920x1080 25 20),noise=alls=4:allf=t" \
            -c:v mjpeg -q:v 3 -pix_fmt yuvj420p -an "$partial" || return 1
        ;;
    phone)
        # Frame times jitter by up to 12 ms around 30 fps, as a phone's do; each stays after
        # the one before. The rotate tag, set when the stream is copied into its file,
        # becomes the file's display matrix.
        ffmpeg -v error -y -filter_complex "$(matrix_source 1920x1080 30 20),noise=alls=5:allf=t,\
settb=1/90000,setpts='(N/30+0.012*sin(N*1.7))/TB'" \
            -fps_mode passthrough -enc_time_base:v 1/90000 -c:v libx264 -preset faster -crf 23 \
            -bf 0 -x264-params keyint=30:min-keyint=30:scenecut=0 -pix_fmt yuv420p \
            -video_track_timescale 90000 -an "$partial.unturned.mp4" || return 1
        ffmpeg -v error -y -i "$partial.unturned.mp4" -c copy -metadata:s:v:0 rotate=90 "$partial" ||
            return 1
        rm "$partial.unturned.mp4"
        ;;
    *)
        echo "matrix_make: no video named $name" >&2
        return 1
        ;;
    esac
    mv "$partial" "$video"
}

matrix_video() {
    local build=$1 name=$2
    if [ "$name" = light ]; then
        bench_video "$build"
        return
    fi
    local media=$build/bench-matrix
    local video
    case $name in
    mjpeg) video=$media/$name.avi ;;
    *) video=$media/$name.mp4 ;;
    esac
    mkdir -p "$media"
    if [ ! -s "$video" ]; then
        echo "Making the $name video (once)..." >&2
        matrix_make "$name" "$video" || return 1
    fi
    echo "$video"
}
