#include "video/YuvToBgr.h"

#include "imaging/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// Centred chroma of one row, one entry per picture column: plain loops over contiguous
// arrays, which the vectoriser turns into wide instructions.
STILLREEL_VECTOR_CLONES void SpreadChroma(const uint8_t *__restrict chroma, int width, int shiftX,
                                          int32_t *__restrict out) {
    if (shiftX == 0) {
        for (int x = 0; x < width; ++x)
            out[x] = chroma[x] - 128;
        return;
    }
    const int samples = (width + 1) / 2;
    for (int i = 0; i < samples; ++i) {
        const int32_t c = chroma[i] - 128;
        out[2 * i] = c;
        out[2 * i + 1] = c;
    }
}

// One row as packed 0x00RRGGBB words, which are the blue, green, red, reserved bytes of a
// 32-bit pixel in memory order.
STILLREEL_VECTOR_CLONES void ConvertRow(const uint8_t *__restrict luma,
                                        const int32_t *__restrict cb, const int32_t *__restrict cr,
                                        int width, YuvToBgrCoefficients k,
                                        uint32_t *__restrict out) {
    for (int x = 0; x < width; ++x) {
        // The half added here turns the final shift into rounding to nearest.
        const int32_t l = (luma[x] - k.LumaOffset) * k.LumaScale + 32768;
        const int32_t u = cb[x];
        const int32_t v = cr[x];
        const int32_t blue = std::clamp((l + k.BlueFromCb * u) >> 16, 0, 255);
        const int32_t green = std::clamp((l + k.GreenFromCb * u + k.GreenFromCr * v) >> 16, 0, 255);
        const int32_t red = std::clamp((l + k.RedFromCr * v) >> 16, 0, 255);
        out[x] = static_cast<uint32_t>(blue) | static_cast<uint32_t>(green) << 8 |
                 static_cast<uint32_t>(red) << 16;
    }
}

STILLREEL_VECTOR_CLONES void PackThreeBytes(const uint32_t *__restrict words, int width,
                                            uint8_t *__restrict out) {
    for (int x = 0; x < width; ++x) {
        out[3 * x] = static_cast<uint8_t>(words[x]);
        out[3 * x + 1] = static_cast<uint8_t>(words[x] >> 8);
        out[3 * x + 2] = static_cast<uint8_t>(words[x] >> 16);
    }
}

} // namespace

YuvToBgrCoefficients MakeYuvToBgrCoefficients(YuvMatrix matrix, bool fullRange) {
    const auto [kr, kb] = WeightsOf(matrix);
    const double kg = 1.0 - kr - kb;
    const double chromaScale = fullRange ? 1.0 : 255.0 / 224.0;
    YuvToBgrCoefficients k;
    k.LumaScale = Fixed(fullRange ? 1.0 : 255.0 / 219.0);
    k.LumaOffset = fullRange ? 0 : 16;
    k.RedFromCr = Fixed(2.0 * (1.0 - kr) * chromaScale);
    k.BlueFromCb = Fixed(2.0 * (1.0 - kb) * chromaScale);
    k.GreenFromCb = Fixed(-2.0 * kb * (1.0 - kb) / kg * chromaScale);
    k.GreenFromCr = Fixed(-2.0 * kr * (1.0 - kr) / kg * chromaScale);
    return k;
}

void ConvertYuvToBgr(const PlanarYuv &source, const YuvToBgrCoefficients &coefficients,
                     uint8_t *topRow, std::ptrdiff_t stride, int bytesPerPixel) {
    const int width = source.Width;
    // Row buffers are sized once per picture; the chroma rows are refilled only when the
    // picture row moves on to a new chroma row.
    std::vector<int32_t> cb(static_cast<size_t>(width) + 1);
    std::vector<int32_t> cr(static_cast<size_t>(width) + 1);
    std::vector<uint32_t> words(bytesPerPixel == 4 ? 0 : static_cast<size_t>(width));
    int chromaRow = -1;
    for (int y = 0; y < source.Height; ++y) {
        const int wanted = y >> source.ChromaShiftY;
        if (wanted != chromaRow) {
            chromaRow = wanted;
            const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(wanted);
            SpreadChroma(source.Planes[1] + row * source.Strides[1], width, source.ChromaShiftX,
                         cb.data());
            SpreadChroma(source.Planes[2] + row * source.Strides[2], width, source.ChromaShiftX,
                         cr.data());
        }
        const uint8_t *luma = source.Planes[0] + static_cast<std::ptrdiff_t>(y) * source.Strides[0];
        uint8_t *out = topRow + static_cast<std::ptrdiff_t>(y) * stride;
        if (bytesPerPixel == 4) {
            // Raster rows are 4-byte aligned, so a 32-bit row holds whole words.
            ConvertRow(luma, cb.data(), cr.data(), width, coefficients,
                       reinterpret_cast<uint32_t *>(out));
        } else {
            ConvertRow(luma, cb.data(), cr.data(), width, coefficients, words.data());
            PackThreeBytes(words.data(), width, out);
        }
    }
}
