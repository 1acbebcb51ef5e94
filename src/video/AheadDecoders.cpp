#include "video/AheadDecoders.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

AheadDecoders::AheadDecoders(DecoderOpener opener, std::vector<AheadStretch> stretches,
                             int startDecoders, int mostDecoders, int mostHeldEach)
    : Stretches(std::move(stretches)), Opener(std::move(opener)),
      MostOfThem(std::max(1, mostDecoders)), MostHeldEach(std::max(1, mostHeldEach)),
      States(Stretches.size(), StretchState::Open), SearchedBy(Stretches.size(), -1),
      Held(static_cast<size_t>(MostOfThem), 0) {
    std::lock_guard guard(Lock);
    Wanted = std::clamp(startDecoders, 0, MostOfThem);
    for (size_t first = 0; static_cast<int>(first) < Wanted && first < Stretches.size(); ++first)
        StartDecoderLocked(first);
}

AheadDecoders::~AheadDecoders() {
    {
        std::lock_guard guard(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    for (std::thread &decoder : Decoders)
        decoder.join();
}

void AheadDecoders::SetWanted(int decoders) {
    {
        std::lock_guard guard(Lock);
        Wanted = std::clamp(decoders, 0, MostOfThem);
        // A new decoder only where every one started is busy and a stretch waits for it.
        if (static_cast<int>(Decoders.size()) < Wanted &&
            Busy == static_cast<int>(Decoders.size()) && NextForDecoderLocked())
            StartDecoderLocked(std::nullopt);
    }
    Changed.notify_all();
}

int AheadDecoders::Started() const {
    std::lock_guard guard(Lock);
    return static_cast<int>(Decoders.size());
}

void AheadDecoders::StartDecoderLocked(std::optional<size_t> first) {
    const int index = static_cast<int>(Decoders.size());
    // A first stretch given here is taken at once, so that it is surely this decoder's.
    if (first)
        TakeStretchLocked(*first, index);
    Decoders.emplace_back([this, index, first] {
        const std::unique_ptr<VideoDecoder> decoder = Opener();
        for (std::optional<size_t> stretch = first ? first : NextStretch(index, false); stretch;
             stretch = NextStretch(index, true)) {
            if (decoder)
                Search(*decoder, index, *stretch);
            else
                GiveUp(*stretch);
        }
    });
}

void AheadDecoders::TakeStretchLocked(size_t stretch, int decoder) {
    States[stretch] = StretchState::Searched;
    SearchedBy[stretch] = decoder;
    ++Busy;
}

std::optional<size_t> AheadDecoders::NextForDecoderLocked() const {
    // The stretch the caller comes to next stays the caller's: taken now, it would not be
    // ready in time, and the caller would wait on one thread's decoding. Those after it
    // give a decoder a stretch's time at least.
    const auto callersNext =
        static_cast<size_t>(std::upper_bound(Stretches.begin(), Stretches.end(), CallerRound,
                                             [](int32_t r, const AheadStretch &stretch) {
                                                 return r < stretch.front().Round;
                                             }) -
                            Stretches.begin());
    for (size_t i = std::max(FirstOpen, callersNext + 1); i < Stretches.size(); ++i)
        if (States[i] == StretchState::Open)
            return i;
    return std::nullopt;
}

std::optional<size_t> AheadDecoders::NextStretch(int decoder, bool wasBusy) {
    std::unique_lock guard(Lock);
    if (wasBusy) {
        --Busy;
        Changed.notify_all();
    }
    std::optional<size_t> next;
    Changed.wait(guard, [&] {
        if (Stopping)
            return true;
        next = NextForDecoderLocked();
        return !next || Busy < Wanted;
    });
    if (Stopping || !next)
        return std::nullopt;
    TakeStretchLocked(*next, decoder);
    return next;
}

size_t AheadDecoders::StretchOf(int32_t round) const {
    const auto after = std::upper_bound(
        Stretches.begin(), Stretches.end(), round,
        [](int32_t r, const AheadStretch &stretch) { return r < stretch.front().Round; });
    if (after == Stretches.begin())
        return Stretches.size();
    const auto stretch = static_cast<size_t>(after - Stretches.begin()) - 1;
    return round <= Stretches[stretch].back().Round ? stretch : Stretches.size();
}

void AheadDecoders::Search(VideoDecoder &decoder, int decoderIndex, size_t stretch) {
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
            if (!Offer(decoderIndex, target.Round, std::move(found)))
                return;
        }
    } catch (const std::exception &) {
        GiveUp(stretch);
    }
}

bool AheadDecoders::Offer(int decoder, int32_t round, AheadPicture picture) {
    std::unique_lock guard(Lock);
    const size_t stretch = StretchOf(round);
    int &held = Held[static_cast<size_t>(decoder)];
    Changed.wait(guard, [&] {
        return Stopping || States[stretch] != StretchState::Searched || held < MostHeldEach;
    });
    if (Stopping || States[stretch] != StretchState::Searched)
        return false;
    ++held;
    Found.emplace(round, std::move(picture));
    guard.unlock();
    Changed.notify_all();
    return true;
}

void AheadDecoders::GiveUp(size_t stretch) {
    {
        std::lock_guard guard(Lock);
        GiveUpLocked(stretch);
    }
    Changed.notify_all();
}

void AheadDecoders::GiveUpLocked(size_t stretch) {
    States[stretch] = StretchState::Callers;
    const int decoder = SearchedBy[stretch];
    for (const AheadTarget &target : Stretches[stretch])
        if (Found.erase(target.Round) > 0)
            --Held[static_cast<size_t>(decoder)];
}

std::optional<AheadPicture> AheadDecoders::Take(int32_t round, int64_t previousTimeUs,
                                                const std::function<void()> &whileWaiting,
                                                const std::atomic<bool> &cancel) {
    const size_t stretch = StretchOf(round);
    std::unique_lock guard(Lock);
    CallerRound = std::max(CallerRound, round);
    while (FirstOpen < Stretches.size() && Stretches[FirstOpen].front().Round <= round)
        ++FirstOpen;
    Changed.notify_all();
    if (stretch >= Stretches.size())
        return std::nullopt;
    // Nobody has come to it yet: the caller is there first and searches it itself.
    if (States[stretch] == StretchState::Open)
        States[stretch] = StretchState::Callers;
    for (;;) {
        if (States[stretch] == StretchState::Callers)
            return std::nullopt;
        const auto found = Found.find(round);
        if (found != Found.end()) {
            AheadPicture picture = std::move(found->second);
            Found.erase(found);
            --Held[static_cast<size_t>(SearchedBy[stretch])];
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
                return States[stretch] == StretchState::Callers || Found.count(round) > 0;
            })) {
            guard.unlock();
            whileWaiting();
            guard.lock();
        }
    }
}
