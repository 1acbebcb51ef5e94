#pragma once

#include <cstdint>

// Keeps a window responsive while a long loop runs on its thread.
class MessagePump {
  public:
    virtual ~MessagePump() = default;
    // Handles whatever input is waiting, once.
    virtual void ProcessMessages() = 0;
    // Returns once `milliseconds` have passed, handling input meanwhile.
    virtual void PumpDelay(int32_t milliseconds) = 0;
};
