#pragma once

#include "video/AheadDecoders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The bytes of pictures that other decoders may hold for rounds still to come, all told.
constexpr int64_t kOtherDecodersMostBytes = 192ll << 20;

// How many other decoders may take stretches of up to `stretchRounds` rounds of pictures of
// `pictureBytes` each, when each may hold a whole stretch, so that it never waits in the
// middle of one: at most `processors`, and 0 when even one stretch is too big to hold.
int OtherDecodersFor(size_t stretchRounds, int64_t pictureBytes, int processors);

// The rounds of an export, round r at startUs + r * stepUs up to endUs (at most `rounds`),
// in stretches by the last key frame at or before each round's time, less the stretch of
// the first round, where the job's decoder stands, and that of the last, where a whole run
// leaves it: those stay the job's, which works on the first while other decoders start on
// the others, and on the last once they are done. Key frame times are in order.
std::vector<AheadStretch> StretchesForOtherDecoders(const std::vector<int64_t> &keyFrameTimes,
                                                    int64_t startUs, int64_t endUs,
                                                    int64_t stepUs, int32_t rounds);
