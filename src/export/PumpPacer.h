#pragma once

#include "video/FrameGrabber.h"
#include "video/VideoState.h"

#include <chrono>

// Hands the export's host its input: at once, or when a frame's time has passed since it
// last had it, which is often enough for the windows to stay responsive and rarely enough
// not to slow the decoding down.
class PumpPacer {
  public:
    PumpPacer(MessagePump &pump, const VideoInfo &info) : Host(pump), Info(info) {}

    void Pump();
    void PumpIfDue();

  private:
    MessagePump &Host;
    const VideoInfo &Info;
    std::chrono::steady_clock::time_point LastPump;
};
