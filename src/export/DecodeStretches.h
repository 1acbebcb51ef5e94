#pragma once

#include "video/AheadDecoder.h"

#include <cstdint>
#include <vector>

// The rounds of an export, round r at startUs + r * stepUs up to endUs (at most `rounds`),
// in stretches by the last key frame at or before each round's time, and the stretches
// shared out in turn among `decoders` other decoders. The stretch of the first round, where
// the job's decoder stands, and the last stretch, where a whole run leaves it, stay the
// job's and are left out. Key frame times are in order.
std::vector<std::vector<AheadStretch>> ShareStretches(const std::vector<int64_t> &keyFrameTimes,
                                                      int64_t startUs, int64_t endUs,
                                                      int64_t stepUs, int32_t rounds,
                                                      size_t decoders);
