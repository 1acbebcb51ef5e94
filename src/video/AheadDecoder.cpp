#include "video/AheadDecoder.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

AheadDecoder::AheadDecoder(DecoderOpener opener, std::vector<AheadStretch> stretches,
                             int mostHeld)
    : Stretches(std::move(stretches)), MostHeld(std::max(1, mostHeld)),
      GivenUp(Stretches.size(), false), Opener(std::move(opener)),
      Worker(&AheadDecoder::Run, this, std::cref(Opener)) {}

AheadDecoder::~AheadDecoder() {
    {
        std::lock_guard guard(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    Worker.join();
}

size_t AheadDecoder::StretchOf(int32_t round) const {
    for (size_t i = 0; i < Stretches.size(); ++i)
        if (round >= Stretches[i].front().Round && round <= Stretches[i].back().Round)
            return i;
    return Stretches.size();
}

bool AheadDecoder::Covers(int32_t round) const {
    return StretchOf(round) < Stretches.size();
}

void AheadDecoder::Run(const DecoderOpener &opener) {
    const std::unique_ptr<VideoDecoder> decoder = opener ? opener() : nullptr;
    for (size_t stretch = 0; stretch < Stretches.size() && !Stopping; ++stretch) {
        if (decoder)
            Search(*decoder, stretch);
        else
            GiveUp(stretch);
    }
}

void AheadDecoder::Search(VideoDecoder &decoder, size_t stretch) {
    const AheadStretch &targets = Stretches[stretch];
    if (!decoder.SeekToKeyFrameShownBy(targets.front().TimeUs)) {
        GiveUp(stretch);
        return;
    }
    int64_t latest = NoFrameTime; // of the pictures decoded since the seek
    // Each picture must carry a later time than the one before it: a round's search stops
    // by time, and only then does it find what a search from further back finds.
    const auto decodeInOrder = [&] {
        if (Stopping)
            throw std::runtime_error("stopped");
        if (!decoder.Decode())
            return false;
        if (!decoder.FrameHasTimeStamp() || decoder.FrameTime() <= latest)
            throw std::runtime_error("pictures out of order");
        latest = decoder.FrameTime();
        return true;
    };
    try {
        for (const AheadTarget &target : targets) {
            // At least one picture past the last round's, then on to the target. At the end
            // of the video there is none: the caller's decoder meets that end itself, which
            // ends its run.
            decoder.SkipPicturesBefore(target.TimeUs);
            if (!decodeInOrder())
                throw std::runtime_error("no picture past the last round's");
            while (decoder.FrameTime() < target.TimeUs && decodeInOrder()) {
            }
            AheadPicture found;
            found.Picture = decoder.HoldPicture();
            found.TimeUs = decoder.FrameTime();
            found.KeyFrame = decoder.KeyFrame();
            if (!found.Picture)
                found.Error = decoder.LastError();
            if (!Offer(target.Round, std::move(found)))
                return;
        }
    } catch (const std::exception &) {
        GiveUp(stretch);
    }
}

bool AheadDecoder::Offer(int32_t round, AheadPicture picture) {
    std::unique_lock guard(Lock);
    const size_t stretch = StretchOf(round);
    Changed.wait(guard, [&] { return Stopping || GivenUp[stretch] || Held < MostHeld; });
    if (Stopping || GivenUp[stretch])
        return false;
    ++Held;
    Found.emplace(round, std::move(picture));
    guard.unlock();
    Changed.notify_all();
    return true;
}

void AheadDecoder::GiveUp(size_t stretch) {
    {
        std::lock_guard guard(Lock);
        GiveUpLocked(stretch);
    }
    Changed.notify_all();
}

void AheadDecoder::GiveUpLocked(size_t stretch) {
    GivenUp[stretch] = true;
    for (const AheadTarget &target : Stretches[stretch])
        if (Found.erase(target.Round) > 0)
            --Held;
}

std::optional<AheadPicture> AheadDecoder::Take(int32_t round, int64_t previousTimeUs,
                                                const std::function<void()> &whileWaiting,
                                                const std::atomic<bool> &cancel) {
    const size_t stretch = StretchOf(round);
    if (stretch >= Stretches.size())
        return std::nullopt;
    std::unique_lock guard(Lock);
    for (;;) {
        if (GivenUp[stretch])
            return std::nullopt;
        const auto found = Found.find(round);
        if (found != Found.end()) {
            AheadPicture picture = std::move(found->second);
            Found.erase(found);
            --Held;
            // The first round of a stretch, searched from a key frame, finds what the search
            // from the round before finds only when it lies past that round's picture.
            const bool agrees = Stretches[stretch].front().Round != round ||
                                (previousTimeUs != NoFrameTime && picture.TimeUs > previousTimeUs);
            if (!agrees)
                GiveUpLocked(stretch);
            guard.unlock();
            Changed.notify_all();
            if (!agrees)
                return std::nullopt;
            return picture;
        }
        if (cancel)
            return std::nullopt;
        if (!Changed.wait_for(guard, std::chrono::milliseconds(10), [&] {
                return GivenUp[stretch] || Found.count(round) > 0;
            })) {
            guard.unlock();
            whileWaiting();
            guard.lock();
        }
    }
}
