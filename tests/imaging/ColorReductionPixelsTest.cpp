#include "imaging/ColorReductionPixels.h"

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
        palette.push_back({static_cast<uint8_t>(state >> 8), static_cast<uint8_t>(state >> 16),
                           static_cast<uint8_t>(state >> 24), 0});
    }
    // Repeated and clustered entries make ties, which must go to the lower entry.
    palette[static_cast<size_t>(size - 1)] = palette[0];
    palette[static_cast<size_t>(size / 2)] = {10, 10, 10, 0};
    palette[static_cast<size_t>(size / 2 + 1)] = {12, 10, 8, 0};
    return palette;
}

int BruteForce(const ColorTable &palette, int red, int green, int blue) {
    int best = 0, bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        const RgbQuad &p = palette[i];
        const int d = std::abs(p.Red - red) + std::abs(p.Green - green) + std::abs(p.Blue - blue);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

TEST(NearestMapper, AgreesWithAFullSearchEverywhere) {
    // Sizes around the sixteen candidates searched at once; cells found by one or three
    // threads.
    for (auto [size, threads] : {std::pair{256, 1}, {256, 3}, {17, 1}, {16, 3}, {3, 1}}) {
        SCOPED_TRACE(testing::Message() << size << " entries, " << threads << " threads");
        const ColorTable palette = ScatteredPalette(size, static_cast<uint32_t>(size) * 77u);
        const NearestMapper nearest(palette, AllCells(), threads);
        int mismatches = 0;
        for (int r = 0; r < 256; r += 3)
            for (int g = 1; g < 256; g += 3)
                for (int b = 2; b < 256; b += 3)
                    mismatches +=
                        nearest(PackRgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                        static_cast<uint8_t>(b))) != BruteForce(palette, r, g, b);
        EXPECT_EQ(mismatches, 0);
    }
}
