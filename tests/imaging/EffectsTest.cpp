/*
 * Tests the picture effects. ApplyEffect is the capture and export path and works on 24 or 32-bit
 * pictures. ApplyPreviewEffect follows its own rules for some effects. The effect table is read
 * through DescribeEffect and EffectCaption. PreviewFrame fits a frame into the display, rescales
 * the frame in place, applies the preview effect and draws it between black bars. Uniform, At and
 * Set build and read pictures in top-down picture coordinates. Any number outside the enum must
 * throw std::invalid_argument and leave every picture unchanged.
 */
#include "imaging/Effects.h"

#include "imaging/ColorReduction.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <stdexcept>

namespace {

using Bgr = std::array<uint8_t, 3>;

// Builds a one-colour picture with the colour given in storage order: blue, green, red. On 32-bit
// pictures the fourth byte is set separately, so tests can check whether an effect keeps or
// changes it.
TDibRaster Uniform(int width, int height, uint16_t bits, Bgr colour, uint8_t fourth = 0) {
    TDibRaster r;
    r.Allocate(width, height, bits);
    const int bpp = bits / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = r.Row(y) + x * bpp;
            std::copy(colour.begin(), colour.end(), p);
            if (bpp == 4)
                p[3] = fourth;
        }
    return r;
}

// Picture coordinates: y counts from the top row.
Bgr At(const TDibRaster &r, int x, int y) {
    // At and Set treat storage row 0 as the bottom row, so picture row y is storage row RowCount -
    // 1 - y.
    const uint8_t *p = r.Row(r.RowCount - 1 - y) + x * r.BytesPerPixel();
    return {p[0], p[1], p[2]};
}

void Set(TDibRaster &r, int x, int y, Bgr colour) {
    uint8_t *p = r.Row(r.RowCount - 1 - y) + x * r.BytesPerPixel();
    std::copy(colour.begin(), colour.end(), p);
}

TDibRaster Display() {
    TDibRaster display;
    display.Allocate(478, 318, 32);
    // The fill of 0x99 tells black bars and untouched bytes apart from anything PreviewFrame
    // writes.
    std::fill(display.Pixels.begin(), display.Pixels.end(), uint8_t{0x99});
    return display;
}

} // namespace

TEST(ApplyEffect, NoneLeavesThePictureAndUnknownValuesAreRefused) {
    std::mt19937 random(6);
    TDibRaster original;
    original.Allocate(7, 5, 24);
    for (auto &b : original.Pixels)
        b = static_cast<uint8_t>(random());
    TDibRaster picture = original;
    ApplyEffect(picture, EffectKind::None);
    EXPECT_EQ(picture.Pixels, original.Pixels);
    // A number that names no effect must not quietly drop the effect, on either path.
    for (int value : {-1, kEffectCount, 99}) {
        const auto stray = static_cast<EffectKind>(value);
        TDibRaster refused = original;
        EXPECT_THROW(ApplyEffect(refused, stray), std::invalid_argument) << value;
        EXPECT_EQ(refused.Pixels, original.Pixels) << value;
        TDibRaster preview = Uniform(4, 3, 32, {1, 2, 3});
        EXPECT_THROW(ApplyPreviewEffect(preview, stray), std::invalid_argument) << value;
        EXPECT_EQ(At(preview, 1, 1), (Bgr{1, 2, 3})) << value;
    }
}

TEST(EffectTable, FollowsTheEnumWithUniqueKeys) {
    for (int i = 0; i < kEffectCount; ++i) {
        const auto kind = static_cast<EffectKind>(i);
        // DescribeEffect of each value returns the entry naming that value, so the table follows
        // the enum's order. Keys are compared pairwise and must all differ.
        EXPECT_EQ(DescribeEffect(kind).Kind, kind) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(kEffects[static_cast<size_t>(i)].Key, kEffects[static_cast<size_t>(j)].Key);
    }
    EXPECT_EQ(DescribeEffect(EffectKind::BlackWhite).Key, "blackwhite");
    EXPECT_EQ(EffectCaption(EffectKind::BlackWhite), "Black/White");
    EXPECT_EQ(EffectCaption(EffectKind::Blue), "Blue");
    EXPECT_THROW(DescribeEffect(static_cast<EffectKind>(kEffectCount)), std::invalid_argument);
}

