/*
 * Tests the in-place effects on device-independent rasters: grey indexing, byte inversion, random
 * noise, diagonal blur and sharpen, horizontal emboss, per-channel tables and per-pixel colour
 * operations. Neighbourhood effects are compared with LiteralDiagonalPass, a slow reference that
 * reads and writes the same raster in storage order, so values rewritten earlier in a pass feed
 * later pixels. RandomPicture also fills padding and fourth bytes, so whole-buffer comparisons
 * prove the effects leave those alone. Noise is checked statistically and the rest with worked
 * values traced through the rules.
 */
#include "imaging/DibEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

using Bgr = std::array<uint8_t, 3>;

// Writes min(bpp, 3) bytes per pixel in blue, green, red order, so an 8-bit raster gets only the
// blue value as its index; padding bytes stay as Allocate left them.
TDibRaster Uniform(int width, int height, uint16_t bits, Bgr colour, uint8_t fourth = 0) {
    TDibRaster r;
    r.Allocate(width, height, bits);
    const int bpp = bits / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = r.Row(y) + x * bpp;
            for (int c = 0; c < std::min(bpp, 3); ++c)
                p[c] = colour[static_cast<size_t>(c)];
            if (bpp == 4)
                p[3] = fourth;
        }
    return r;
}

// Reads stored row y, not a row counted from the top; in uniform pictures the difference does not
// show.
Bgr At(const TDibRaster& r, int x, int y) {
    const uint8_t* p = r.Row(y) + x * r.BytesPerPixel();
    return {p[0], p[1], p[2]};
}

void Set(TDibRaster& r, int x, int y, Bgr colour) {
    uint8_t* p = r.Row(y) + x * r.BytesPerPixel();
    std::copy(colour.begin(), colour.end(), p);
}

TDibRaster RandomPicture(int width, int height, uint16_t bits, std::mt19937& random) {
    TDibRaster r;
    r.Allocate(width, height, bits);
    for (auto& b : r.Pixels)
        b = static_cast<uint8_t>(random());
    return r;
}

// The diagonal neighbourhood rules read literally: one pass, storage order, in place.
template <typename Rule> void LiteralDiagonalPass(TDibRaster& r, int d, Rule rule) {
    const int bpp = r.BytesPerPixel();
    auto sample = [&](int x, int y, int c) {
        // Out-of-range coordinates clamp to the edge, so on a one-pixel-wide or one-pixel-high
        // picture the corners fold onto the pixel's own column or row.
        x = std::clamp(x, 0, r.Width - 1);
        y = std::clamp(y, 0, r.RowCount - 1);
        return static_cast<int>(r.Row(y)[x * bpp + c]);
    };
    for (int y = 0; y < r.RowCount; ++y)
        for (int x = 0; x < r.Width; ++x)
            for (int c = 0; c < std::min(bpp, 3); ++c) {
                // sample reads r itself, so every pixel before (x, y) in storage order has already
                // been rewritten in this pass.
                const int corners = sample(x - d, y - d, c) + sample(x + d, y - d, c) +
                                    sample(x - d, y + d, c) + sample(x + d, y + d, c);
                r.Row(y)[x * bpp + c] = static_cast<uint8_t>(rule(corners, sample(x, y, c)));
            }
}

// Width and height pairs, including single rows and columns, widths whose 8- and 24-bit rows need
// padding, and sizes smaller than distance 3.
const int kShapes[][2] = {{1, 1}, {1, 9}, {9, 1},  {2, 2},   {3, 3},
                          {5, 4}, {7, 8}, {4, 13}, {33, 17}, {64, 3}};

} // namespace

