#pragma once

#include "video/FFmpegDecoder.h"
#include "video/FrameGrabber.h"
#include "video/VideoState.h"

#include <string>

// What the main window shows about a probed video, in the program's own texts.
struct VideoFacts {
    std::string Duration;  // "hh:mm:ss:zzz"
    std::string Frames;    // total frames in decimal
    std::string Size;      // "W x H"
    std::string Aspect;    // "#.## : 1"
    std::string FrameRate; // "N FPS"
    std::string WorkArea;  // the work area's length as "hh:mm:ss:zzz"
};

// The notice shown when a file cannot be used as a video.
inline constexpr const char *UnrecognizedVideoText =
    "       Can not be recognize the video format!";

// Shown in a plain message box when the decoding libraries cannot be loaded.
inline constexpr const char *LaunchErrorText = "Launch error, please reinstall.";

// The outcomes after the first two are files that are no usable video: UnrecognizedVideoText,
// followed by the sentence of NotAVideoText that says which case it was.
enum class OpenOutcome {
    Opened,           // probed; the first picture went to the grabber's sink if asked for
    LibrariesMissing, // the LibAV folder could not be loaded: LaunchErrorText
    NoSuchFile,
    Folder,
    EmptyFile,
    Unrecognized, // a file whose content the decoder cannot use as a video
};

// "There is no such file." and the like, for an outcome of a file that is no usable video;
// "" for the others.
const char *NotAVideoText(OpenOutcome outcome);

// Whether opening a video decodes and shows its first picture. The window shows it, and a
// capture without a time takes it; an export or a listing of the facts seeks or needs no
// picture, and opens sooner without it.
enum class FirstPicture { Shown, NotNeeded };

// Opening a video without its windows: loads the decoding libraries from `libavFolder` on
// first use, opens the file (closing any open one) and probes it. A file that does not open
// is told apart by what stands at its name. The session opens videos this way, into a
// decoder of its own before it lets go of the video it has open.
OpenOutcome OpenVideo(VideoDecoder &decoder, const std::string &libavFolder,
                      const std::string &fileName, FrameGrabber &grabber, VideoInfo &info,
                      WorkArea &area, PlaybackState &playback, double imagesPerSecond,
                      FirstPicture first = FirstPicture::Shown);

// Probes the video the decoder has just opened: fills VideoInfo by the timing model, makes
// the work area the whole video, rewinds the positions and shows the first picture through
// the grabber unless it is not needed. `imagesPerSecond` gives the work area's export
// count.
//
// Returns false when no timing can be made of the file (a zero frame-rate denominator, a
// frame count of 0 from a missing or very short duration, a picture without height); the
// shared values are then cleared, so nothing treats the file as loaded. A file without a
// video stream is not a failure here: it shows as -1 x -1 at 1 FPS and the export refuses
// it by its stream count.
bool ProbeVideo(VideoDecoder &decoder, FrameGrabber &grabber, VideoInfo &info, WorkArea &area,
                PlaybackState &playback, double imagesPerSecond,
                FirstPicture first = FirstPicture::Shown);

// The texts of a probed video. `decimalSeparator` is the user's locale's.
VideoFacts DescribeVideo(const VideoInfo &info, const WorkArea &area, char decimalSeparator);
