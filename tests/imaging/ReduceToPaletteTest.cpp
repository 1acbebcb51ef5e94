/*
 * Exercises ReduceToPalette, which maps a picture onto the palette of a GifQuality with an
 * optional error-diffusion dither and returns an IndexedPicture: an 8-bit Raster of indices plus
 * ColorCount. Pictures come from the shared test-picture helpers, and results are read back
 * through IndexOf and EntryOf. Uniform pictures pin each mode's colour rule, and hand-worked
 * tables pin the exact diffusion. Further tests cover palette sizes, the first-come cache of
 * nearest colours, exactness for palette colours, 8-bit passthrough, BestQuality, empty input and
 * the quality list.
 */
#include "imaging/ColorReduction.h"

#include "ColorReductionTestPictures.h"
#include "imaging/Palettes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An 8 x 5 picture of scattered colours, chosen so that a change to any diffusion weight,
// to the rounding of the accumulated error or to the serpentine scan changes the result.
// The expected indices below were worked out from the colour rules by hand.
Rgb Scattered(int x, int y) {
    // For example, (0,0) gives (208,199,245) and (1,0) gives (229,35,145), so neighbouring pixels
    // differ widely in every channel.
    return {(x * 21 + y * 100 + 208) % 256, (x * 92 + y * 3 + 199) % 256,
            (x * 156 + y * 223 + 245) % 256};
}

// Collects IndexOf row by row, giving the nested shape in which the worked tables are written.
std::vector<std::vector<int>> Indices(const IndexedPicture &p) {
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < p.Raster.RowCount; ++y) {
        rows.emplace_back();
        for (int x = 0; x < p.Raster.Width; ++x)
            rows.back().push_back(IndexOf(p, x, y));
    }
    return rows;
}

// Compares palette colours rather than indices, so the count does not depend on which index holds
// white.
int WhiteCount(const IndexedPicture &p) {
    int whites = 0;
    for (int y = 0; y < p.Raster.RowCount; ++y)
        for (int x = 0; x < p.Raster.Width; ++x)
            whites += EntryOf(p, IndexOf(p, x, y)) == Rgb{255, 255, 255};
    return whites;
}

} // namespace

// A uniform picture leaves nothing to diffuse, so each case isolates the mode's rule for picking a
// palette colour.
struct ColourRuleCase {
    const char *name;
    GifQuality mode;
    Rgb colour;
    Rgb expected;
};
// The six-level cases put each cut 3 below a level rather than midway between levels: 47 falls to
// 0 but 48 rises to 51, and 98 gives 51 while 99 gives 102. Pure channels turn into the greys 76,
// 149 and 28, so green weighs most, which is why 220 green alone reaches the monochrome threshold
// of 128. In gray4, 160 is 32 from both 128 and 192 and takes the lower entry.
const ColourRuleCase kColourRules[] = {
    {"six-level: 47 is level 0", GifQuality::Netscape216, {47, 47, 47}, {0, 0, 0}},
    {"six-level: 48 is level 51", GifQuality::Netscape216, {48, 48, 48}, {51, 51, 51}},
    {"six-level: 252 is level 255", GifQuality::Netscape216, {252, 251, 98}, {255, 204, 51}},
    {"six-level: 99 is level 102", GifQuality::Netscape216, {99, 149, 150}, {102, 102, 153}},
    {"luminance of pure red", GifQuality::Gray256, {255, 0, 0}, {76, 76, 76}},
    {"luminance of pure green", GifQuality::Gray256, {0, 255, 0}, {149, 149, 149}},
    {"luminance of pure blue", GifQuality::Gray256, {0, 0, 255}, {28, 28, 28}},
    {"threshold: 128 grey is white", GifQuality::Monochrome, {128, 128, 128}, {255, 255, 255}},
    {"threshold: 127 grey is black", GifQuality::Monochrome, {127, 127, 127}, {0, 0, 0}},
    {"threshold weighs green most", GifQuality::Monochrome, {0, 220, 0}, {255, 255, 255}},
    {"gray4: nearest grey", GifQuality::WindowsGray4, {100, 100, 100}, {128, 128, 128}},
    {"gray4: tie goes to the lower entry",
     GifQuality::WindowsGray4,
     {160, 160, 160},
     {128, 128, 128}},
    {"windows20: nearest static colour", GifQuality::Windows20, {250, 10, 5}, {255, 0, 0}},
    {"windows20: cream", GifQuality::Windows20, {250, 250, 240}, {255, 251, 240}},
    // 55 shares the 15-bit cell of the palette's 51, which was seeded first; the ramp's
    // 57 would be nearer.
    {"halftone: a palette colour's cell takes that colour",
     GifQuality::Windows256,
     {55, 55, 55},
     {51, 51, 51}},
    {"halftone: fine grey ramp", GifQuality::Windows256, {130, 130, 130}, {130, 130, 130}},
};

