/*
 * Tests how PaletteQuantizer reduces a picture to an indexed palette. Grey pictures take a uniform
 * grey ramp, and pictures with few colours keep them exactly in the order first met. A 16-colour
 * reduction splits colour boxes and uses their means, and a 256-colour reduction maps each pixel
 * to its nearest entry. NeuQuantSamplingFactor is checked at fixed pixel counts. Quality is
 * compared by PSNR with libimagequant's palette and plain remap of the same picture.
 */
#include "imaging/ColorReduction.h"

#include "ColorReductionTestPictures.h"
#include "imaging/NeuQuant.h"

#include <gtest/gtest.h>
#include <libimagequant.h>

#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Sum of absolute channel differences; the nearest-entry test compares candidates by it.
int Distance(const Rgb &a, const Rgb &b) {
    return std::abs(a.Red - b.Red) + std::abs(a.Green - b.Green) + std::abs(a.Blue - b.Blue);
}

// Every pixel must map to an entry equal to its own colour, in an 8-bit result.
void ExpectLossless(const TDibRaster &picture, const IndexedPicture &out) {
    ASSERT_EQ(out.Raster.BitsPerPixel, 8);
    for (int y = 0; y < picture.RowCount; ++y)
        for (int x = 0; x < picture.Width; ++x)
            ASSERT_EQ(EntryOf(out, IndexOf(out, x, y)), PixelOf(picture, x, y)) << x << "," << y;
}

// libimagequant's 256-colour palette and plain remap of the same picture, as an 8-bit picture.
TDibRaster ReferenceReduction(const TDibRaster &picture) {
    const int w = picture.Width, h = picture.RowCount;
    // The picture is copied as fully opaque RGBA, top row first.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = PixelOf(picture, x, y);
            uint8_t *p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(c.Red);
            p[1] = static_cast<uint8_t>(c.Green);
            p[2] = static_cast<uint8_t>(c.Blue);
            p[3] = 255;
        }
    liq_attr *attr = liq_attr_create();
    liq_image *image = liq_image_create_rgba(attr, rgba.data(), w, h, 0);
    liq_result *result = nullptr;
    EXPECT_EQ(liq_image_quantize(image, attr, &result), LIQ_OK);
    // Dithering is off, so the reference is a plain nearest-colour remap.
    liq_set_dithering_level(result, 0);
    std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
    liq_write_remapped_image(result, image, indices.data(), indices.size());
    const liq_palette *palette = liq_get_palette(result);
    TDibRaster out;
    out.Allocate(w, h, 8);
    for (unsigned i = 0; i < palette->count; ++i)
        out.Palette[i] = {palette->entries[i].b, palette->entries[i].g, palette->entries[i].r, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.Row(h - 1 - y)[x] = indices[static_cast<size_t>(y) * w + x];
    // Handles are released in the reverse order of their creation.
    liq_result_destroy(result);
    liq_image_destroy(image);
    liq_attr_destroy(attr);
    return out;
}

} // namespace