TEST(GrayToIndexed, GreyRampIndicesAndPalette) {
    struct Case {
        const char* name;
        Bgr colour;
        uint8_t index, shownGrey;
    };
    // Apart from 0 and 255, each expected shown grey is its index minus one, the same ramp that
    // DibRaster's black-to-white palette test checks.
    const Case cases[] = {
        {"white stays white", {255, 255, 255}, 255, 255},
        {"black stays black", {0, 0, 0}, 0, 0},
        {"grey 128 is index 129, shown as 128", {128, 128, 128}, 129, 128},
        {"pure red is index 85, shown as 84", {0, 0, 255}, 85, 84},
        {"channels weigh equally", {255, 0, 0}, 85, 84},
    };
    for (uint16_t bits : {24, 32})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << "-bit " << c.name);
            const TDibRaster source = Uniform(3, 2, bits, c.colour);
            TDibRaster target;
            GrayToIndexed(source, target);
            ASSERT_EQ(target.BitsPerPixel, 8);
            ASSERT_EQ(target.Width, 3);
            ASSERT_EQ(target.RowCount, 2);
            EXPECT_EQ(target.Row(1)[2], c.index);
            const RgbQuad shown = target.Palette[c.index];
            EXPECT_EQ(shown.Red, c.shownGrey);
            EXPECT_EQ(shown.Green, c.shownGrey);
            EXPECT_EQ(shown.Blue, c.shownGrey);
        }

    TDibRaster indexed;
    indexed.Allocate(2, 1, 8);
    // RgbQuad lists blue first, so entry 3 is pure red and must give the same 85 as the 24-bit red
    // case, which shows that an 8-bit source is read through its palette.
    indexed.Palette[3] = {0, 0, 255, 0};
    indexed.Row(0)[1] = 3;
    TDibRaster grey;
    GrayToIndexed(indexed, grey);
    EXPECT_EQ(grey.Row(0)[1], 85);
}

TEST(InvertBytes, ComplementsEveryByteAndTwiceRestores) {
    std::mt19937 random(1);
    for (uint16_t bits : {24, 32}) {
        const TDibRaster original = RandomPicture(5, 3, bits, random);
        TDibRaster r = original;
        InvertBytes(r);
        // Every byte is complemented, padding and fourth bytes included, which is why a second
        // pass restores the buffer exactly.
        for (size_t i = 0; i < r.Pixels.size(); ++i)
            ASSERT_EQ(r.Pixels[i], static_cast<uint8_t>(~original.Pixels[i])) << i;
        InvertBytes(r);
        EXPECT_EQ(r.Pixels, original.Pixels);
    }
}

TEST(AddNoise, OneUniformOffsetPerPixelFromMinus25To24) {
    // Mid-grey channels with different values never clamp, so every channel moves by the
    // same offset and the channel differences survive.
    TDibRaster r = Uniform(200, 250, 24, {100, 120, 140});
    // 50 with true draws one offset per pixel and adds it to all three channels.
    AddNoise(r, 50, true);
    std::map<int, int> counts;
    double sum = 0;
    for (int y = 0; y < r.RowCount; ++y)
        for (int x = 0; x < r.Width; ++x) {
            const Bgr p = At(r, x, y);
            const int offset = p[0] - 100;
            ASSERT_EQ(p[1] - 120, offset);
            ASSERT_EQ(p[2] - 140, offset);
            ++counts[offset];
            sum += offset;
        }
    EXPECT_EQ(counts.begin()->first, -25);
    EXPECT_EQ(counts.rbegin()->first, 24);
    // Fifty distinct offsets between -25 and 24 means every value in the range occurred.
    EXPECT_EQ(counts.size(), 50u);
    const int pixels = r.Width * r.RowCount;
    // 1000 expected draws per value; 6 standard deviations either way.
    for (const auto& [offset, count] : counts)
        EXPECT_NEAR(count, pixels / 50, 190) << offset;
    // A uniform draw over -25 to 24 has mean -0.5; over 50,000 pixels its standard error is about
    // 0.065, so 0.35 allows more than five of them.
    EXPECT_NEAR(sum / pixels, -0.5, 0.35);

    // Noise differs from frame to frame.
    TDibRaster again = Uniform(200, 250, 24, {100, 120, 140});
    AddNoise(again, 50, true);
    // Equal buffers would need all 50,000 draws to repeat, so this fails only if both calls draw
    // the same sequence.
    EXPECT_NE(again.Pixels, r.Pixels);
}

