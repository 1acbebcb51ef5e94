#pragma once

#include <cstdint>

// How many other decoders an export wants searching stretches at once, from where its job
// waits and how busy the processors are. A job that spends longer getting its pictures than
// handing them on, while processors stand idle, wants more decoding; one that mostly waits
// for room among the workers wants less, so that the decoders leave the processors to
// them. With every processor busy, the decoders there are stay.
class DecodingBalance {
  public:
    // Wants `startDecoders` at first, and never more than `mostDecoders`, on a machine of
    // `processors`.
    DecodingBalance(int startDecoders, int mostDecoders, int processors);

    // One round: the microseconds the job spent getting its picture and those it spent on
    // the rest of the round, and the processor time the whole program used meanwhile.
    // Returns the decoders wanted from now on.
    int NoteRound(int64_t pictureUs, int64_t restUs, int64_t processorUs);
    int Wanted() const { return Decoders; }

  private:
    const int MostDecoders;
    const int Processors;
    int Decoders;
    // Since the last change of mind.
    int64_t PictureUs = 0;
    int64_t RestUs = 0;
    int64_t ProcessorUs = 0;
    int Rounds = 0;
};