// Output is 8 bits per pixel in every mode, even where two colours would fit in fewer. Matching
// the two corners shows that a uniform picture maps to one index throughout.
TEST(ReduceToPalette, ColourRules) {
    for (const auto &c : kColourRules) {
        SCOPED_TRACE(c.name);
        const auto out = ReduceToPalette(MakeUniform(3, 2, c.colour), c.mode, DitherKind::Nearest);
        ASSERT_EQ(out.Raster.BitsPerPixel, 8);
        EXPECT_EQ(EntryOf(out, IndexOf(out, 0, 0)), c.expected);
        EXPECT_EQ(IndexOf(out, 2, 1), IndexOf(out, 0, 0));
    }
}

struct PaletteSizeCase {
    GifQuality mode;
    int colours;
};
const PaletteSizeCase kPaletteSizes[] = {
    {GifQuality::Windows256, 256}, {GifQuality::Netscape216, 216}, {GifQuality::Gray256, 256},
    {GifQuality::Windows20, 20},   {GifQuality::WindowsGray4, 4},  {GifQuality::Monochrome, 2},
};

// Diffusing scattered colours moves values around, yet every index must stay below the mode's
// palette size and the picture must keep its 7 x 5 size.
TEST(ReduceToPalette, OutputCarriesTheModesPalette) {
    const auto picture = MakePicture(7, 5, Scattered);
    for (const auto &c : kPaletteSizes) {
        SCOPED_TRACE(c.colours);
        const auto out = ReduceToPalette(picture, c.mode, DitherKind::FloydSteinberg);
        EXPECT_EQ(out.ColorCount, c.colours);
        EXPECT_EQ(out.Raster.Width, 7);
        EXPECT_EQ(out.Raster.Height, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_LT(IndexOf(out, x, y), c.colours);
    }
}

TEST(ReduceToPalette, NearestCacheKeepsTheFirstAnswerForACell) {
    // 160 and 167 share a cell; alone, 160 ties between 128 and 192 (lower wins) and 167
    // is nearer 192. Whichever comes first decides the cell.
    const auto first160 =
        ReduceToPalette(MakePicture(2, 1,
                                    [](int x, int) {
                                        return x == 0 ? Rgb{160, 160, 160} : Rgb{167, 167, 167};
                                    }),
                        GifQuality::WindowsGray4, DitherKind::Nearest);
    // Index 1 holds 128 and index 2 holds 192; on its own, 167 is 25 from 192 but 39 from 128.
    EXPECT_EQ(IndexOf(first160, 0, 0), 1);
    EXPECT_EQ(IndexOf(first160, 1, 0), 1);
    const auto first167 =
        ReduceToPalette(MakePicture(2, 1,
                                    [](int x, int) {
                                        return x == 0 ? Rgb{167, 167, 167} : Rgb{160, 160, 160};
                                    }),
                        GifQuality::WindowsGray4, DitherKind::Nearest);
    EXPECT_EQ(IndexOf(first167, 0, 0), 2);
    EXPECT_EQ(IndexOf(first167, 1, 0), 2);
}

struct WorkedDitherCase {
    const char *name;
    GifQuality mode;
    DitherKind dither;
    std::vector<std::vector<int>> expected; // rows from the top
};
// Without diffusion, each index is the cube index r*36+g*6+b under the six-level rule. Pixel (0,0)
// = (208,199,245) gives levels 4, 3 and 4, so 144+18+4=166. The diffused tables also start at 166,
// because no error has reached the first pixel yet.
const WorkedDitherCase kWorkedDither[] = {
    {"six-level without diffusion",
     GifQuality::Netscape216,
     DitherKind::Nearest,
     {{166, 146, 156, 28, 8, 48, 63, 79},
      {64, 38, 48, 99, 79, 130, 134, 114},
      {135, 109, 124, 170, 150, 21, 25, 10},
      {206, 0, 16, 62, 42, 93, 97, 82},
      {62, 72, 87, 133, 118, 164, 168, 153}}},
    {"six-level Floyd-Steinberg",
     GifQuality::Netscape216,
     DitherKind::FloydSteinberg,
     {{166, 153, 193, 28, 8, 54, 63, 79},
      {64, 44, 90, 99, 115, 130, 140, 150},
      {135, 110, 167, 171, 187, 22, 68, 47},
      {207, 7, 52, 68, 42, 93, 103, 82},
      {98, 78, 129, 133, 160, 165, 174, 196}}},
    {"six-level Stucki",
     GifQuality::Netscape216,
     DitherKind::Stucki,
     {{166, 147, 193, 28, 8, 54, 63, 79},
      {64, 44, 90, 99, 115, 130, 140, 150},
      {135, 115, 167, 171, 186, 22, 32, 47},
      {207, 7, 58, 62, 42, 93, 103, 118},
      {98, 78, 129, 133, 154, 165, 174, 195}}},
    {"threshold Floyd-Steinberg",
     GifQuality::Monochrome,
     DitherKind::FloydSteinberg,
     {{1, 0, 1, 0, 0, 1, 1, 0},
      {1, 0, 0, 1, 1, 0, 1, 0},
      {1, 0, 1, 1, 0, 1, 1, 0},
      {1, 0, 0, 1, 0, 1, 0, 1},
      {1, 0, 1, 1, 0, 1, 1, 0}}},
    {"threshold Stucki",
     GifQuality::Monochrome,
     DitherKind::Stucki,
     {{1, 0, 1, 1, 0, 0, 1, 0},
      {1, 0, 0, 1, 0, 1, 1, 0},
      {1, 0, 1, 1, 0, 0, 1, 0},
      {1, 0, 0, 1, 0, 1, 1, 1},
      {1, 0, 1, 1, 0, 1, 1, 0}}},
};

TEST(ReduceToPalette, WorkedDithering) {
    // Both depths must give the same tables, so the fourth byte of a 32-bit pixel plays no part in
    // the reduction.
    for (uint16_t bits : {24, 32}) {
        const auto picture = MakePicture(8, 5, Scattered, bits);
        for (const auto &c : kWorkedDither) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(bits);
            EXPECT_EQ(Indices(ReduceToPalette(picture, c.mode, c.dither)), c.expected);
        }
    }
}

