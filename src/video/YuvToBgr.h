#pragma once

#include <cstddef>
#include <cstdint>

// Conversion of 8-bit planar Y'CbCr to blue-green-red(-reserved) pixels for the picture
// formats most video uses: every sample is weighed in 16.16 fixed point and the sum rounded
// to nearest; chroma is taken from the co-sited sample.
struct YuvToBgrCoefficients {
    int32_t LumaScale = 0;
    int32_t LumaOffset = 0;
    int32_t RedFromCr = 0;
    int32_t GreenFromCb = 0;
    int32_t GreenFromCr = 0;
    int32_t BlueFromCb = 0;
};

enum class YuvMatrix { Bt601, Bt709, Bt2020, Smpte240, Fcc };

YuvToBgrCoefficients MakeYuvToBgrCoefficients(YuvMatrix matrix, bool fullRange);

struct PlanarYuv {
    const uint8_t *Planes[3];
    int Strides[3];
    int Width;
    int Height;
    int ChromaShiftX; // log2 of the horizontal chroma subsampling (0 or 1)
    int ChromaShiftY;
};

// Writes picture rows from the top; `topRow` and `stride` may walk backwards through a
// bottom-up raster. bytesPerPixel is 3 or 4 (the fourth byte becomes 0).
void ConvertYuvToBgr(const PlanarYuv &source, const YuvToBgrCoefficients &coefficients,
                     uint8_t *topRow, std::ptrdiff_t stride, int bytesPerPixel);
