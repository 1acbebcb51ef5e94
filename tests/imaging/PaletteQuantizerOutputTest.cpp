#include "imaging/ColorReduction.h"

#include "ColorReductionTestPictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>

// The 256-colour quantizer's output is pinned: every palette entry and every index of a
// few pictures, folded into a 64-bit FNV-1a hash. The hashes were taken from the plain
// one-thread quantizer (scalar network training, three mean passes, per-cell nearest
// search) before it was vectorised and spread over threads, so any change in what a
// PNG, a 256-colour BMP/TIFF/TGA/ICO or a "Best Quality (slowest)" GIF holds shows here.

namespace {

uint64_t Fnv1a(uint64_t hash, uint8_t byte) {
    return (hash ^ byte) * 1099511628211u;
}

uint64_t HashOf(const IndexedPicture &out) {
    uint64_t hash = 14695981039346656037u;
    for (int shift = 0; shift < 32; shift += 8)
        hash = Fnv1a(hash, static_cast<uint8_t>(out.ColorCount >> shift));
    for (int i = 0; i < out.ColorCount; ++i) {
        const RgbQuad &q = out.Raster.Palette[static_cast<size_t>(i)];
        for (uint8_t byte : {q.Blue, q.Green, q.Red})
            hash = Fnv1a(hash, byte);
    }
    for (int y = 0; y < out.Raster.RowCount; ++y)
        for (int x = 0; x < out.Raster.Width; ++x)
            hash = Fnv1a(hash, out.Raster.Row(y)[x]);
    return hash;
}

// Flat areas, hard edges and one soft gradient, as in a cartoon or a screen recording:
// long runs of one colour beside pixels that all differ.
TDibRaster MakeCartoon(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        if (x < 100 && y < 80)
            return Rgb{(x * 5) % 256, (y * 3) % 256, (x + y) % 256};
        const int band = (x / 37 + y / 23) % 6;
        const Rgb flat[] = {{250, 250, 240}, {20, 30, 40},  {200, 40, 40},
                            {40, 160, 60},   {30, 60, 200}, {250, 200, 0}};
        return flat[band];
    });
}

struct PinCase {
    const char *name;
    std::function<TDibRaster()> picture;
    uint64_t expected;
};

const PinCase kPins[] = {
    {"1080p photograph, sampling factor 30", [] { return MakePhotoLike(1920, 1080, 3); },
     0x0a09e2866dd66a57},
    {"pixel count divisible by 499 and 491", [] { return MakePhotoLike(499, 491, 5); },
     0x5fa541540ac18ce0},
    {"below 2000 pixels, every pixel trains", [] { return MakePhotoLike(40, 45, 2); },
     0x553d459f116d7045},
    {"32 bits per pixel, odd width", [] { return MakePhotoLike(321, 239, 4, 32); },
     0x2df83602899271a9},
    {"cartoon with runs of one colour", [] { return MakeCartoon(400, 300); }, 0xf84665c47db7ccb0},
};

} // namespace

// The work is split differently for each thread count; the result must not change.
TEST(PaletteQuantizerOutput, TwoHundredFiftySixColoursMatchPinnedOutput) {
    for (const auto &c : kPins) {
        const TDibRaster picture = c.picture();
        for (int threads : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            const IndexedPicture out = PaletteQuantizer(picture, 256, threads);
            ASSERT_EQ(out.ColorCount, 256); // the picture has too many colours to keep them
            const uint64_t hash = HashOf(out);
            EXPECT_EQ(hash, c.expected) << std::hex << "0x" << hash;
        }
    }
}
