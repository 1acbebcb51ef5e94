/*
 * Resizes a 24- or 32-bit picture in place. ResampledSize turns the requested sides into an output
 * size, and ResampleOutput checks that size against the raster's 32-bit limits and allocates the
 * output with the input's row order. Resample then feeds the input rows, top first, through a
 * RowResampler; only the rows it reports as needed are copied, and Finish completes the output
 * before it replaces the picture.
 */
#include "imaging/ResampleOutput.h"

#include "imaging/RowResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Feeds the picture's rows, from the top, through a row resampler; each row is copied
// with the spare bytes at its end that the filters read past the last pixel.
void Resample(const TDibRaster &in, TDibRaster &out, ResizeFilter filter) {
    RowResampler resampler(in.Width, in.RowCount, out, filter);
    const size_t bytes = static_cast<size_t>(in.Width) * in.BytesPerPixel();
    // Zero-filled once; each memcpy overwrites only the pixel bytes, so the spare tail always
    // reads as zeros.
    std::vector<uint8_t> padded(bytes + RowResampler::kSpareBytes, 0);
    for (int32_t y = 0; y < in.RowCount; ++y)
        if (resampler.Needs(y)) {
            // A positive Height means rows are stored bottom-up, so picture row y sits at stored
            // row RowCount - 1 - y.
            std::memcpy(padded.data(), in.Row(in.Height > 0 ? in.RowCount - 1 - y : y), bytes);
            resampler.Add(y, padded.data());
        }
    resampler.Finish();
}

} // namespace

std::pair<int32_t, int32_t> ResampledSize(int32_t inWidth, int32_t inHeight, int32_t width,
                                          int32_t height) {
    auto resolve = [](int64_t requested, int64_t input) -> int64_t {
        if (requested == 0)
            return input;
        // -1 passes through as the marker for keeping proportions; -300 becomes 300.
        return requested < -1 ? -requested : requested;
    };
    int64_t w = resolve(width, inWidth);
    int64_t h = resolve(height, inHeight);
    if (w == -1 && h == -1) {
        w = inWidth;
        h = inHeight;
    } else if (w == -1) {
        // Example: 640 x 480 input with height 240 gives w = nearbyint(240 * 640 / 480) = 320.
        w = inHeight > 0
                ? static_cast<int64_t>(std::nearbyint(static_cast<double>(h) * inWidth / inHeight))
                : inWidth;
        w = std::max<int64_t>(w, 1);
    } else if (h == -1) {
        h = inWidth > 0
                ? static_cast<int64_t>(std::nearbyint(static_cast<double>(w) * inHeight / inWidth))
                : inHeight;
        h = std::max<int64_t>(h, 1);
    }
    // A request of INT32_MIN resolves to 2^31, which does not fit int32_t, so both sides are
    // capped.
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    return {static_cast<int32_t>(std::min(w, kMax)), static_cast<int32_t>(std::min(h, kMax))};
}

void ResampleOutput(TDibRaster &picture, int32_t width, int32_t height, ResizeFilter filter) {
    if (picture.BitsPerPixel != 24 && picture.BitsPerPixel != 32)
        throw std::invalid_argument("output resampling needs a 24- or 32-bit picture");
    if (picture.Width <= 0 || picture.RowCount <= 0)
        return;
    const auto [outW, outH] = ResampledSize(picture.Width, picture.RowCount, width, height);
    // The raster keeps its size in 32 bits; a size beyond that would wrap, not fail.
    const uint64_t stride = (static_cast<uint64_t>(outW) * picture.BitsPerPixel + 31) / 32 * 4;
    // Example: width 1000 at 24 bits gives (24000 + 31) / 32 * 4 = 3000 bytes per row.
    if (stride > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        stride * static_cast<uint64_t>(outH) > std::numeric_limits<uint32_t>::max())
        throw std::invalid_argument("output size " + std::to_string(outW) + " x " +
                                    std::to_string(outH) + " is too large");

    TDibRaster out;
    out.UseSection = picture.UseSection;
    // A negative height keeps the input's top-down row order.
    out.Allocate(outW, picture.Height < 0 ? -outH : outH, picture.BitsPerPixel);
    Resample(picture, out, filter);
    // The picture is replaced only after the output is filled.
    picture = std::move(out);
}

