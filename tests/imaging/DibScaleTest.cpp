/*
 * Tests two raster helpers. FitRectangle fits a frame's shape into an area, adding bars on two
 * opposite sides; its cases are worked fits, degenerate frames and a sweep that checks bounds.
 * ScaleBilinear resizes one TDibRaster into another using 16.16 fixed point. It is checked against
 * hand-worked values at 8, 24 and 32 bits, for leaving the fourth byte and carrying the palette,
 * and for refusing mixed depths. ReferenceBilinear computes the same rule one pixel at a time in
 * 64 bits, and random pictures of many sizes must match it exactly.
 */
#include "imaging/DibScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The area most cases fit into. A 16:9 frame is wider than it and a 4:3 or 720x576 frame narrower,
// so both bar directions are exercised.
const TRect kDisplay{0, 0, 478, 318};

struct FitCase {
    const char* name;
    int frameWidth, frameHeight;
    TRect area, expected;
};
// Each bar is half of the leftover span, rounded half to even. A 720x576 frame at height 318 is
// 397.5 wide and leaves 80.5, so each side bar is 40.25, which becomes 40, and the fit runs
// 40..438. A 1280x720 frame at width 478 is 268.875 high and leaves 49.125, so bars of 25 give
// 25..293. The 320x240 and 640x480 cases show that only the shape matters.
const FitCase kFits[] = {
    {"PAL frame gets side bars", 720, 576, kDisplay, {40, 0, 438, 318}},
    {"720p frame gets top and bottom bars", 1280, 720, kDisplay, {0, 25, 478, 293}},
    {"1080p frame gets top and bottom bars", 1920, 1080, kDisplay, {0, 25, 478, 293}},
    {"4:3 frame gets side bars", 640, 480, kDisplay, {27, 0, 451, 318}},
    {"small 4:3 frame is enlarged", 320, 240, kDisplay, {27, 0, 451, 318}},
    {"frame of the area's own shape fills it", 478, 318, kDisplay, {0, 0, 478, 318}},
    {"area away from the origin shifts the fit", 720, 576, {10, 20, 488, 338}, {50, 20, 448, 338}},
    {"bars of half a pixel round down to even", 2, 1, {0, 0, 4, 3}, {0, 0, 4, 3}},
    {"bars of two and a half pixels round to two", 2, 1, {0, 0, 4, 7}, {0, 2, 4, 5}},
    {"bars of one and a half pixels round to two", 2, 1, {0, 0, 4, 5}, {0, 2, 4, 3}},
};

TEST(FitRectangle, WorkedFits) {
    for (const auto& c : kFits) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitRectangle({0, 0, c.frameWidth, c.frameHeight}, c.area), c.expected);
    }
}

struct DegenerateFitCase {
    const char* name;
    int frameWidth, frameHeight;
};
// These aspects are so extreme that the fitted side rounds to zero, or the frame has a zero side.
// Each must give an empty rectangle with no negative width or height.
const DegenerateFitCase kDegenerateFits[] = {
    {"extremely wide frame", 1000000, 1},
    {"extremely tall frame", 1, 1000000},
    {"frame without width", 0, 100},
    {"frame without height", 100, 0},
};

TEST(FitRectangle, DegenerateFramesGiveAnEmptyFitNeverANegativeOne) {
    for (const auto& c : kDegenerateFits) {
        SCOPED_TRACE(c.name);
        const TRect fit = FitRectangle({0, 0, c.frameWidth, c.frameHeight}, kDisplay);
        EXPECT_TRUE(fit.IsEmpty());
        EXPECT_GE(fit.Width(), 0);
        EXPECT_GE(fit.Height(), 0);
    }
    // An odd area where the fitted height rounds to nothing: both bars round up.
    const TRect odd = FitRectangle({0, 0, 100000, 1}, {0, 0, 478, 319});
    EXPECT_GE(odd.Height(), 0);
    // An empty area leaves nothing to fit into.
    EXPECT_TRUE(FitRectangle({0, 0, 720, 576}, {0, 0, 0, 0}).IsEmpty());
}

// Steps of 37 and 41 give about six thousand frame sizes. Each fit must stay inside the display
// and span its full width or full height, or else be empty.
TEST(FitRectangle, NeverLeavesTheArea) {
    for (int fw = 1; fw < 3000; fw += 37)
        for (int fh = 1; fh < 3000; fh += 41) {
            const TRect fit = FitRectangle({0, 0, fw, fh}, kDisplay);
            ASSERT_GE(fit.Left, 0);
            ASSERT_GE(fit.Top, 0);
            ASSERT_LE(fit.Right, 478);
            ASSERT_LE(fit.Bottom, 318);
            ASSERT_TRUE(fit.Width() == 478 || fit.Height() == 318 || fit.IsEmpty());
        }
}