struct EffectCase {
    EffectKind kind;
    Bgr in, out;
};
// Capture and export: one uniform picture per case, so neighbourhood effects reduce to
// their rule on a single colour.
const EffectCase kOutputEffects[] = {
    {EffectKind::BlackWhite, {128, 128, 128}, {255, 255, 255}},
    {EffectKind::BlackWhite, {127, 127, 127}, {0, 0, 0}},
    {EffectKind::BlackWhite, {0, 0, 255}, {0, 0, 0}},
    {EffectKind::BlackWhite, {0, 255, 0}, {255, 255, 255}},
    {EffectKind::GrayScale, {0, 0, 255}, {53, 53, 53}},
    {EffectKind::GrayScale, {0, 255, 0}, {181, 181, 181}},
    {EffectKind::GrayScale, {255, 0, 0}, {20, 20, 20}},
    {EffectKind::Emboss, {40, 90, 200}, {127, 127, 127}},
    {EffectKind::Invert, {0, 100, 255}, {255, 155, 0}},
    {EffectKind::Blur, {40, 90, 200}, {40, 90, 200}},
    {EffectKind::Sharpen, {40, 90, 200}, {40, 90, 200}},
    {EffectKind::Brighten, {0, 64, 128}, {1, 113, 192}},
    {EffectKind::Red, {30, 20, 10}, {0, 0, 10}},
    {EffectKind::Green, {30, 20, 10}, {0, 20, 0}},
    {EffectKind::Blue, {30, 20, 10}, {30, 0, 0}},
};

TEST(ApplyEffect, OutputRulesOnUniformPictures) {
    // Every case runs at both depths. BlackWhite splits at 77 R + 150 G + 29 B > 32512: grey 128
    // gives 32768 and turns white, grey 127 gives 32512 and turns black, pure red gives 19635
    // (black) and pure green gives 38250 (white). Blur and Sharpen of one colour give that colour
    // back, and Emboss flattens it to 127.
    for (uint16_t bits : {24, 32})
        for (const auto &c : kOutputEffects) {
            SCOPED_TRACE(testing::Message() << bits << "-bit " << EffectCaption(c.kind));
            TDibRaster picture = Uniform(6, 4, bits, c.in, 0x42);
            ApplyEffect(picture, c.kind);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x)
                    ASSERT_EQ(At(picture, x, y), c.out) << x << "," << y;
            if (bits == 32) {
                // This is storage row 2, pixel 3, byte 3. The fourth byte must keep 0x42 under
                // every output effect, Invert included.
                EXPECT_EQ(picture.Row(2)[4 * 3 + 3], 0x42);
            }
        }
}

TEST(ApplyEffect, NoiseMovesChannelsTogether) {
    // The channels start 50 apart, so one shared offset keeps those gaps and nothing clips.
    TDibRaster picture = Uniform(64, 64, 24, {60, 110, 160});
    ApplyEffect(picture, EffectKind::Noise);
    int changed = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Bgr p = At(picture, x, y);
            ASSERT_EQ(p[1] - p[0], 50);
            ASSERT_EQ(p[2] - p[1], 50);
            // The bounds on blue allow an offset from -25 to +24. More than 90% of the 4096 pixels
            // must move.
            ASSERT_GE(p[0], 35);
            ASSERT_LE(p[0], 84);
            changed += p[0] != 60;
        }
    EXPECT_GT(changed, 64 * 64 * 9 / 10);
}

