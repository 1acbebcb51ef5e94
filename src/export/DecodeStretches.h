#pragma once

#include "video/AheadDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// How the stretches of a work area are shared out.
struct StretchSharing {
    size_t Decoders = 2; // the other decoders
    // A stretch of more rounds stays the job's: another decoder would stop partway, holding
    // as many pictures as it may, and the job would then wait on it one picture at a time.
    size_t MostRounds = 10;
};

// The sharing among `decoders` other decoders that may each hold `mostHeld` pictures not
// yet taken. They take stretches in turn, so while the job takes one decoder's stretch, the
// others are each a stretch or more ahead: all of them keep decoding only while each may
// hold what it finds in the time the job takes the stretches of the others, the part
// (decoders - 1) / decoders of a stretch of its own. Longer stretches would leave them
// waiting on the job, decoding one at a time; the job's decoder, with threads of its own,
// does those faster.
StretchSharing SharingAmong(size_t decoders, int mostHeld);

// The rounds of an export, round r at startUs + r * stepUs up to endUs (at most `rounds`),
// in stretches by the last key frame at or before each round's time, and the stretches
// shared out in turn among the other decoders, one share each. The stretch of the first
// round, where the job's decoder stands, and the last, where a whole run leaves it, stay
// the job's: its decoder works on the first while the others start on theirs, and on the
// last once they are done. Key frame times are in order.
std::vector<std::vector<AheadStretch>> ShareStretches(const std::vector<int64_t> &keyFrameTimes,
                                                      int64_t startUs, int64_t endUs,
                                                      int64_t stepUs, int32_t rounds,
                                                      const StretchSharing &sharing);
