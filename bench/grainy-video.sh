# A video that costs much to decode, made once with the ffmpeg tool and kept in
# BUILD_DIR/bench-video/: 10 s of 1920x1080 H.264 at 25 fps with film-like grain on every
# picture (CRF 21), a key frame every 2 s and two B-frames. Its grain leaves the encoder
# little to predict, so nearly all of an export's time goes into decoding.
#
# Sourced by the scripts of bench/; `grainy_video BUILD_DIR` prints the video's path.
grainy_video() {
    local media=$1/bench-video
    local video=$media/grainy-1080p25-10s.mp4
    mkdir -p "$media"
    if [ ! -s "$video" ]; then
        echo "Making the grainy video (once)..." >&2
        ffmpeg -v error -y -f lavfi -i "testsrc2=s=1920x1080:r=25:d=10" \
            -vf "noise=alls=20:allf=t,format=yuv420p" \
            -c:v libx264 -preset veryfast -crf 21 -bf 2 \
            -x264-params keyint=50:min-keyint=50:scenecut=0 -an "$video.partial.mp4"
        mv "$video.partial.mp4" "$video"
    fi
    echo "$video"
}