TEST(ApplyEffect, BlackWhiteWorksPixelByPixel) {
    TDibRaster picture = Uniform(3, 2, 24, {0, 0, 0});
    Set(picture, 1, 0, {200, 200, 200});
    Set(picture, 2, 1, {127, 128, 128}); // 77*128 + 150*128 + 29*127 = 32739 > 32512
    ApplyEffect(picture, EffectKind::BlackWhite);
    EXPECT_EQ(At(picture, 0, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(At(picture, 1, 0), (Bgr{255, 255, 255}));
    EXPECT_EQ(At(picture, 2, 1), (Bgr{255, 255, 255}));
    EXPECT_EQ(At(picture, 1, 1), (Bgr{0, 0, 0}));
}

// The effect is the monochrome reduction painted back, pixel for pixel, at both depths;
// the fourth byte of a 32-bit picture is left alone.
TEST(ApplyEffect, BlackWhiteMatchesTheMonochromeReduction) {
    std::mt19937 random(7);
    for (uint16_t bits : {uint16_t{24}, uint16_t{32}}) {
        SCOPED_TRACE(bits);
        TDibRaster picture;
        picture.Allocate(37, 11, bits);
        for (auto &b : picture.Pixels)
            b = static_cast<uint8_t>(random());
        const TDibRaster before = picture;
        // A Nearest reduction to Monochrome gives an 8-bit index raster with its own palette. Each
        // index is looked up to get the colour the effect must paint.
        const IndexedPicture reduced =
            ReduceToPalette(before, GifQuality::Monochrome, DitherKind::Nearest);
        ApplyEffect(picture, EffectKind::BlackWhite);
        const int bpp = bits / 8;
        for (int y = 0; y < picture.RowCount; ++y)
            for (int x = 0; x < picture.Width; ++x) {
                const RgbQuad c = reduced.Raster.Palette[reduced.Raster.Row(y)[x]];
                const uint8_t *p = picture.Row(y) + x * bpp;
                ASSERT_EQ(p[0], c.Blue);
                ASSERT_EQ(p[1], c.Green);
                ASSERT_EQ(p[2], c.Red);
                if (bpp == 4) {
                    ASSERT_EQ(p[3], before.Row(y)[x * 4 + 3]);
                }
            }
    }
}

TEST(ApplyPreviewEffect, GreyAndInvertFollowThePreviewRules) {
    // The preview greys pure red to 84, not the 53 that ApplyEffect gives, and keeps 32 bits per
    // pixel.
    TDibRaster red = Uniform(4, 3, 32, {0, 0, 255}, 0x10);
    ApplyPreviewEffect(red, EffectKind::GrayScale);
    EXPECT_EQ(red.BitsPerPixel, 32);
    EXPECT_EQ(At(red, 3, 2), (Bgr{84, 84, 84}));

    TDibRaster grey = Uniform(4, 3, 32, {128, 128, 128});
    ApplyPreviewEffect(grey, EffectKind::GrayScale);
    EXPECT_EQ(At(grey, 0, 0), (Bgr{128, 128, 128}));

    TDibRaster inverted = Uniform(4, 3, 32, {0, 100, 255}, 0x10);
    ApplyPreviewEffect(inverted, EffectKind::Invert);
    EXPECT_EQ(At(inverted, 1, 1), (Bgr{255, 155, 0}));
    EXPECT_EQ(inverted.Row(1)[4 + 3], 0xEF); // the fourth byte too

    TDibRaster brightened = Uniform(4, 3, 32, {0, 64, 128});
    ApplyPreviewEffect(brightened, EffectKind::Brighten);
    // Brighten gives the same result on the preview path as on the output path.
    EXPECT_EQ(At(brightened, 2, 2), (Bgr{1, 113, 192}));
}

TEST(PreviewFrame, FitsScalesAndDrawsBetweenBlackBars) {
    // 1280 x 720: top half red, bottom half blue, so a flipped or misplaced picture shows.
    TDibRaster frame = Uniform(1280, 720, 32, {255, 0, 0});
    // The top 360 picture rows become red, which is {0, 0, 255} in blue, green, red order, and the
    // rest stay blue.
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 1280; ++x)
            Set(frame, x, y, {0, 0, 255});
    TDibRaster display = Display();
    // The 1280x720 frame fits as display rows 25..292, so it is rescaled in place to 478x268.
    // Display row 150 is frame row 125 (red) and row 170 is frame row 145 (blue); an upside-down
    // copy would swap them.
    PreviewFrame(display, frame, EffectKind::None);

    EXPECT_EQ(frame.Width, 478);
    EXPECT_EQ(frame.RowCount, 268);
    EXPECT_EQ(frame.BitsPerPixel, 32);
    for (int x : {0, 200, 477}) {
        EXPECT_EQ(At(display, x, 0), (Bgr{0, 0, 0}));
        EXPECT_EQ(At(display, x, 24), (Bgr{0, 0, 0}));
        EXPECT_EQ(At(display, x, 25), (Bgr{0, 0, 255}));
        EXPECT_EQ(At(display, x, 150), (Bgr{0, 0, 255}));
        EXPECT_EQ(At(display, x, 170), (Bgr{255, 0, 0}));
        EXPECT_EQ(At(display, x, 292), (Bgr{255, 0, 0}));
        EXPECT_EQ(At(display, x, 293), (Bgr{0, 0, 0}));
        EXPECT_EQ(At(display, x, 317), (Bgr{0, 0, 0}));
    }
}

TEST(PreviewFrame, AppliesTheEffectToTheScaledPicture) {
    struct Case {
        EffectKind kind;
        Bgr in, shown;
    };
    const Case cases[] = {
        {EffectKind::Invert, {0, 100, 255}, {255, 155, 0}},
        {EffectKind::GrayScale, {0, 0, 255}, {84, 84, 84}},
        {EffectKind::Red, {30, 20, 10}, {0, 0, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(EffectCaption(c.kind));
        TDibRaster frame = Uniform(720, 576, 32, c.in);
        TDibRaster display = Display();
        PreviewFrame(display, frame, c.kind);
        // A 720x576 frame fits as columns 40..437, 398 wide. The frame keeps the scaled picture
        // with the effect applied.
        EXPECT_EQ(frame.Width, 398);
        EXPECT_EQ(At(display, 39, 100), (Bgr{0, 0, 0}));
        EXPECT_EQ(At(display, 40, 100), c.shown);
        EXPECT_EQ(At(display, 437, 317), c.shown);
        EXPECT_EQ(At(display, 438, 100), (Bgr{0, 0, 0}));
        EXPECT_EQ(At(frame, 0, 0), c.shown);
    }
    // A number that names no effect is refused, not shown as "None", and nothing is drawn.
    TDibRaster frame = Uniform(720, 576, 32, {30, 20, 10});
    TDibRaster display = Display();
    const auto before = display.Pixels;
    // The number is refused before any scaling or drawing, so the display and the frame size stay
    // as they were.
    EXPECT_THROW(PreviewFrame(display, frame, static_cast<EffectKind>(kEffectCount)),
                 std::invalid_argument);
    EXPECT_EQ(display.Pixels, before);
    EXPECT_EQ(frame.Width, 720);
}

TEST(PreviewFrame, EmptyAndDegenerateFramesDrawNothing) {
    TDibRaster empty;
    empty.Allocate(0, 10, 32);
    TDibRaster display = Display();
    const auto before = display.Pixels;
    // A frame with no width changes nothing, not even the bars.
    PreviewFrame(display, empty, EffectKind::Blur);
    EXPECT_EQ(display.Pixels, before);

    TDibRaster sliver = Uniform(100000, 1, 32, {9, 9, 9});
    // A 100000x1 frame fits to an empty rectangle. The frame is not rescaled, but the whole
    // display, fourth bytes included, is cleared to zero.
    PreviewFrame(display, sliver, EffectKind::None);
    EXPECT_EQ(sliver.Width, 100000);
    for (uint8_t b : display.Pixels)
        ASSERT_EQ(b, 0);
}
