/*
 * Opens a file into the decoder, probes its timing into the shared VideoInfo, WorkArea and
 * PlaybackState, and turns the outcome and probed values into the window's texts. OpenVideo loads
 * the libraries once and opens the file. When opening fails, it inspects the file system to say
 * what stands at the name; otherwise it hands over to ProbeVideo. ProbeVideo builds the facts in a
 * local VideoInfo and writes them out only once the timing proves usable, clearing the shared
 * values otherwise.
 */
#include "video/VideoProbe.h"

#include "video/CreationTime.h"
#include "video/Timing.h"

#include <filesystem>
#include <tuple>

namespace {

// What stands at the name of a file the decoder could not open.
OpenOutcome WhyNotAVideo(const std::string &fileName) {
    namespace fs = std::filesystem;
    std::error_code error;
    // With the error_code overload nothing throws; any failure to read the status makes exists
    // false, which reports the name as missing.
    const fs::file_status status = fs::status(fileName, error);
    if (!fs::exists(status))
        return OpenOutcome::NoSuchFile;
    if (fs::is_directory(status))
        return OpenOutcome::Folder;
    // Only a regular file whose size reads as 0 without an error counts as empty; a file whose
    // size cannot be read falls through to Unrecognized.
    if (fs::is_regular_file(status) && fs::file_size(fileName, error) == 0 && !error)
        return OpenOutcome::EmptyFile;
    return OpenOutcome::Unrecognized;
}

} // namespace

const char *NotAVideoText(OpenOutcome outcome) {
    switch (outcome) {
    case OpenOutcome::NoSuchFile:
        return "There is no such file.";
    case OpenOutcome::Folder:
        return "This is a folder, not a video.";
    case OpenOutcome::EmptyFile:
        return "The file is empty.";
    case OpenOutcome::Unrecognized:
        return "The file is not a video.";
    case OpenOutcome::Opened:
    case OpenOutcome::LibrariesMissing:
        break;
    }
    return "";
}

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
    // The && skips the frame-rate check when the height is 0, and a zero denominator stops the
    // probe here.
    bool usable = probed.Height != 0 &&
                  FramesPerSecondFromRate(stream.FrameRateNumerator, stream.FrameRateDenominator,
                                          probed.FramesPerSecond);
    if (usable) {
        // Example: 25 fps over 10,000 us gives 0.25, which rounds to 0 frames, so a very short
        // file is refused here.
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
    // This is reached only with a nonzero TotalFrames, which the division inside FrameIntervalFor
    // needs.
    probed.FrameIntervalUs = FrameIntervalFor(probed.DurationUs, probed.TotalFrames);
    info = probed;

    playback.DecodePositionUs = 0;
    if (first == FirstPicture::Shown)
        grabber.ShowNextFrame();

    // The work area already spans 0 to the duration; this derives its seconds and export count at
    // the given rate.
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
    if (!decoder.Open(fileName)) {
        info = VideoInfo{};
        area = WorkArea{};
        return WhyNotAVideo(fileName);
    }
    // A file that opens but gives no timing is a file, only not a usable video.
    if (!ProbeVideo(decoder, grabber, info, area, playback, imagesPerSecond, first))
        return OpenOutcome::Unrecognized;
    return OpenOutcome::Opened;
}

VideoFacts DescribeVideo(const VideoInfo &info, const WorkArea &area, char decimalSeparator) {
    VideoFacts facts;
    facts.Duration = TimeText(info.DurationUs);
    facts.Frames = std::to_string(info.TotalFrames);
    facts.Size = std::to_string(info.Width) + " x " + std::to_string(info.Height);
    // Example: 1024 x 576 gives 1.7778, so the text reads "1.78 : 1".
    facts.Aspect = AspectText(info.Width, info.Height, decimalSeparator) + " : 1";
    facts.FrameRate = std::to_string(info.FramesPerSecond) + " FPS";
    // The work area's length goes through TimeText, so like the duration it wraps after 23 hours.
    facts.WorkArea = TimeText(area.EndUs - area.StartUs);
    return facts;
}