// Rasters whose first channel of each pixel holds the given storage-order values.
TDibRaster MakeRaster(int width, int height, uint16_t bits,
                      const std::vector<std::vector<uint8_t>>& rows) {
    TDibRaster r;
    r.Allocate(width, height, bits);
    // Only the first three bytes of a pixel are written, with channel c set to value + c, so a
    // 32-bit raster's fourth byte keeps whatever Allocate left. rows[y] fills storage row y.
    const int bpp = bits / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < std::min(bpp, 3); ++c)
                r.Row(y)[x * bpp + c] = static_cast<uint8_t>(rows[y][x] + c);
    return r;
}

// A literal reading of the fixed-point rule, one pixel at a time, in 64 bits.
TDibRaster ReferenceBilinear(const TDibRaster& s, int tw, int th) {
    TDibRaster t;
    t.Allocate(tw, th, s.BitsPerPixel);
    // Everything is 64-bit because a weight product such as wUp * fx reaches 65536 * 65535, which
    // is past 32 bits.
    const int64_t sw = s.Width, sh = s.RowCount;
    // The step spreads sw - 1 source intervals over tw targets, so the last target falls before
    // the last source sample. For 2 to 4 columns xstep is 16384 and sx runs 0, 0.25, 0.5, 0.75 in
    // source pixels.
    const int64_t xstep = ((sw - 1) * 65536) / tw, ystep = ((sh - 1) * 65536) / th;
    const int bpp = s.BytesPerPixel();
    int64_t sy = 0;
    for (int y = 0; y < th; ++y, sy += ystep) {
        // On the last source row the lower neighbour is that same row, so a one-row source never
        // reads past its end.
        const int64_t r0 = sy / 65536, r1 = r0 < sh - 1 ? r0 + 1 : r0;
        // wDown is fy + 1, not fy, so the four weights total 65537. The scaler must follow this
        // exact rule to match.
        const int64_t fy = sy % 65536, wUp = 65536 - fy, wDown = fy + 1;
        int64_t sx = 0;
        for (int x = 0; x < tw; ++x, sx += xstep) {
            const int64_t x0 = sx / 65536, fx = sx % 65536;
            const int64_t x1 = fx == 0 ? x0 : x0 + 1; // weight 0 reads nothing
            // Each row weight is split between the two columns by fx, with the right-hand share
            // rounded down. Worked for 2 to 4 columns at x = 1: fx 16384 gives w00 49152, w01
            // 16384, w10 1 and w11 0, so {0, 250} becomes 16384 * 250 / 65536 = 62.
            const int64_t w01 = wUp * fx / 65536, w00 = wUp - w01;
            const int64_t w11 = wDown * fx / 65536, w10 = wDown - w11;
            for (int c = 0; c < std::min(bpp, 3); ++c) {
                auto at = [&](int64_t row, int64_t col) {
                    return static_cast<int64_t>(s.Row(static_cast<int>(row))[col * bpp + c]);
                };
                t.Row(y)[x * bpp + c] = static_cast<uint8_t>(
                    (w00 * at(r0, x0) + w01 * at(r0, x1) + w10 * at(r1, x0) + w11 * at(r1, x1)) /
                    65536);
            }
        }
    }
    return t;
}

} // namespace

struct DepthCase {
    const char* name;
    uint16_t bits;
};
// 8-bit pixels have one byte, so only channel 0 is checked. 32-bit pixels have a fourth byte that
// the colour loops skip.
const DepthCase kDepths[] = {{"8-bit", 8}, {"24-bit", 24}, {"32-bit", 32}};

TEST(ScaleBilinear, TwoPixelRowToFourFallsShortOfTheLastSample) {
    for (const auto& d : kDepths) {
        SCOPED_TRACE(d.name);
        const TDibRaster source = MakeRaster(2, 1, d.bits, {{0, 250}});
        TDibRaster target;
        target.Allocate(4, 1, d.bits);
        ScaleBilinear(source, target);
        // Channel c holds the source value + c, so each channel has its own expectation.
        const int bpp = d.bits / 8;
        // For channel 0, x = 3 gives 0.75 * 250 = 187.5, which is cut to 187, so 250 is never
        // reached. For channel 1, x = 1 gives (49152 * 1 + 16384 * 251 + 1 * 1) / 65536 = 63.
        const uint8_t expected[3][4] = {{0, 62, 125, 187}, {1, 63, 126, 188}, {2, 64, 127, 189}};
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < std::min(bpp, 3); ++c)
                EXPECT_EQ(target.Row(0)[x * bpp + c], expected[c][x]) << "x " << x << " c " << c;
    }
}

