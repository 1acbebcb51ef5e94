#include "video/YuvToBgr.h"

#include <cmath>

namespace {

struct LumaWeights {
    double Kr, Kb;
};

LumaWeights WeightsOf(YuvMatrix matrix) {
    switch (matrix) {
    case YuvMatrix::Bt709:
        return {0.2126, 0.0722};
    case YuvMatrix::Bt2020:
        return {0.2627, 0.0593};
    case YuvMatrix::Smpte240:
        return {0.212, 0.087};
    case YuvMatrix::Fcc:
        return {0.30, 0.11};
    case YuvMatrix::Bt601:
    default:
        return {0.299, 0.114};
    }
}

int32_t Fixed(double v) {
    return static_cast<int32_t>(std::lround(v * 65536.0));
}

inline uint8_t Clip(int32_t v) {
    v >>= 16;
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

template <int BytesPerPixel>
void ConvertRows(const PlanarYuv &s, const YuvToBgrTables &t, uint8_t *topRow,
                 std::ptrdiff_t stride) {
    for (int y = 0; y < s.Height; ++y) {
        const uint8_t *luma = s.Planes[0] + static_cast<std::ptrdiff_t>(y) * s.Strides[0];
        const uint8_t *cb =
            s.Planes[1] + static_cast<std::ptrdiff_t>(y >> s.ChromaShiftY) * s.Strides[1];
        const uint8_t *cr =
            s.Planes[2] + static_cast<std::ptrdiff_t>(y >> s.ChromaShiftY) * s.Strides[2];
        uint8_t *out = topRow + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < s.Width; ++x) {
            const int cx = x >> s.ChromaShiftX;
            const int32_t l = t.Luma[luma[x]];
            const uint8_t u = cb[cx];
            const uint8_t v = cr[cx];
            out[0] = Clip(l + t.BlueFromCb[u]);
            out[1] = Clip(l + t.GreenFromCb[u] + t.GreenFromCr[v]);
            out[2] = Clip(l + t.RedFromCr[v]);
            if constexpr (BytesPerPixel == 4)
                out[3] = 0;
            out += BytesPerPixel;
        }
    }
}

} // namespace

void BuildYuvToBgrTables(YuvMatrix matrix, bool fullRange, YuvToBgrTables &tables) {
    const auto [kr, kb] = WeightsOf(matrix);
    const double kg = 1.0 - kr - kb;
    const double lumaScale = fullRange ? 1.0 : 255.0 / 219.0;
    const double chromaScale = fullRange ? 1.0 : 255.0 / 224.0;
    const int lumaOffset = fullRange ? 0 : 16;
    for (int i = 0; i < 256; ++i) {
        const double c = (i - 128) * chromaScale;
        // The half added here turns the final shift into rounding to nearest.
        tables.Luma[i] = Fixed((i - lumaOffset) * lumaScale) + 32768;
        tables.RedFromCr[i] = Fixed(2.0 * (1.0 - kr) * c);
        tables.BlueFromCb[i] = Fixed(2.0 * (1.0 - kb) * c);
        tables.GreenFromCb[i] = Fixed(-2.0 * kb * (1.0 - kb) / kg * c);
        tables.GreenFromCr[i] = Fixed(-2.0 * kr * (1.0 - kr) / kg * c);
    }
}

void ConvertYuvToBgr(const PlanarYuv &source, const YuvToBgrTables &tables, uint8_t *topRow,
                     std::ptrdiff_t stride, int bytesPerPixel) {
    if (bytesPerPixel == 4)
        ConvertRows<4>(source, tables, topRow, stride);
    else
        ConvertRows<3>(source, tables, topRow, stride);
}
