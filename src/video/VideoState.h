#pragma once

#include "imaging/RotatePicture.h"
#include "video/SampleAspect.h"

#include <cstdint>
#include <optional>
#include <string>

// What the probe learned of the loaded video. All zero before any open.
struct VideoInfo {
    int64_t DurationUs = 0;
    // How long the video stream itself says it lasts, 0 when it does not say: a file's sound
    // may go on after its last picture.
    int64_t StreamDurationUs = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int64_t FramesPerSecond = 0; // whole frames per second: never 0, never above 30 once open
    int64_t TotalFrames = 0;     // non-zero is the sign that a video is loaded
    int64_t FrameIntervalUs = 0;
    // Width and Height are the picture as shown, upright: a portrait phone video is
    // taller than wide although its pictures are stored on their side, turned by this.
    PictureOrientation Orientation;
    // And as shown with its pixels at their shape: a 720 x 576 video of 64:45 pixels shows
    // at 1024 x 576. The stored pixels are widened by this before they are turned.
    SampleAspectRatio SampleAspect;
    std::optional<int64_t> CreationTimeUs; // from the container, µs since 1970-01-01 UTC
    std::string Location;                  // the container's ISO 6709 location, "" when none
};

// The part of the video to export.
struct WorkArea {
    int64_t StartUs = 0;
    int64_t EndUs = 0;
    double WorkSeconds = 0.0;
    int64_t ExportCount = 0;
};

struct PlaybackState {
    int64_t PositionUs = 0;
    int64_t FrameIndex = 0;
    int64_t DecodePositionUs = 0;
    bool Stopped = true;
    bool AbortSeek = false;
};