TEST(ReduceToPalette, DitheringMidGreyGivesBlackAndWhitePattern) {
    const auto grey = MakeUniform(64, 64, {128, 128, 128});
    // Without diffusion, 128 grey sits exactly on the threshold, so every pixel turns white.
    EXPECT_EQ(WhiteCount(ReduceToPalette(grey, GifQuality::Monochrome, DitherKind::Nearest)),
              64 * 64);
    for (DitherKind dither : {DitherKind::FloydSteinberg, DitherKind::Stucki}) {
        SCOPED_TRACE(static_cast<int>(dither));
        const auto out = ReduceToPalette(grey, GifQuality::Monochrome, dither);
        // Half the pixels, give or take the edges, and no long run of one colour.
        EXPECT_NEAR(WhiteCount(out), 64 * 64 / 2, 64);
        // The tolerance of 64 is one row of pixels. run counts equal neighbouring pairs, so
        // keeping it below 4 allows at most four equal pixels in a row.
        for (int y = 0; y < 64; ++y) {
            int run = 0;
            for (int x = 1; x < 64; ++x) {
                run = IndexOf(out, x, y) == IndexOf(out, x - 1, y) ? run + 1 : 0;
                EXPECT_LT(run, 4) << "row " << y;
            }
        }
    }
}

