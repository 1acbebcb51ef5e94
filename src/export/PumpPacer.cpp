/*
 * Pump lets the host process messages and stamps the time. PumpIfDue skips pumping until one frame
 * interval has passed since that stamp.
 */
#include "export/PumpPacer.h"

#include <algorithm>

void PumpPacer::Pump() {
    Host.ProcessMessages();
    LastPump = std::chrono::steady_clock::now();
}

void PumpPacer::PumpIfDue() {
    // Intervals under 1000 µs count as 1 ms, so a zero or tiny interval does not pump on every
    // call.
    const auto frameTime = std::chrono::microseconds(std::max<int64_t>(Info.FrameIntervalUs, 1000));
    if (std::chrono::steady_clock::now() - LastPump >= frameTime)
        Pump();
}
