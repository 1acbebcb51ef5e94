#pragma once

#include <cstdint>

// Returns once `milliseconds` have passed, handling the windows' input meanwhile. A local
// loop waits without spinning the processor.
void PumpDelay(int32_t milliseconds);
