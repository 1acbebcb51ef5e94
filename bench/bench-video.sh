# The benchmarks' video, made once with the ffmpeg tool and kept in BUILD_DIR/bench-video/:
# 60 s of 1920x1080 H.264 at 25 fps with real detail, a large cloud-like picture with
# texture at every scale, panned across, with light noise on every frame. Key frames fall
# every 10 s.
#
# Sourced by the scripts of bench/; `bench_video BUILD_DIR` prints the video's path.
bench_video() {
    local media=$1/bench-video
    local video=$media/detail-1080p25-60s-v2.mp4
    mkdir -p "$media"
    if [ ! -s "$video" ]; then
        echo "Making the test video (once; takes a few minutes)..." >&2
        ffmpeg -v error -y -filter_complex "\
nullsrc=s=24x14:d=0.04,format=gray,geq=lum='random(0)*255',scale=2880:1620:flags=bicubic[o1];\
nullsrc=s=160x90:d=0.04,format=gray,geq=lum='random(0)*255',scale=2880:1620:flags=bicubic[o2];\
nullsrc=s=960x540:d=0.04,format=gray,geq=lum='random(0)*255',scale=2880:1620:flags=bicubic[o3];\
[o1][o2]blend=all_expr='A*0.7+B*0.3'[m];\
[m][o3]blend=all_expr='A*0.85+B*0.15',eq=contrast=1.8,format=gbrp,\
geq=r='g(X,Y)*(0.6+0.4*sin(X/377+Y/611))':g='g(X,Y)*(0.55+0.45*cos(X/523-Y/287))':\
b='g(X,Y)*(0.5+0.5*sin(Y/199+1))',unsharp=5:5:0.8" -frames:v 1 "$media/still.png"
        ffmpeg -v error -y -loop 1 -framerate 25 -i "$media/still.png" -t 60 \
            -vf "crop=1920:1080:x='(iw-ow)*t/60':y='(ih-oh)*(0.5+0.45*sin(t/6))',noise=alls=3:allf=t,format=yuv420p" \
            -c:v libx264 -preset veryfast -crf 22 -x264-params keyint=250:min-keyint=250:scenecut=0 \
            -an "$video.partial.mp4"
        mv "$video.partial.mp4" "$video"
    fi
    echo "$video"
}
