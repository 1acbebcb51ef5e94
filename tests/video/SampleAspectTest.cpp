/*
 * Checks how a sample aspect ratio turns a stored picture size into the size it is shown at, and
 * how its text reads. Each table row goes through MakeSampleAspect and then DisplayedSize with a
 * turn count, so the ratio's clean-up and the resizing are tested together.
 */
#include "video/SampleAspect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

struct ShownSizeCase {
    const char *name;
    int32_t width, height;
    int64_t numerator, denominator;
    int quarterTurns;
    std::pair<int32_t, int32_t> shown;
};

// Widths scale by the ratio and round: 720 × 64/45 = 1024, and 720 × 10/11 ≈ 654.5 gives 655. A
// ratio outside 1:8 to 8:1, such as 17/2 = 8.5, counts as square. An odd quarter turn swaps the
// sides after widening.
const ShownSizeCase kShownSizes[] = {
    {"square pixels keep the size", 640, 480, 1, 1, 0, {640, 480}},
    {"16:9 at standard definition widens", 720, 576, 64, 45, 0, {1024, 576}},
    {"4:3 at standard definition widens a little", 720, 576, 16, 15, 0, {768, 576}},
    {"narrow pixels narrow, rounded half up", 720, 480, 10, 11, 0, {655, 480}},
    {"the ratio is taken in lowest terms", 720, 576, 128, 90, 0, {1024, 576}},
    {"unknown ratio is square", 720, 576, 0, 1, 0, {720, 576}},
    {"negative ratio is square", 720, 576, -64, 45, 0, {720, 576}},
    {"widened first, then turned", 720, 576, 64, 45, 1, {576, 1024}},
    {"a half turn keeps the sides", 720, 576, 64, 45, 2, {1024, 576}},
    {"eight to one is believed", 100, 100, 8, 1, 0, {800, 100}},
    {"one to eight is believed", 800, 100, 1, 8, 0, {100, 100}},
    {"past eight to one is not: square", 720, 576, 65535, 1, 0, {720, 576}},
    {"just past eight to one is not either", 720, 576, 17, 2, 0, {720, 576}},
    {"past one to eight is not: square", 720, 576, 1, 9, 0, {720, 576}},
    {"no video stream stays unknown", -1, -1, 64, 45, 0, {-1, -1}},
};

TEST(SampleAspect, ShownSizeOfStoredPictures) {
    for (const auto &c : kShownSizes) {
        SCOPED_TRACE(c.name);
        const SampleAspectRatio aspect = MakeSampleAspect(c.numerator, c.denominator);
        EXPECT_EQ(DisplayedSize(c.width, c.height, aspect, {c.quarterTurns, false}), c.shown);
    }
}

// 1<<29 widened eightfold is 1<<32, which does not fit a 32-bit width, so the stored width comes
// back; 1<<27 gives 1<<30, which fits.
TEST(SampleAspect, AWidthTooLargeToHoldStaysAsStored) {
    EXPECT_EQ(MakeSampleAspect(8, 1).DisplayedWidth(1 << 29), 1 << 29);
    EXPECT_EQ(MakeSampleAspect(8, 1).DisplayedWidth(1 << 27), 1 << 30);
}

TEST(SampleAspect, TextInLowestTerms) {
    EXPECT_EQ(MakeSampleAspect(128, 90).Text(), "64:45");
    EXPECT_EQ(MakeSampleAspect(0, 0).Text(), "1:1");
    EXPECT_EQ(MakeSampleAspect(3, 3).Text(), "1:1");
    EXPECT_TRUE(MakeSampleAspect(3, 3).IsSquare());
    EXPECT_FALSE(MakeSampleAspect(10, 11).IsSquare());
}

} // namespace