TEST(AddNoise, ClampsEachChannelAndKeepsTheFourthByte) {
    TDibRaster r = Uniform(100, 100, 32, {0, 128, 255}, 0x5A);
    AddNoise(r, 50, true);
    int clampedLow = 0, clampedHigh = 0;
    for (int y = 0; y < r.RowCount; ++y)
        for (int x = 0; x < r.Width; ++x) {
            const Bgr p = At(r, x, y);
            // Green at 128 never clamps, so its shift is the pixel's offset; blue at 0 and red at
            // 255 then show the clamp at each end.
            const int offset = p[1] - 128;
            ASSERT_EQ(p[0], std::max(offset, 0));
            ASSERT_EQ(p[2], std::min(255 + offset, 255));
            clampedLow += offset < 0;
            clampedHigh += offset > 0;
            ASSERT_EQ(r.Row(y)[x * 4 + 3], 0x5A);
        }
    // Over 10,000 pixels both signs occur, so both clamps are exercised.
    EXPECT_GT(clampedLow, 0);
    EXPECT_GT(clampedHigh, 0);
}

TEST(AddNoise, PerChannelDrawsMoveChannelsApart) {
    TDibRaster r = Uniform(50, 50, 24, {100, 100, 100});
    // false draws each channel on its own; each channel still stays within 100 - 25 to 100 + 24.
    AddNoise(r, 50, false);
    int apart = 0;
    for (int y = 0; y < r.RowCount; ++y)
        for (int x = 0; x < r.Width; ++x) {
            const Bgr p = At(r, x, y);
            apart += p[0] != p[1] || p[1] != p[2];
            for (uint8_t v : p)
                ASSERT_TRUE(v >= 75 && v <= 124);
        }
    // All three channels agree only when two more draws match the first, a chance of 1 in 2,500
    // per pixel, so nearly all 2,500 pixels must differ.
    EXPECT_GT(apart, 2400);
}

TEST(BlurDiagonal, ReadsRewrittenSamplesInStorageOrder) {
    // One column: each pixel becomes the mean of the rows d below and above, the row below
    // already blurred. Read from the originals it would be 50, 100, 150.
    TDibRaster column;
    column.Allocate(1, 3, 24);
    for (int y = 0; y < 3; ++y)
        Set(column, 0, y, Bgr{static_cast<uint8_t>(100 * y), 0, 0});
    // Distance 1 is a single pass: row 0's corners clamp to rows 0 and 1, so (0 + 0 + 100 + 100) /
    // 4 = 50; row 1 reads that new 50 and 200, so 500 / 4 = 125; row 2 reads 125 and its clamped
    // self, so 650 / 4 = 162.
    BlurDiagonal(column, 1);
    EXPECT_EQ(At(column, 0, 0)[0], 50);
    EXPECT_EQ(At(column, 0, 1)[0], 125);
    EXPECT_EQ(At(column, 0, 2)[0], 162);
}

TEST(BlurDiagonal, MatchesTheLiteralInPlacePasses) {
    std::mt19937 random(2);
    auto mean = [](int corners, int) { return corners / 4; };
    for (uint16_t bits : {8, 24, 32})
        for (const auto& shape : kShapes) {
            SCOPED_TRACE(testing::Message() << bits << "-bit " << shape[0] << "x" << shape[1]);
            const TDibRaster original = RandomPicture(shape[0], shape[1], bits, random);
            TDibRaster expected = original;
            // BlurDiagonal at distance 3 must equal passes at distances 1, 2 and 3 in that order,
            // each a plain mean of the four corners that ignores the centre.
            for (int d = 1; d <= 3; ++d)
                LiteralDiagonalPass(expected, d, mean);
            TDibRaster r = original;
            BlurDiagonal(r, 3);
            ASSERT_EQ(r.Pixels, expected.Pixels); // padding and fourth bytes untouched too
        }
}

TEST(BlurDiagonal, UniformPictureIsUnchanged) {
    const TDibRaster original = Uniform(17, 9, 24, {12, 200, 99});
    TDibRaster r = original;
    // A mean of four equal values is that value, whatever order the passes read in.
    BlurDiagonal(r, 3);
    EXPECT_EQ(r.Pixels, original.Pixels);
}