TEST(ReduceToPalette, DitheringKeepsPaletteColoursExact) {
    // A picture made only of palette colours has no error to spread.
    const auto picture = MakePicture(9, 7, [](int x, int y) {
        // All three colours use only multiples of 51, so each one is a cube entry; any error that
        // spread would show as a changed colour.
        return (x + y) % 3 == 0 ? Rgb{51, 204, 0}
                                : ((x * y) % 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 102});
    });
    for (DitherKind dither : {DitherKind::FloydSteinberg, DitherKind::Stucki}) {
        const auto out = ReduceToPalette(picture, GifQuality::Netscape216, dither);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(EntryOf(out, IndexOf(out, x, y)), PixelOf(picture, x, y));
    }
}

TEST(ReduceToPalette, PicturesOfEightBitsKeepTheirPalette) {
    TDibRaster indexed;
    indexed.Allocate(5, 3, 8);
    for (int i = 0; i < 6; ++i)
        indexed.Palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(40 * i), 7, 200, 0};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            indexed.Row(y)[x] = static_cast<uint8_t>((x + y) % 6);
    // An 8-bit picture comes back unchanged whatever mode and dither are asked for: its palette
    // and pixel bytes are kept, and ColorCount reports 6.
    const auto out = ReduceToPalette(indexed, GifQuality::Monochrome, DitherKind::Stucki);
    EXPECT_EQ(out.Raster.Palette, indexed.Palette);
    EXPECT_EQ(out.Raster.Pixels, indexed.Pixels);
    EXPECT_EQ(out.ColorCount, 6);
}

TEST(ReduceToPalette, BestQualityKeepsAFewColoursExactly) {
    const auto picture = MakePicture(10, 10, [](int x, int y) {
        // Ten red and ten green values make 100 colours, fewer than 256, so BestQuality can hold
        // each one exactly even when dithering is asked for.
        return Rgb{(x * 25) % 256, (y * 13) % 256, 77};
    });
    const auto out = ReduceToPalette(picture, GifQuality::BestQuality, DitherKind::FloydSteinberg);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(EntryOf(out, IndexOf(out, x, y)), PixelOf(picture, x, y));
}

TEST(ReduceToPalette, EmptyPictureGivesEmptyResult) {
    TDibRaster empty;
    empty.Allocate(0, 0, 24);
    // Even empty input yields an 8-bit raster, here of width 0.
    const auto out = ReduceToPalette(empty, GifQuality::Windows20, DitherKind::Stucki);
    EXPECT_EQ(out.Raster.Width, 0);
    EXPECT_EQ(out.Raster.BitsPerPixel, 8);
}

TEST(ReduceToPalette, BestQualityLearnsItsOwnPaletteWithoutDithering) {
    const auto picture = MakePhotoLike(64, 48);
    const auto dithered =
        ReduceToPalette(picture, GifQuality::BestQuality, DitherKind::FloydSteinberg);
    const auto plain = ReduceToPalette(picture, GifQuality::BestQuality, DitherKind::Nearest);
    EXPECT_EQ(dithered.ColorCount, 256);
    EXPECT_EQ(dithered.Raster.Palette, plain.Raster.Palette);
    EXPECT_EQ(dithered.Raster.Pixels, plain.Raster.Pixels);
    // BestQuality disregards the dither choice: the dithered result, the plain result and
    // PaletteQuantizer with 256 colours all give the same pixels.
    EXPECT_EQ(dithered.Raster.Pixels, PaletteQuantizer(picture, 256).Raster.Pixels);
}

TEST(GifQualities, ListIndexFollowsTheTableAndRefusesTheRest) {
    // The list holds seven qualities whose positions equal their enum values, and the indices -1
    // and 7 just outside it give no value. The caption's trailing space is checked as the table
    // holds it.
    ASSERT_EQ(kGifQualities.size(), 7u);
    for (size_t i = 0; i < kGifQualities.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kGifQualities[i].Value, static_cast<GifQuality>(i));
        EXPECT_EQ(GifQualityOfListIndex(static_cast<int>(i)), kGifQualities[i].Value);
    }
    EXPECT_EQ(kGifQualities[3].Caption, "GrayScale ");
    EXPECT_EQ(kGifQualities[6].Key, "mono");
    for (int outside : {-1, 7})
        EXPECT_FALSE(GifQualityOfListIndex(outside).has_value()) << outside;
}
