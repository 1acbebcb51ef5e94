#pragma once

#include "video/DecodedPicture.h"
#include "video/FFmpegDecoder.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// One round of a forward search: take the first picture at or after TimeUs, decoding at
// least one picture past the one taken in the round before.
struct AheadTarget {
    int32_t Round = 0;
    int64_t TimeUs = 0;
};

// A run of targets that another decoder searches for from a key frame shown by the first
// of them, while the caller's decoder works on another run.
using AheadStretch = std::vector<AheadTarget>;

// The picture a round found, with what the round needs to know of it.
struct AheadPicture {
    std::shared_ptr<const DecodedPicture> Picture;
    int64_t TimeUs = NoFrameTime;
    bool KeyFrame = false;
    std::string Error; // why Picture is null
};

// Other decoders of the caller's video, each single-threaded on a thread of its own, that
// find the pictures of stretches of targets ahead of the caller, so that several stretches
// decode at once.
//
// The stretches are taken in order, each whole by one decoder: by the decoders started at
// first, then by whichever decoder is free, as long as no more decoders are busy than the
// caller wants (SetWanted), and never the stretch the caller comes to next. A stretch
// nobody has taken when the caller reaches it is the caller's own, which it searches itself;
// so is a stretch a decoder gave up.
//
// Within a stretch a decoder searches as the caller would, round after round. Its first
// round starts from a key frame instead of from the round before, which finds the same
// picture only when the picture taken in the round before lies before the one found; `Take`
// checks that, and otherwise the caller searches the stretch itself. A stretch a decoder
// cannot seek to, or whose pictures carry no time stamps or come out of order, it gives up
// in the same way.
//
// Each decoder keeps at most `mostHeldEach` pictures waiting to be taken, so that memory
// stays bounded however far ahead the stretches lie; the caller takes every round it does
// not search itself, in order.
class AheadDecoders {
  public:
    // Starts `startDecoders` decoders, each opened with `opener`, on the first stretches; at
    // most `mostDecoders` ever run.
    AheadDecoders(DecoderOpener opener, std::vector<AheadStretch> stretches, int startDecoders,
                  int mostDecoders, int mostHeldEach);
    ~AheadDecoders();
    AheadDecoders(const AheadDecoders &) = delete;
    AheadDecoders &operator=(const AheadDecoders &) = delete;

    // How many decoders should be searching stretches at once, from none to the most given;
    // more start as needed, and a decoder finishing a stretch takes no other while too many
    // are busy.
    void SetWanted(int decoders);
    // Decoders started so far, and the most that may run.
    int Started() const;
    int MostDecoders() const { return MostOfThem; }

    // The round's picture once found, calling `whileWaiting` about every 10 ms until then.
    // Null when the round lies in no stretch, in one the caller searches itself, or when
    // `cancel` is set: the caller searches for the round itself. Gives up the rest of the
    // stretch when `previousTimeUs` (the time of the picture taken in the round before,
    // NoFrameTime for none) is not before the picture found at the start of a stretch.
    std::optional<AheadPicture> Take(int32_t round, int64_t previousTimeUs,
                                     const std::function<void()> &whileWaiting,
                                     const std::atomic<bool> &cancel);

  private:
    enum class StretchState { Open, Searched, Callers };

    // Starts a decoder on `first`, or on the next stretch it may take.
    void StartDecoderLocked(std::optional<size_t> first);
    void TakeStretchLocked(size_t stretch, int decoder);
    // The first stretch a decoder may take now, if any.
    std::optional<size_t> NextForDecoderLocked() const;
    // The next stretch for a decoder that was busy or has just started, waiting while too
    // many are busy; none when the decoders stop or no stretch is left for them.
    std::optional<size_t> NextStretch(int decoder, bool wasBusy);
    void Search(VideoDecoder &decoder, int decoderIndex, size_t stretch);
    // Records a round's picture; waits while the decoder holds too many. False when the
    // stretch's search should stop.
    bool Offer(int decoder, int32_t round, AheadPicture picture);
    // Drops the stretch's pictures and searches it no further; the caller searches instead.
    void GiveUp(size_t stretch);
    void GiveUpLocked(size_t stretch);
    size_t StretchOf(int32_t round) const;

    const std::vector<AheadStretch> Stretches;
    const DecoderOpener Opener;
    const int MostOfThem;
    const int MostHeldEach;
    mutable std::mutex Lock;
    std::condition_variable Changed;
    // Everything below under Lock; Stopping is also read without it between pictures.
    std::vector<StretchState> States;
    std::vector<int> SearchedBy;           // per stretch: the decoder that took it, or -1
    std::vector<int> Held;                 // per decoder: pictures found and not yet taken
    std::map<int32_t, AheadPicture> Found; // rounds searched and not yet taken
    size_t FirstOpen = 0;                  // stretches before it the caller has reached
    int32_t CallerRound = -1;              // the last round the caller asked for
    int Wanted = 0;
    int Busy = 0;
    std::atomic<bool> Stopping{false};
    std::vector<std::thread> Decoders;
};
