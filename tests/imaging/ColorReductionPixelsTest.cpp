/*
 * Checks NearestMapper against an exhaustive Manhattan-distance search over a lattice of colours,
 * using scattered and tightly clustered palettes and one or three threads. It also checks that
 * ScatteredPixels walks a picture by a fixed prime stride that wraps modulo the pixel count. The
 * helper palettes come from a linear congruential generator, so every run tests the same colours.
 */
#include "imaging/ColorReductionPixels.h"
#include "ColorReductionTestPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

using namespace colour_reduction;

namespace {

ColorTable ScatteredPalette(int size, uint32_t seed) {
    ColorTable palette;
    uint32_t state = seed;
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // Red, green and blue take bytes 1, 2 and 3 of the generator state, and the fourth field
        // is always 0; size must be at least 3 for the overwritten indices to exist.
        palette.push_back({static_cast<uint8_t>(state >> 8), static_cast<uint8_t>(state >> 16),
                           static_cast<uint8_t>(state >> 24), 0});
    }
    // Repeated and clustered entries make ties, which must go to the lower entry.
    palette[static_cast<size_t>(size - 1)] = palette[0];
    palette[static_cast<size_t>(size / 2)] = {10, 10, 10, 0};
    palette[static_cast<size_t>(size / 2 + 1)] = {12, 10, 8, 0};
    return palette;
}

// Every entry within a small cube, so the cells around it hold dozens of candidates.
ColorTable ClusteredPalette() {
    ColorTable palette;
    // i % 7, i / 7 % 6 and i / 42 split the index into three digits, so all 256 entries are
    // distinct while reds stay within 100 to 118, greens within 96 to 116 and blues within 104 to
    // 134.
    for (int i = 0; i < 256; ++i)
        palette.push_back({static_cast<uint8_t>(100 + i % 7 * 3),
                           static_cast<uint8_t>(96 + i / 7 % 6 * 4),
                           static_cast<uint8_t>(104 + i / 42 * 5), 0});
    return palette;
}

int BruteForce(const ColorTable &palette, int red, int green, int blue) {
    int best = 0, bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        const RgbQuad &p = palette[i];
        const int d = std::abs(p.Red - red) + std::abs(p.Green - green) + std::abs(p.Blue - blue);
        // Strict less-than keeps the first of equally distant entries, which is the lowest-index
        // tie rule the mapper must match.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

TEST(NearestMapper, AgreesWithAFullSearchEverywhere) {
    // Sizes around the sixteen candidates searched at once, and a palette whose cells hold
    // many chunks of them; cells found by one or three threads.
    struct Case {
        const char *Name;
        ColorTable Palette;
        int Threads;
    };
    const Case cases[] = {{"256 scattered", ScatteredPalette(256, 256 * 77u), 1},
                          {"256 scattered", ScatteredPalette(256, 256 * 77u), 3},
                          {"17 scattered", ScatteredPalette(17, 17 * 77u), 1},
                          {"16 scattered", ScatteredPalette(16, 16 * 77u), 3},
                          {"3 scattered", ScatteredPalette(3, 3 * 77u), 1},
                          {"256 clustered", ClusteredPalette(), 1},
                          {"256 clustered", ClusteredPalette(), 3}};
    for (const auto &[name, palette, threads] : cases) {
        SCOPED_TRACE(testing::Message() << name << ", " << threads << " threads");
        const NearestMapper nearest(palette, AllCells(), threads);
        int mismatches = 0;
        // Offsets 0, 1 and 2 per channel with step 3 give 86 × 85 × 85 probe colours, about
        // 621,000.
        for (int r = 0; r < 256; r += 3)
            for (int g = 1; g < 256; g += 3)
                for (int b = 2; b < 256; b += 3)
                    mismatches +=
                        nearest(PackRgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                        static_cast<uint8_t>(b))) != BruteForce(palette, r, g, b);
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(ScatteredPixels, VisitsWhatStepsOfOnePrimeThroughThePixelsReach) {
    // Widths below and above the step, pixel counts below it, and counts divisible by the
    // first primes, which must be passed over.
    for (auto [width, height] :
         {std::pair{1, 1}, {7, 3}, {40, 45}, {321, 239}, {499, 491}, {1000, 2}, {2, 1000}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const TDibRaster picture = MakePhotoLike(width, height, 9);
        const int64_t pixels = int64_t{width} * height;
        // The stride is the first of 499, 491 and 487 that does not divide the pixel count, so it
        // is coprime to it and the walk reaches every pixel before repeating; 499 × 491 picks 487,
        // and 503 is only the fallback.
        int64_t step = 503;
        for (int64_t prime : {499, 491, 487})
            if (pixels % prime != 0) {
                step = prime;
                break;
            }
        ScatteredPixels scattered(picture);
        int64_t position = 0;
        int mismatches = 0;
        // Three full laps plus ten checks that the walk wraps past the last pixel and keeps going.
        for (int i = 0; i < 3 * pixels + 10; ++i) {
            // Positions count in storage order, so y is a stored row, not one counted from the
            // top.
            const int y = static_cast<int>(position / width),
                      x = static_cast<int>(position % width);
            mismatches += scattered.Current() != PixelRgb(picture, picture.Row(y), x);
            scattered.Advance();
            position = (position + step) % pixels;
        }
        EXPECT_EQ(mismatches, 0);
    }
}
