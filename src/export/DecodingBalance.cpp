#include "export/DecodingBalance.h"

#include <algorithm>

namespace {

// Rounds weighed together before a change of mind: enough that one slow picture (a key
// frame, a seek) moves nothing, few enough to follow a change in the video.
constexpr int kRoundsWeighed = 5;

} // namespace

DecodingBalance::DecodingBalance(int startDecoders, int mostDecoders, int processors)
    : MostDecoders(std::max(0, mostDecoders)), Processors(std::max(1, processors)),
      Decoders(std::clamp(startDecoders, 0, MostDecoders)) {}

int DecodingBalance::NoteRound(int64_t pictureUs, int64_t restUs, int64_t processorUs) {
    PictureUs += std::max<int64_t>(0, pictureUs);
    RestUs += std::max<int64_t>(0, restUs);
    ProcessorUs += std::max<int64_t>(0, processorUs);
    if (++Rounds < kRoundsWeighed)
        return Decoders;
    // Half a processor idle on average: another decoder has room to run.
    const int64_t wallUs = PictureUs + RestUs;
    const bool idleProcessor = 2 * ProcessorUs < (2 * Processors - 1) * wallUs;
    if (PictureUs > RestUs && idleProcessor)
        Decoders = std::min(MostDecoders, Decoders + 1);
    else if (RestUs > 2 * PictureUs)
        Decoders = std::max(0, Decoders - 1);
    PictureUs = RestUs = ProcessorUs = 0;
    Rounds = 0;
    return Decoders;
}
