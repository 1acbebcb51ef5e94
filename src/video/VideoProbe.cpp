#include "video/VideoProbe.h"

#include "video/CreationTime.h"
#include "video/Timing.h"

#include <tuple>

bool ProbeVideo(VideoDecoder &decoder, FrameGrabber &grabber, VideoInfo &info, WorkArea &area,
                PlaybackState &playback, double imagesPerSecond, FirstPicture first) {
    playback.PositionUs = 0;
    area.StartUs = 0;
    const FileStreamInfo file = decoder.FileInfo();
    area.EndUs = file.DurationUs;
    const VideoStreamInfo stream = decoder.VideoInfo();

    VideoInfo probed;
    std::tie(probed.Width, probed.Height) =
        DisplayedSize(stream.Width, stream.Height, stream.SampleAspect, stream.Orientation);
    probed.Orientation = stream.Orientation;
    probed.SampleAspect = stream.SampleAspect;
    probed.CreationTimeUs = ParseCreationTime(file.CreationTime);
    probed.Location = file.Location;
    probed.DurationUs = area.EndUs;
    probed.StreamDurationUs = std::max<int64_t>(stream.DurationUs, 0);
    bool usable = probed.Height != 0 &&
                  FramesPerSecondFromRate(stream.FrameRateNumerator, stream.FrameRateDenominator,
                                          probed.FramesPerSecond);
    if (usable) {
        probed.TotalFrames = TotalFramesFor(probed.FramesPerSecond, probed.DurationUs);
        usable = probed.TotalFrames != 0;
    }
    if (!usable) {
        info = VideoInfo{};
        area = WorkArea{};
        playback.DecodePositionUs = 0;
        playback.FrameIndex = 0;
        return false;
    }
    probed.FrameIntervalUs = FrameIntervalFor(probed.DurationUs, probed.TotalFrames);
    info = probed;

    playback.DecodePositionUs = 0;
    if (first == FirstPicture::Shown)
        grabber.ShowNextFrame();

    RecountWorkArea(area, imagesPerSecond);
    playback.FrameIndex = 0;
    return true;
}

OpenOutcome OpenVideo(VideoDecoder &decoder, const std::string &libavFolder,
                      const std::string &fileName, FrameGrabber &grabber, VideoInfo &info,
                      WorkArea &area, PlaybackState &playback, double imagesPerSecond,
                      FirstPicture first) {
    if (!decoder.LibrariesLoaded() && !decoder.LoadLibraries(libavFolder))
        return OpenOutcome::LibrariesMissing;
    if (!decoder.Open(fileName) ||
        !ProbeVideo(decoder, grabber, info, area, playback, imagesPerSecond, first)) {
        info = VideoInfo{};
        area = WorkArea{};
        return OpenOutcome::Unrecognized;
    }
    return OpenOutcome::Opened;
}

VideoFacts DescribeVideo(const VideoInfo &info, const WorkArea &area, char decimalSeparator) {
    VideoFacts facts;
    facts.Duration = TimeText(info.DurationUs);
    facts.Frames = std::to_string(info.TotalFrames);
    facts.Size = std::to_string(info.Width) + " x " + std::to_string(info.Height);
    facts.Aspect = AspectText(info.Width, info.Height, decimalSeparator) + " : 1";
    facts.FrameRate = std::to_string(info.FramesPerSecond) + " FPS";
    facts.WorkArea = TimeText(area.EndUs - area.StartUs);
    return facts;
}
