#include "imaging/DibScale.h"

#include <cmath>
#include <stdexcept>
#include <vector>

TRect FitRectangle(const TRect& frameRect, const TRect& areaRect) {
    const double fw = frameRect.Width();
    const double fh = frameRect.Height();
    const double aw = areaRect.Width();
    const double ah = areaRect.Height();
    const TRect empty{areaRect.Left, areaRect.Top, areaRect.Left, areaRect.Top};
    if (fw <= 0 || fh <= 0 || aw <= 0 || ah <= 0)
        return empty;

    const double a = fw / aw;
    const double b = fh / ah;
    TRect fit = areaRect;
    if (a >= b) {
        const auto m = static_cast<int32_t>(std::nearbyint((ah - fh / a) / 2));
        fit.Top = areaRect.Top + m;
        fit.Bottom = areaRect.Bottom - m;
    } else {
        const auto m = static_cast<int32_t>(std::nearbyint((aw - fw / b) / 2));
        fit.Left = areaRect.Left + m;
        fit.Right = areaRect.Right - m;
    }
    // An odd area and a frame whose fitted side rounds to nothing can leave the bars
    // overlapping by a pixel.
    return fit.IsEmpty() ? empty : fit;
}

namespace {

// Column positions do not depend on the row, so they are worked out once per call.
struct ColumnSample {
    uint32_t Left;  // byte offset of the left-hand sample
    uint32_t Right; // byte offset of the right-hand sample (the left one again at the edge)
    uint32_t Fraction;
};

template <int Bpp, int Channels> void ScaleRows(const TDibRaster& source, TDibRaster& target) {
    const uint32_t sw = static_cast<uint32_t>(source.Width);
    const uint32_t sh = static_cast<uint32_t>(source.RowCount);
    const uint32_t tw = static_cast<uint32_t>(target.Width);
    const uint32_t th = static_cast<uint32_t>(target.RowCount);
    const auto xstep = static_cast<uint64_t>((static_cast<uint64_t>(sw - 1) << 16) / tw);
    const auto ystep = static_cast<uint64_t>((static_cast<uint64_t>(sh - 1) << 16) / th);

    std::vector<ColumnSample> columns(tw);
    uint64_t sx = 0;
    for (auto& column : columns) {
        const auto x0 = static_cast<uint32_t>(sx >> 16);
        // With a one-pixel-wide source the right-hand weight is 0; reading the left
        // pixel again keeps the read inside the row.
        const uint32_t x1 = x0 + 1 < sw ? x0 + 1 : x0;
        column = {x0 * Bpp, x1 * Bpp, static_cast<uint32_t>(sx & 0xFFFF)};
        sx += xstep;
    }

    uint64_t sy = 0;
    for (uint32_t y = 0; y < th; ++y, sy += ystep) {
        const auto r0 = static_cast<uint32_t>(sy >> 16);
        const uint32_t r1 = r0 < sh - 1 ? r0 + 1 : r0;
        const uint8_t* up = source.Row(static_cast<int>(r0));
        const uint8_t* down = source.Row(static_cast<int>(r1));
        const auto fy = static_cast<uint32_t>(sy & 0xFFFF);
        // The two row weights add up to 65537, not 65536: a faithful quirk of the
        // fixed-point scheme that the results depend on.
        const uint32_t wUp = 65536 - fy;
        const uint32_t wDown = fy + 1;
        uint8_t* out = target.Row(static_cast<int>(y));
        for (uint32_t x = 0; x < tw; ++x, out += Bpp) {
            const ColumnSample& c = columns[x];
            const uint32_t w01 = (wUp * c.Fraction) >> 16;
            const uint32_t w00 = wUp - w01;
            const uint32_t w11 = (wDown * c.Fraction) >> 16;
            const uint32_t w10 = wDown - w11;
            for (int ch = 0; ch < Channels; ++ch)
                out[ch] =
                    static_cast<uint8_t>((w00 * up[c.Left + ch] + w01 * up[c.Right + ch] +
                                          w10 * down[c.Left + ch] + w11 * down[c.Right + ch]) >>
                                         16);
        }
    }
}

} // namespace

void ScaleBilinear(const TDibRaster& source, TDibRaster& target) {
    if (source.BitsPerPixel != target.BitsPerPixel)
        throw std::invalid_argument("ScaleBilinear needs rasters of the same depth");
    if (source.Width <= 0 || source.RowCount <= 0 || target.Width <= 0 || target.RowCount <= 0)
        return;
    switch (target.BitsPerPixel) {
    case 8:
        ScaleRows<1, 1>(source, target);
        target.Palette = source.Palette;
        break;
    case 24:
        ScaleRows<3, 3>(source, target);
        break;
    case 32:
        ScaleRows<4, 3>(source, target);
        break;
    default:
        throw std::invalid_argument("ScaleBilinear handles 8, 24 and 32 bits per pixel");
    }
}