struct SharpenCase {
    const char* name;
    uint8_t centre, corners, expected;
};
const SharpenCase kSharpen[] = {
    {"bright centre on dark corners", 100, 0, 166},
    {"dark centre on bright corners", 0, 100, 0},
    {"uniform picture unchanged", 77, 77, 77},
    {"overshoot clamps at white", 200, 0, 255},
};

TEST(SharpenDiagonal, WorkedCases) {
    for (uint16_t bits : {24, 32})
        for (const auto& c : kSharpen) {
            SCOPED_TRACE(testing::Message() << bits << "-bit " << c.name);
            // A 3 x 3 picture whose only non-corner pixels equal the corners.
            TDibRaster r = Uniform(3, 3, bits, {c.corners, c.corners, c.corners});
            Set(r, 1, 1, {c.centre, c.centre, c.centre});
            // By the rule below, the centre gets (corners - 10 × centre) / -6: 100 on 0 gives
            // -1000 / -6 = 166 after truncation, 0 on 100 gives 400 / -6, clamped to 0, and 200 on
            // 0 gives 333, clamped to 255.
            SharpenDiagonal(r, 1);
            EXPECT_EQ(At(r, 1, 1)[1], c.expected);
        }
}

TEST(SharpenDiagonal, MatchesTheLiteralInPlacePass) {
    std::mt19937 random(4);
    // The centre weighs 10/6 against -1/6 for each corner, and the weights sum to 1, so flat areas
    // keep their value.
    auto sharpen = [](int corners, int centre) {
        return std::clamp((corners - 10 * centre) / -6, 0, 255);
    };
    for (uint16_t bits : {8, 24, 32})
        for (const auto& shape : kShapes)
            for (int d : {1, 2}) {
                SCOPED_TRACE(testing::Message() << bits << "-bit " << shape[0] << "x" << shape[1]
                                                << " distance " << d);
                const TDibRaster original = RandomPicture(shape[0], shape[1], bits, random);
                TDibRaster expected = original;
                LiteralDiagonalPass(expected, d, sharpen);
                TDibRaster r = original;
                SharpenDiagonal(r, d);
                ASSERT_EQ(r.Pixels, expected.Pixels);
            }
}

TEST(EmbossHorizontal, RightNeighbourAgainstInvertedSelf) {
    TDibRaster row;
    row.Allocate(3, 1, 24);
    Set(row, 0, 0, {10, 0, 255});
    Set(row, 1, 0, {200, 0, 255});
    Set(row, 2, 0, {50, 9, 1});
    // Each byte becomes (right neighbour + 255 - itself) / 2, and the neighbour is read before it
    // is rewritten: pixel 0's blue is (200 + 245) / 2 = 222, and pixel 1's red is (1 + 0) / 2 = 0.
    EmbossHorizontal(row);
    EXPECT_EQ(At(row, 0, 0), (Bgr{222, 127, 127}));
    EXPECT_EQ(At(row, 1, 0), (Bgr{52, 132, 0}));
    // The last pixel's right neighbour clamps to itself, so every channel gives 255 / 2 = 127.
    EXPECT_EQ(At(row, 2, 0), (Bgr{127, 127, 127}));

    struct Case {
        const char* name;
        int width;
    };
    for (const Case& c : {Case{"uniform picture turns grey 127", 6},
                          Case{"one-pixel-wide picture turns grey 127", 1}}) {
        SCOPED_TRACE(c.name);
        TDibRaster r = Uniform(c.width, 4, 32, {30, 60, 90}, 0xEE);
        EmbossHorizontal(r);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < c.width; ++x) {
                EXPECT_EQ(At(r, x, y), (Bgr{127, 127, 127}));
                EXPECT_EQ(r.Row(y)[x * 4 + 3], 0xEE);
            }
    }

    TDibRaster indexed;
    indexed.Allocate(2, 1, 8);
    indexed.Row(0)[0] = 0;
    indexed.Row(0)[1] = 255;
    // An 8-bit raster is embossed on its index bytes, not its palette colours: (255 + 255) / 2 =
    // 255 and (255 + 0) / 2 = 127.
    EmbossHorizontal(indexed);
    EXPECT_EQ(indexed.Row(0)[0], 255);
    EXPECT_EQ(indexed.Row(0)[1], 127);
}

