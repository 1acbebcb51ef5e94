/*
 * Splits a picture into two colours. A picture with at most two distinct colours keeps them
 * exactly. Otherwise the mean colour of the picture sets a luminance threshold, and each pixel
 * gets monochrome palette index 1 when its own luminance reaches that threshold and index 0 below
 * it.
 */
#include "imaging/ColorReduction.h"

#include "imaging/ColorReductionPixels.h"

#include <cstdint>

using namespace colour_reduction;

namespace {

// The weights 21/71/8 sum to 100, so the result stays within 0..255; red 200, green 100, blue 50
// gives 11700 / 100 = 117.
int Luminance(uint32_t rgb) {
    return (21 * static_cast<int>(rgb >> 16) + 71 * static_cast<int>((rgb >> 8) & 255) +
            8 * static_cast<int>(rgb & 255)) /
           100;
}

} // namespace

IndexedPicture MeanThreshold(const TDibRaster &picture) {
    // A picture that is already two-coloured (a black-and-white frame, say) keeps its
    // colours exactly rather than being re-split at its mean.
    ExactColours exact;
    if (exact.Collect(picture, 2)) {
        IndexedPicture out = MakeIndexed(picture, exact.Colours());
        exact.MapInto(picture, out.Raster);
        return out;
    }

    // Each channel's mean is the integer mean of the integer row means.
    int64_t sums[3] = {0, 0, 0};
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t *row = picture.Row(y);
        int64_t rowSums[3] = {0, 0, 0};
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t rgb = PixelRgb(picture, row, x);
            rowSums[0] += rgb >> 16;
            rowSums[1] += (rgb >> 8) & 255;
            rowSums[2] += rgb & 255;
        }
        // Each row's sum is cut to a whole-number mean before it is added, so remainders are lost
        // per row and again when dividing by the row count.
        for (int c = 0; c < 3; ++c)
            sums[c] += rowSums[c] / picture.Width;
    }
    const int64_t rows = picture.RowCount;
    const auto mean =
        PackRgb(static_cast<uint8_t>(sums[0] / rows), static_cast<uint8_t>(sums[1] / rows),
                static_cast<uint8_t>(sums[2] / rows));
    const int threshold = Luminance(mean);

    IndexedPicture out = MakeIndexed(picture, MonochromePalette());
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t *row = picture.Row(y);
        uint8_t *dst = out.Raster.Row(y);
        // A pixel whose luminance equals the threshold takes index 1, so a picture of one flat
        // colour maps wholly to index 1.
        for (int x = 0; x < picture.Width; ++x)
            dst[x] = Luminance(PixelRgb(picture, row, x)) >= threshold ? 1 : 0;
    }
    return out;
}
