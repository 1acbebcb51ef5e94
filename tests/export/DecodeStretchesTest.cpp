#include "export/DecodeStretches.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int64_t kSecond = 1000000;

// Each share as its stretches' first and last rounds, "10-19 30-39".
std::vector<std::string> Describe(const std::vector<std::vector<AheadStretch>> &shares) {
    std::vector<std::string> described;
    for (const auto &share : shares) {
        std::string text;
        for (const AheadStretch &stretch : share) {
            if (!text.empty())
                text += ' ';
            text +=
                std::to_string(stretch.front().Round) + "-" + std::to_string(stretch.back().Round);
        }
        described.push_back(text);
    }
    return described;
}

TEST(ShareStretches, TheFirstAndLastStretchStayAndTheOthersGoInTurn) {
    const std::vector<int64_t> everyTenSeconds = {0, 10 * kSecond, 20 * kSecond, 30 * kSecond,
                                                  40 * kSecond, 50 * kSecond};
    struct Case {
        const char *name;
        std::vector<int64_t> keys;
        int64_t startUs, endUs, stepUs;
        int32_t rounds;
        StretchSharing sharing;
        std::vector<std::string> shares;
    };
    const Case cases[] = {
        {"1 a second over a minute", everyTenSeconds, 0, 60 * kSecond, kSecond, 60, {},
         {"10-19 30-39", "20-29 40-49"}},
        {"one other decoder", everyTenSeconds, 0, 60 * kSecond, kSecond, 60, {1, 10},
         {"10-19 20-29 30-39 40-49"}},
        {"starting off a key frame", everyTenSeconds, 23300000, 60 * kSecond, kSecond, 37, {},
         {"7-16", "17-26"}},
        {"stretches too long to hold", everyTenSeconds, 0, 60 * kSecond, kSecond / 2, 120, {},
         {"", ""}},
        {"some stretches too long to hold", {0, 10 * kSecond, 15 * kSecond, 30 * kSecond,
         35 * kSecond, 50 * kSecond}, 0, 60 * kSecond, kSecond, 60, {},
         {"10-14", "30-34"}},
        {"two stretches only", everyTenSeconds, 23300000, 33300000, kSecond / 10, 100, {},
         {"", ""}},
        {"rounds past the end are left out", everyTenSeconds, 0, 25 * kSecond, kSecond, 60, {},
         {"10-19", ""}},
        {"no key frames listed", {}, 0, 60 * kSecond, kSecond, 60, {}, {"", ""}},
        {"no other decoders", everyTenSeconds, 0, 60 * kSecond, kSecond, 60, {0, 10}, {}},
        // A key frame listed by its decoding time, just before the round on its own time.
        {"key frames a little early", {-80000, 9920000, 19920000}, 0, 30 * kSecond, kSecond,
         30, {}, {"10-19", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(ShareStretches(c.keys, c.startUs, c.endUs, c.stepUs, c.rounds,
                                          c.sharing)),
                  c.shares);
    }
}

// Taking stretches in turn, each decoder must hold what it finds while the job takes the
// others' stretches; a stretch it cannot hold in that time stays the job's.
TEST(SharingAmong, StretchesGrowWithWhatTheDecodersHoldAndHowManyTakeTurns) {
    struct Case {
        const char *name;
        size_t decoders;
        int mostHeld;
        size_t mostRounds;
    };
    const Case cases[] = {
        {"two decoders: half of a stretch each", 2, 10, 20},
        {"four decoders: three quarters of a stretch each", 4, 12, 16},
        {"one decoder is ahead only during the job's first stretch", 1, 10, 10},
        {"nothing held still lets a stretch of one go", 2, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StretchSharing sharing = SharingAmong(c.decoders, c.mostHeld);
        EXPECT_EQ(sharing.Decoders, c.decoders);
        EXPECT_EQ(sharing.MostRounds, c.mostRounds);
    }
}

} // namespace
