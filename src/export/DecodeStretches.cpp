/*
 * Plans the work of decoders other than the job's: OtherDecodersFor divides a fixed byte budget by
 * the bytes of one stretch, and StretchesForOtherDecoders groups the rounds by key frame and drops
 * the first and last groups.
 */
#include "export/DecodeStretches.h"

#include <algorithm>

int OtherDecodersFor(size_t stretchRounds, int64_t pictureBytes, int processors) {
    // Both factors are at least 1, so the division never divides by zero. For example, 4 rounds of
    // 1 MiB pictures make 4 MiB, and 192 MiB / 4 MiB = 48 decoders, clamped to `processors`.
    const int64_t stretchBytes = std::max<int64_t>(
        1, static_cast<int64_t>(stretchRounds) * std::max<int64_t>(1, pictureBytes));
    return static_cast<int>(
        std::clamp<int64_t>(kOtherDecodersMostBytes / stretchBytes, 0, std::max(0, processors)));
}

std::vector<AheadStretch> StretchesForOtherDecoders(const std::vector<int64_t> &keyFrameTimes,
                                                    int64_t startUs, int64_t endUs,
                                                    int64_t stepUs, int32_t rounds) {
    std::vector<AheadStretch> stretches;
    size_t stretchKey = 0;
    for (int32_t round = 0; round < rounds; ++round) {
        const int64_t time = startUs + round * stepUs;
        if (time > endUs)
            break;
        // Counts the key frames at or before `time`, so rounds that share this index share a
        // stretch.
        const auto key = static_cast<size_t>(
            std::upper_bound(keyFrameTimes.begin(), keyFrameTimes.end(), time) -
            keyFrameTimes.begin());
        if (stretches.empty() || key != stretchKey)
            stretches.emplace_back();
        stretchKey = key;
        stretches.back().push_back({round, time});
    }
    // With fewer than three groups, nothing is left once the first and last are removed.
    if (stretches.size() < 3)
        return {};
    stretches.pop_back();
    stretches.erase(stretches.begin());
    return stretches;
}
