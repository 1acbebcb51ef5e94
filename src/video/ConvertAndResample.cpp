#include "video/ConvertAndResample.h"

#include "imaging/RowResampler.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// Rows converted at a time: few enough to stay in the processor's cache, and even, so a
// band begins on a row of its own chroma when chroma is halved vertically.
constexpr int kBandRows = 16;

// Rows first .. first + count - 1 of a picture as a picture of their own. A band of more
// than one row must begin on an even row when chroma rows are shared by two rows.
PlanarYuv RowsOf(const PlanarYuv &source, int first, int count) {
    PlanarYuv rows = source;
    rows.Planes[0] += static_cast<std::ptrdiff_t>(first) * source.Strides[0];
    const std::ptrdiff_t chromaRow = first >> source.ChromaShiftY;
    rows.Planes[1] += chromaRow * source.Strides[1];
    rows.Planes[2] += chromaRow * source.Strides[2];
    rows.Height = count;
    return rows;
}

} // namespace

void ConvertAndResample(const PlanarYuv &source, const YuvToBgrCoefficients &coefficients,
                        TDibRaster &out, ResizeFilter filter) {
    RowResampler resampler(source.Width, source.Height, out, filter);
    const int bytesPerPixel = out.BytesPerPixel();
    // Whole 32-bit words per row, and the spare bytes the resampler reads past a row.
    const std::ptrdiff_t stride = (static_cast<std::ptrdiff_t>(source.Width) * bytesPerPixel +
                                   RowResampler::kSpareBytes + 3) /
                                  4 * 4;
    std::vector<uint8_t> band(static_cast<size_t>(stride) * kBandRows, 0);
    for (int first = 0; first < source.Height; first += kBandRows) {
        const int count = std::min(kBandRows, source.Height - first);
        int needed = 0;
        for (int y = first; y < first + count; ++y)
            needed += resampler.Needs(y);
        if (needed == count) {
            ConvertYuvToBgr(RowsOf(source, first, count), coefficients, band.data(), stride,
                            bytesPerPixel);
            for (int i = 0; i < count; ++i)
                resampler.Add(first + i, band.data() + i * stride);
            continue;
        }
        // Some rows feed nothing (a "Sawtooth" reduction): convert only the others.
        for (int y = first; y < first + count; ++y)
            if (resampler.Needs(y)) {
                ConvertYuvToBgr(RowsOf(source, y, 1), coefficients, band.data(), stride,
                                bytesPerPixel);
                resampler.Add(y, band.data());
            }
    }
    resampler.Finish();
}
