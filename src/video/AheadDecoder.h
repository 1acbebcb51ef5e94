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

// A run of targets that a second decoder searches for from a key frame shown by the first
// of them, while the caller's decoder works on another run.
using AheadStretch = std::vector<AheadTarget>;

// The picture a round found, with what the round needs to know of it.
struct AheadPicture {
    std::shared_ptr<const DecodedPicture> Picture;
    int64_t TimeUs = NoFrameTime;
    bool KeyFrame = false;
    std::string Error; // why Picture is null
};

// A second decoder of the caller's video, on its own thread, that finds the pictures of
// some stretches of targets ahead of the caller, so that two stretches decode at once.
//
// Within a stretch it searches as the caller would, round after round. Its first round
// starts from a key frame instead of from the round before, which finds the same picture
// only when the picture taken in the round before lies before the one found; `Take`
// checks that, and otherwise the caller decodes the stretch itself. A stretch it cannot
// seek to, or whose pictures carry no time stamps or come out of order, it gives up in the
// same way.
//
// At most `mostHeld` pictures wait to be taken, so that memory stays bounded however far
// ahead the stretches lie; the caller takes every round the decoder covers, in order.
class AheadDecoder {
  public:
    // Opens its decoder with `opener`, on its own thread.
    AheadDecoder(DecoderOpener opener, std::vector<AheadStretch> stretches, int mostHeld);
    ~AheadDecoder();
    AheadDecoder(const AheadDecoder &) = delete;
    AheadDecoder &operator=(const AheadDecoder &) = delete;

    // Whether the round lies in one of this decoder's stretches.
    bool Covers(int32_t round) const;

    // The round's picture once found, calling `whileWaiting` about every 10 ms until then.
    // Null when this decoder gave the round's stretch up, or when `cancel` is set: the
    // caller searches for the round itself. Gives up the rest of the stretch when
    // `previousTimeUs` (the time of the picture taken in the round before, NoFrameTime
    // for none) is not before the picture found at the start of a stretch.
    std::optional<AheadPicture> Take(int32_t round, int64_t previousTimeUs,
                                     const std::function<void()> &whileWaiting,
                                     const std::atomic<bool> &cancel);

  private:
    void Run(const DecoderOpener &opener);
    void Search(VideoDecoder &decoder, size_t stretch);
    // Records a round's picture; waits while too many pictures wait to be taken. False when
    // the stretch's search should stop.
    bool Offer(int32_t round, AheadPicture picture);
    // Drops the stretch's pictures and searches it no further; the caller searches instead.
    void GiveUp(size_t stretch);
    void GiveUpLocked(size_t stretch);
    size_t StretchOf(int32_t round) const;

    std::vector<AheadStretch> Stretches;
    const int MostHeld;
    std::mutex Lock;
    std::condition_variable Changed;
    // Rounds searched and not yet taken.
    std::map<int32_t, AheadPicture> Found;
    std::vector<bool> GivenUp; // per stretch, read and written under Lock
    int Held = 0;
    // Set under Lock, and read without it between pictures.
    std::atomic<bool> Stopping{false};
    DecoderOpener Opener;
    std::thread Worker;
};
