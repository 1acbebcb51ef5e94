#include "video/AheadDecoders.h"

#include "video/ScriptedDecoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int64_t kInterval = 40000; // 25 pictures a second

// Round r wants picture 10 * r + 2. The caller's own first round is followed by four
// stretches of three rounds, each starting on a key frame.
constexpr int32_t kRounds = 13;
std::vector<AheadStretch> FourStretches() {
    std::vector<AheadStretch> stretches(4);
    for (int32_t round = 1; round < kRounds; ++round)
        stretches[static_cast<size_t>((round - 1) / 3)].push_back(
            {round, (10 * round + 2) * kInterval});
    return stretches;
}

struct Scripted {
    std::shared_ptr<std::atomic<int>> Decoded = std::make_shared<std::atomic<int>>(0);
    DecoderOpener Opener() const {
        DecoderScript script;
        script.Frames = 200;
        script.IntervalUs = kInterval;
        script.KeyFrameEvery = 30; // key frames at rounds 1, 4, 7 and 10
        script.SecondDecoders = Decoded;
        return TScriptedDecoder(script).AnotherOpener();
    }
};

// Takes every round in order, as the export does: "d" where another decoder found the
// round's picture (checked to be the right one), "c" where the caller searches itself,
// which takes it a while, as decoding would: long enough for a free decoder to take the
// next stretch it may.
std::string TakeEveryRound(AheadDecoders &decoders) {
    std::string taken;
    const std::atomic<bool> cancel{false};
    int64_t previous = NoFrameTime;
    for (int32_t round = 0; round < kRounds; ++round) {
        const int64_t expected = (10 * round + 2) * kInterval;
        std::optional<AheadPicture> found = decoders.Take(
            round, previous, [] {}, cancel);
        if (found) {
            EXPECT_EQ(found->TimeUs, expected) << "round " << round;
            EXPECT_TRUE(found->Picture) << found->Error;
        }
        taken += found ? 'd' : 'c';
        if (!found)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        previous = expected;
    }
    return taken;
}

// The decoders started with the run take the first stretches. A decoder that comes free
// never takes the stretch the caller comes to next, which would not be ready in time: it
// takes one after that, and the caller searches the one it left. Holding one picture at
// most, the decoder keeps pace with the caller, which is in its last round or just past it
// as the decoder comes free.
TEST(AheadDecoders, AFreeDecoderLeavesTheCallersNextStretchToIt) {
    Scripted video;
    AheadDecoders decoders(video.Opener(), FourStretches(), 1, 1, 1);
    EXPECT_THAT(TakeEveryRound(decoders), testing::AnyOf("cdddcccdddccc", "cdddccccccddd"));
    EXPECT_EQ(decoders.Started(), 1);
}

// How many decoders may be busy at once is the caller's to say, from none to the most.
TEST(AheadDecoders, TheCallerSaysHowManyDecode) {
    struct Case {
        const char *name;
        int atStart;
        int wanted;                     // said before the first round
        std::vector<std::string> taken; // any of these
        int started;
    };
    const Case cases[] = {
        // Holding one picture at most, the decoder is still on its first stretch when told.
        {"none wanted: the decoder ends its stretch and takes no other",
         1,
         0,
         {"cdddccccccccc"},
         1},
        // None started yet, the caller's next is the first stretch.
        {"one wanted where none run: it starts past the caller's next",
         0,
         1,
         {"ccccdddcccddd", "ccccdddcccccc"},
         1},
        {"none at all", 0, 0, {"ccccccccccccc"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scripted video;
        AheadDecoders decoders(video.Opener(), FourStretches(), c.atStart, 2, 1);
        decoders.SetWanted(c.wanted);
        EXPECT_THAT(TakeEveryRound(decoders), testing::AnyOfArray(c.taken));
        EXPECT_EQ(decoders.Started(), c.started);
    }
}

// Two decoders each holding one picture at most, on stretches the caller takes in turn:
// neither waits on the other's pictures, and every round is found.
TEST(AheadDecoders, DecodersHoldingLittleStillGetThrough) {
    Scripted video;
    AheadDecoders decoders(video.Opener(), FourStretches(), 2, 2, 1);
    const std::string taken = TakeEveryRound(decoders);
    EXPECT_EQ(taken.substr(0, 7), "cdddddd");
    EXPECT_EQ(decoders.Started(), 2);
}

// Without a way to open another decoder, every round is the caller's.
TEST(AheadDecoders, NoOpenerLeavesEveryRoundToTheCaller) {
    AheadDecoders decoders([]() -> std::unique_ptr<VideoDecoder> { return nullptr; },
                           FourStretches(), 2, 2, 3);
    EXPECT_EQ(TakeEveryRound(decoders), "ccccccccccccc");
}

} // namespace