TEST(PaletteQuantizer, GreyPicturesTakeTheUniformRamp) {
    const auto greys = MakePicture(16, 16, [](int x, int y) {
        const int v = y * 16 + x;
        return Rgb{v, v, v};
    });
    // A full grey ramp goes into 16 entries: entry q is grey 16 q, and level v maps to index v /
    // 16, rounded down.
    const auto sixteen = PaletteQuantizer(greys, 16);
    ASSERT_EQ(sixteen.ColorCount, 16);
    for (int q = 0; q < 16; ++q)
        EXPECT_EQ(EntryOf(sixteen, q), (Rgb{16 * q, 16 * q, 16 * q}));
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(IndexOf(sixteen, v % 16, v / 16), v / 16) << v;
    // Black stays black; white becomes grey 240.
    EXPECT_EQ(PixelOf(sixteen.Raster, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelOf(sixteen.Raster, 15, 15), (Rgb{240, 240, 240}));

    const auto full = PaletteQuantizer(greys, 256);
    ASSERT_EQ(full.ColorCount, 256);
    ExpectLossless(greys, full);
    // The ramp is used even for a grey picture of very few levels.
    const auto twoGreys =
        PaletteQuantizer(MakePicture(4, 4,
                                     [](int x, int) {
                                         return x < 2 ? Rgb{9, 9, 9} : Rgb{200, 200, 200};
                                     }),
                         256);
    // A picture with only two levels still gets all 256 ramp entries, and each pixel's index is
    // its grey level.
    EXPECT_EQ(twoGreys.ColorCount, 256);
    EXPECT_EQ(IndexOf(twoGreys, 0, 0), 9);
    EXPECT_EQ(IndexOf(twoGreys, 3, 3), 200);
}

struct ExactCase {
    const char *name;
    int distinct;
    int colours;
    uint16_t bits;
};
const ExactCase kExact[] = {
    {"256 colours into 256", 256, 256, 24},   {"200 colours into 256", 200, 256, 24},
    {"16 colours into 16", 16, 16, 24},       {"3 colours into 16", 3, 16, 24},
    {"from 32 bits per pixel", 256, 256, 32},
};

TEST(PaletteQuantizer, FewColoursAreKeptExactlyInOrderFirstMet) {
    for (const auto &c : kExact) {
        SCOPED_TRACE(c.name);
        // Colour k of a scrambled list; the picture repeats them in a shuffled order.
        auto colour = [](int k) { return Rgb{(k * 37) % 256, (k * 101 + 7) % 256, k % 3 * 60}; };
        const int n = c.distinct;
        const auto picture = MakePicture(
            40, 30, [&](int x, int y) { return colour(((y * 40 + x) * 7) % n); }, c.bits);
        const auto out = PaletteQuantizer(picture, c.colours);
        EXPECT_EQ(out.ColorCount, n);
        ExpectLossless(picture, out);
        // The top-left pixel's colour comes first, its right neighbour's second.
        EXPECT_EQ(EntryOf(out, 0), colour(0));
        // The top-left pixel has colour 0, and its right neighbour has colour 7 % n.
        EXPECT_EQ(EntryOf(out, 1), colour(7 % n));
    }
}

TEST(PaletteQuantizer, SixteenColoursMergeTheClosestPair) {
    // Sixteen well-separated colours and a seventeenth close to black: the split of
    // greatest between-part variance never separates black from its neighbour.
    const auto picture = MakePicture(17, 6, [](int x, int) {
        if (x == 16)
            return Rgb{8, 0, 0};
        // A 4 by 4 grid of red and green levels 0, 85, 170 and 255.
        return Rgb{x % 4 * 85, x / 4 * 85, 0};
    });
    const auto out = PaletteQuantizer(picture, 16);
    EXPECT_EQ(out.ColorCount, 16);
    for (int x = 1; x < 16; ++x)
        EXPECT_EQ(EntryOf(out, IndexOf(out, x, 0)), PixelOf(picture, x, 0)) << x;
    EXPECT_EQ(IndexOf(out, 0, 3), IndexOf(out, 16, 3));
    // Black and (8, 0, 0) each cover six pixels, so their shared entry is their mean, (4, 0, 0).
    EXPECT_EQ(EntryOf(out, IndexOf(out, 0, 3)), (Rgb{4, 0, 0}));
}

TEST(PaletteQuantizer, SixteenColourEntriesAreTheMeansOfTheirBoxes) {
    const auto picture = MakePhotoLike(120, 90);
    const auto out = PaletteQuantizer(picture, 16);
    ASSERT_EQ(out.ColorCount, 16);
    std::map<int, std::tuple<double, double, double, int>> sums;
    std::map<int, int> cellEntry;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const Rgb c = PixelOf(picture, x, y);
            const int index = IndexOf(out, x, y);
            // The five high bits of each channel form a 15-bit cell.
            const int cell = ((c.Red >> 3) << 10) | ((c.Green >> 3) << 5) | (c.Blue >> 3);
            // Every pixel of one 15-bit cell takes the same entry.
            auto [it, inserted] = cellEntry.emplace(cell, index);
            EXPECT_EQ(it->second, index);
            auto &s = sums[index];
            std::get<0>(s) += c.Red;
            std::get<1>(s) += c.Green;
            std::get<2>(s) += c.Blue;
            ++std::get<3>(s);
        }
    EXPECT_EQ(sums.size(), 16u);
    for (const auto &[index, s] : sums) {
        const Rgb entry = EntryOf(out, index);
        const double n = std::get<3>(s);
        // Each entry must lie within half a level of its pixels' mean, that is, the rounded mean.
        EXPECT_NEAR(entry.Red, std::get<0>(s) / n, 0.5);
        EXPECT_NEAR(entry.Green, std::get<1>(s) / n, 0.5);
        EXPECT_NEAR(entry.Blue, std::get<2>(s) / n, 0.5);
    }
    EXPECT_GT(Psnr(picture, out.Raster), 22.0);
}

TEST(PaletteQuantizer, ManyColoursTakeTheNearestOfTwoHundredFiftySixEntries) {
    const auto picture = MakePhotoLike(160, 120, 7);
    const auto out = PaletteQuantizer(picture, 256);
    ASSERT_EQ(out.ColorCount, 256);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const Rgb c = PixelOf(picture, x, y);
            int best = 0;
            for (int i = 1; i < 256; ++i)
                if (Distance(EntryOf(out, i), c) < Distance(EntryOf(out, best), c))
                    best = i;
            // Distances are compared rather than indices, so a tie between entries at equal
            // distance passes.
            ASSERT_EQ(Distance(EntryOf(out, IndexOf(out, x, y)), c),
                      Distance(EntryOf(out, best), c))
                << x << "," << y;
        }
}

struct SamplingCase {
    int64_t pixels;
    int factor;
};
// Below 2000 pixels every pixel trains, giving factor 1.
const SamplingCase kSampling[] = {
    {1, 1},       {1999, 1},    {2000, 2},         {30000, 4}, {76000, 8}, // 8.5 rounds to even
    {100000, 11}, {340000, 30}, {1920 * 1080, 30},
};

TEST(PaletteQuantizer, NeuQuantSamplingFactor) {
    for (const auto &c : kSampling)
        EXPECT_EQ(NeuQuantSamplingFactor(c.pixels), c.factor) << c.pixels;
}

TEST(PaletteQuantizer, TwoHundredFiftySixColourQualityMatchesReference) {
    // Two photo-like pictures from two seeds. Our PSNR must stay within 1.5 dB of libimagequant's.
    for (uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        const auto picture = MakePhotoLike(480, 360, seed);
        const double ours = Psnr(picture, PaletteQuantizer(picture, 256).Raster);
        const double reference = Psnr(picture, ReferenceReduction(picture));
        // Both values go to the test report and to stdout, so the margin can be watched.
        RecordProperty("psnr_ours", std::to_string(ours));
        RecordProperty("psnr_reference", std::to_string(reference));
        std::printf("PSNR ours %.2f dB, libimagequant %.2f dB\n", ours, reference);
        EXPECT_GE(ours, reference - 1.5);
    }
}