TEST(ApplyChannelTables, KeepsOneChannelAndClearsTheOthers) {
    struct Case {
        const char* name;
        int red, green, blue;
        Bgr expected;
    };
    // An amount of -255 clears a channel and 0 keeps it, as with the channel-table amounts; Bgr
    // lists blue first, so keeping red leaves 10 in the last place.
    const Case cases[] = {
        {"Red", 0, -255, -255, {0, 0, 10}},
        {"Green", -255, 0, -255, {0, 20, 0}},
        {"Blue", -255, -255, 0, {30, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDibRaster r = Uniform(2, 2, 32, {30, 20, 10}, 0x77);
        ApplyChannelTables(r, c.red, c.green, c.blue);
        EXPECT_EQ(At(r, 1, 1), c.expected);
        // Byte 7 of stored row 1 is the second pixel's fourth byte, which the tables must not
        // touch.
        EXPECT_EQ(r.Row(1)[7], 0x77);

        TDibRaster indexed;
        indexed.Allocate(2, 2, 8);
        indexed.Palette[5] = {30, 20, 10, 0};
        indexed.Row(0)[0] = 5;
        // An 8-bit raster keeps its indices, and the tables rewrite the palette entry instead.
        ApplyChannelTables(indexed, c.red, c.green, c.blue);
        EXPECT_EQ(indexed.Row(0)[0], 5);
        const RgbQuad q = indexed.Palette[5];
        EXPECT_EQ((Bgr{q.Blue, q.Green, q.Red}), c.expected);
    }
}

TEST(PictureOperations, PerChannelRules) {
    struct Case {
        const char* name;
        void (*operation)(TDibRaster&);
        Bgr in, out;
    };
    // Single-channel greys of 53, 181 and 20 show that green weighs most and blue least, while
    // white stays 255; ScreenBlendSelf lifts black to 1 rather than leaving it at 0, and keeps
    // 255.
    const Case cases[] = {
        {"grey of pure red", GrayScaleLuminance, {0, 0, 255}, {53, 53, 53}},
        {"grey of pure green", GrayScaleLuminance, {0, 255, 0}, {181, 181, 181}},
        {"grey of pure blue", GrayScaleLuminance, {255, 0, 0}, {20, 20, 20}},
        {"grey of white", GrayScaleLuminance, {255, 255, 255}, {255, 255, 255}},
        {"invert", InvertChannels, {0, 100, 255}, {255, 155, 0}},
        {"brighten black", ScreenBlendSelf, {0, 0, 0}, {1, 1, 1}},
        {"brighten 64 and 128", ScreenBlendSelf, {64, 128, 255}, {113, 192, 255}},
    };
    for (uint16_t bits : {24, 32})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << "-bit " << c.name);
            TDibRaster r = Uniform(5, 2, bits, c.in, 0x33);
            c.operation(r);
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(At(r, x, 1), c.out);
            if (bits == 32) {
                // Byte 3 is the first pixel's fourth byte, which the operations must keep.
                EXPECT_EQ(r.Row(0)[3], 0x33);
            } else {
                // Five 24-bit pixels fill 15 bytes of a 16-byte stride, so byte 15 is padding and
                // must stay 0.
                EXPECT_EQ(r.Row(0)[15], 0); // row padding is not picture
            }
        }
}

TEST(DibEffects, RejectUnsupportedDepthsAndSkipEmptyRasters) {
    TDibRaster empty;
    // A zero-size raster with a depth has nothing to visit, so each effect returns without
    // throwing.
    empty.Allocate(0, 0, 24);
    EXPECT_NO_THROW(BlurDiagonal(empty, 3));
    EXPECT_NO_THROW(SharpenDiagonal(empty, 1));
    EXPECT_NO_THROW(EmbossHorizontal(empty));
    EXPECT_NO_THROW(AddNoise(empty, 50, true));

    TDibRaster never; // no depth at all
    // A raster that was never allocated is rejected with invalid_argument rather than skipped like
    // an empty one.
    EXPECT_THROW(BlurDiagonal(never, 3), std::invalid_argument);
    EXPECT_THROW(InvertBytes(never), std::invalid_argument);
}
