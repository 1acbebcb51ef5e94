/*
 * Tests the planning of decoding ahead. StretchesForOtherDecoders cuts an export's rounds into
 * stretches that begin at key frames and gives other decoders every stretch except the first and
 * the last. OtherDecodersFor picks how many such decoders the picture budget and the processor
 * count allow. Describe turns a list of stretches into text that can be compared.
 */
#include "export/DecodeStretches.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Times are in microseconds.
constexpr int64_t kSecond = 1000000;

// The stretches as their first and last rounds, "10-19 30-39".
std::string Describe(const std::vector<AheadStretch> &stretches) {
    std::string text;
    for (const AheadStretch &stretch : stretches) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(stretch.front().Round) + "-" + std::to_string(stretch.back().Round);
    }
    return text;
}

TEST(StretchesForOtherDecoders, EveryStretchButTheFirstAndTheLast) {
    const std::vector<int64_t> everyTenSeconds = {0, 10 * kSecond, 20 * kSecond, 30 * kSecond,
                                                  40 * kSecond, 50 * kSecond};
    struct Case {
        const char *name;
        std::vector<int64_t> keys;
        int64_t startUs, endUs, stepUs;
        int32_t rounds;
        std::string stretches;
    };
    // Worked example for "starting off a key frame": round r falls at 23.3 s + r s, so the key
    // frames at 30, 40 and 50 s start rounds 7, 17 and 27. The stretches are 0-6, 7-16, 17-26 and
    // 27-36, and the first and last are left out.
    const Case cases[] = {
        {"1 a second over a minute", everyTenSeconds, 0, 60 * kSecond, kSecond, 60,
         "10-19 20-29 30-39 40-49"},
        {"starting off a key frame", everyTenSeconds, 23300000, 60 * kSecond, kSecond, 37,
         "7-16 17-26"},
        {"2 a second", everyTenSeconds, 0, 30 * kSecond, kSecond / 2, 60, "20-39"},
        {"uneven groups", {0, 10 * kSecond, 15 * kSecond, 30 * kSecond}, 0, 40 * kSecond,
         kSecond, 40, "10-14 15-29"},
        {"two stretches only", everyTenSeconds, 23300000, 33300000, kSecond / 10, 100, ""},
        {"rounds past the end are left out", everyTenSeconds, 0, 25 * kSecond, kSecond, 60,
         "10-19"},
        {"no key frames listed", {}, 0, 60 * kSecond, kSecond, 60, ""},
        // A key frame listed by its decoding time, just before the round on its own time.
        {"key frames a little early", {-80000, 9920000, 19920000}, 0, 30 * kSecond, kSecond,
         30, "10-19"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(StretchesForOtherDecoders(c.keys, c.startUs, c.endUs, c.stepUs,
                                                     c.rounds)),
                  c.stretches);
    }
}

// Each other decoder may hold a whole stretch of pictures, and all of them together no
// more than the budget.
TEST(OtherDecodersFor, AsManyAsHoldAStretchEachUpToTheProcessors) {
    constexpr int64_t kFullHd = 1920 * 1080 * 3 / 2;        // 8-bit 4:2:0
    constexpr int64_t kUltraHdDeep = 3840 * 2160 * 3 / 2 * 2; // 10-bit 4:2:0
    struct Case {
        const char *name;
        size_t rounds;
        int64_t pictureBytes;
        int processors;
        int decoders;
    };
    // A 1080p stretch of 20 pictures is 20 × 3110400 bytes, so the budget holds three such
    // stretches but not four. A 4K 10-bit stretch of 20 pictures holds no decoder at all, while
    // one of 2 pictures fits.
    const Case cases[] = {
        {"1080p, 10 a second, 2 s apart: one per processor", 20, kFullHd, 2, 2},
        {"1080p on many processors: as many as the budget holds", 20, kFullHd, 16, 3},
        {"4K 10-bit, 10 a second: a stretch is too big to hold", 20, kUltraHdDeep, 2, 0},
        {"4K 10-bit, 1 a second: one per processor", 2, kUltraHdDeep, 2, 2},
        {"one processor", 2, kFullHd, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OtherDecodersFor(c.rounds, c.pictureBytes, c.processors), c.decoders);
    }
}

} // namespace
