#pragma once

#include <cstdint>
#include <limits>

// Frame time of a decoder that has no picture since the last open or seek.
constexpr int64_t NoFrameTime = std::numeric_limits<int64_t>::min();
