#include "imaging/ColorReduction.h"

#include "ColorReductionTestPictures.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MeanThreshold, TwoColoursAreKeptExactly) {
    // Dark red and dark blue would both fall below any threshold; as the only two colours
    // they stay as they are, in the order first met from the top.
    const auto picture = MakePicture(5, 4, [](int x, int y) {
        return (x + y) % 3 ? Rgb{90, 0, 0} : Rgb{0, 0, 90};
    });
    const auto out = MeanThreshold(picture);
    EXPECT_EQ(out.ColorCount, 2);
    EXPECT_EQ(EntryOf(out, 0), (Rgb{0, 0, 90}));
    EXPECT_EQ(EntryOf(out, 1), (Rgb{90, 0, 0}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(EntryOf(out, IndexOf(out, x, y)), PixelOf(picture, x, y));
}

TEST(MeanThreshold, BlackAndWhiteFrameKeepsEveryPixel) {
    const auto picture = MakePicture(16, 9, [](int x, int y) {
        return (x * 7 + y * 3) % 5 < 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    });
    const auto out = MeanThreshold(picture);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(EntryOf(out, IndexOf(out, x, y)), PixelOf(picture, x, y));
}

TEST(MeanThreshold, OneColourStaysThatColour) {
    const auto out = MeanThreshold(MakeUniform(3, 3, {10, 200, 30}));
    EXPECT_EQ(out.ColorCount, 1);
    EXPECT_EQ(EntryOf(out, IndexOf(out, 2, 2)), (Rgb{10, 200, 30}));
}

struct SplitCase {
    const char *name;
    std::vector<std::vector<Rgb>> rows; // from the top
    std::vector<std::vector<int>> white;
};
const SplitCase kSplits[] = {
    {"grey at the mean turns white",
     {{{50, 50, 50}, {100, 100, 100}, {150, 150, 150}}},
     {{0, 1, 1}}},
    // Mean (85, 85, 85): threshold 85. Green's weight lifts it to 180; red and blue stay low.
    {"luminance weights favour green", {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}}, {{0, 1, 0}}},
    // Row means 0 (1 / 2) and 1 (3 / 2), whose mean is 0: every pixel reaches it. The mean
    // of all four pixels would be 1 and leave the black one black.
    {"mean of the integer row means",
     {{{0, 0, 0}, {1, 1, 1}}, {{1, 1, 1}, {2, 2, 2}}},
     {{1, 1}, {1, 1}}},
};

TEST(MeanThreshold, SplitsAtTheLuminanceOfTheMeanColour) {
    for (const auto &c : kSplits) {
        SCOPED_TRACE(c.name);
        const int h = static_cast<int>(c.rows.size());
        const int w = static_cast<int>(c.rows[0].size());
        const auto out = MeanThreshold(MakePicture(w, h, [&](int x, int y) {
            return c.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        }));
        EXPECT_EQ(out.ColorCount, 2);
        EXPECT_EQ(EntryOf(out, 0), (Rgb{0, 0, 0}));
        EXPECT_EQ(EntryOf(out, 1), (Rgb{255, 255, 255}));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(IndexOf(out, x, y),
                          c.white[static_cast<size_t>(y)][static_cast<size_t>(x)])
                    << x << "," << y;
    }
}
