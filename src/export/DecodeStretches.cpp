#include "export/DecodeStretches.h"

#include <algorithm>
#include <utility>

StretchSharing SharingAmong(size_t decoders, int mostHeld) {
    StretchSharing sharing;
    sharing.Decoders = decoders;
    const auto held = static_cast<size_t>(std::max(1, mostHeld));
    // One decoder alone is ahead only while the job is on its first stretch.
    sharing.MostRounds = decoders < 2 ? held : held * decoders / (decoders - 1);
    return sharing;
}

std::vector<std::vector<AheadStretch>> ShareStretches(const std::vector<int64_t> &keyFrameTimes,
                                                      int64_t startUs, int64_t endUs,
                                                      int64_t stepUs, int32_t rounds,
                                                      const StretchSharing &sharing) {
    std::vector<AheadStretch> stretches;
    size_t stretchKey = 0;
    for (int32_t round = 0; round < rounds; ++round) {
        const int64_t time = startUs + round * stepUs;
        if (time > endUs)
            break;
        const auto key = static_cast<size_t>(
            std::upper_bound(keyFrameTimes.begin(), keyFrameTimes.end(), time) -
            keyFrameTimes.begin());
        if (stretches.empty() || key != stretchKey)
            stretches.emplace_back();
        stretchKey = key;
        stretches.back().push_back({round, time});
    }
    std::vector<std::vector<AheadStretch>> shares(sharing.Decoders);
    size_t turn = 0;
    for (size_t i = 1; sharing.Decoders > 0 && i + 1 < stretches.size(); ++i)
        if (stretches[i].size() <= sharing.MostRounds)
            shares[turn++ % sharing.Decoders].push_back(std::move(stretches[i]));
    return shares;
}