TEST(ScaleBilinear, BlackToWhiteRowGivesQuarterSteps) {
    TDibRaster source;
    source.Allocate(2, 1, 8);
    source.Row(0)[0] = 0;
    source.Row(0)[1] = 255;
    TDibRaster target;
    target.Allocate(4, 1, 8);
    ScaleBilinear(source, target);
    // The quarter steps of 255 are 63.75, 127.5 and 191.25, each cut down.
    const uint8_t expected[] = {0, 63, 127, 191};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(target.Row(0)[x], expected[x]) << x;
}

TEST(ScaleBilinear, TwoByTwoToThreeByThree) {
    for (const auto& d : kDepths) {
        SCOPED_TRACE(d.name);
        const TDibRaster source = MakeRaster(2, 2, d.bits, {{10, 200}, {30, 90}});
        TDibRaster target;
        target.Allocate(3, 3, d.bits);
        ScaleBilinear(source, target);
        // Both steps are 65536 / 3 = 21845. For row 1, x 0: fy 21845 gives wUp 43691 and wDown
        // 21846, so (43691 * 10 + 21846 * 30) / 65536 = 16.
        const uint8_t expected[3][3] = {{10, 73, 136}, {16, 65, 114}, {23, 57, 92}};
        const int bpp = d.bits / 8;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(target.Row(y)[x * bpp], expected[y][x]) << "row " << y << " x " << x;
    }
}

TEST(ScaleBilinear, LeavesTheFourthByteAndCarriesThePalette) {
    TDibRaster source = MakeRaster(3, 3, 32, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    TDibRaster target;
    target.Allocate(5, 4, 32);
    // The fourth bytes are marked beforehand and must survive scaling.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            target.Row(y)[x * 4 + 3] = 0xAB;
    ScaleBilinear(source, target);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(target.Row(y)[x * 4 + 3], 0xAB);

    TDibRaster indexed = MakeRaster(2, 2, 8, {{1, 2}, {3, 4}});
    // The palette entry is set on the source only, and the scaled raster must carry it over.
    indexed.Palette[7] = {1, 2, 3, 0};
    TDibRaster scaled;
    scaled.Allocate(3, 3, 8);
    ScaleBilinear(indexed, scaled);
    EXPECT_EQ(scaled.Palette[7], (RgbQuad{1, 2, 3, 0}));
}

TEST(ScaleBilinear, MatchesTheFixedPointRuleAtAnySize) {
    // A fixed seed keeps the random pictures the same on every run.
    std::mt19937 random(7);
    // The sizes cover one-pixel rows and columns, an unchanged size, shrinking, enlarging and a
    // 2x2 to 1x1 collapse.
    const int sizes[][4] = {{1, 1, 5, 3},      {1, 7, 4, 2},   {7, 1, 3, 9},   {2, 2, 1, 1},
                            {9, 6, 9, 6},      {13, 11, 4, 3}, {5, 4, 17, 12}, {64, 48, 478, 318},
                            {480, 270, 17, 9}, {3, 300, 2, 7}};
    for (const auto& d : kDepths)
        for (const auto& s : sizes) {
            SCOPED_TRACE(testing::Message()
                         << d.name << " " << s[0] << "x" << s[1] << " to " << s[2] << "x" << s[3]);
            TDibRaster source;
            source.Allocate(s[0], s[1], d.bits);
            // Every byte is random, including each 32-bit pixel's fourth byte.
            for (auto& b : source.Pixels)
                b = static_cast<uint8_t>(random());
            TDibRaster target;
            target.Allocate(s[2], s[3], d.bits);
            ScaleBilinear(source, target);
            const TDibRaster expected = ReferenceBilinear(source, s[2], s[3]);
            const int colourBytes = std::min(d.bits / 8, 3);
            for (int y = 0; y < s[3]; ++y)
                for (int x = 0; x < s[2]; ++x)
                    for (int c = 0; c < colourBytes; ++c)
                        ASSERT_EQ(target.Row(y)[x * d.bits / 8 + c],
                                  expected.Row(y)[x * d.bits / 8 + c])
                            << "row " << y << " x " << x << " c " << c;
        }
}

TEST(ScaleBilinear, EmptyRastersAndMixedDepths) {
    TDibRaster source = MakeRaster(2, 2, 24, {{1, 2}, {3, 4}});
    TDibRaster empty;
    empty.Allocate(0, 0, 24);
    // A target with no pixels leaves nothing to write. An empty source leaves the target
    // untouched, as the marked byte shows.
    EXPECT_NO_THROW(ScaleBilinear(source, empty));
    TDibRaster target;
    target.Allocate(3, 3, 24);
    target.Row(1)[1] = 77;
    EXPECT_NO_THROW(ScaleBilinear(empty, target));
    EXPECT_EQ(target.Row(1)[1], 77);

    TDibRaster deeper;
    deeper.Allocate(3, 3, 32);
    // Source and target must share a depth, so 24 into 32 is refused.
    EXPECT_THROW(ScaleBilinear(source, deeper), std::invalid_argument);
}
