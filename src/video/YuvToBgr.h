#pragma once

#include <cstddef>
#include <cstdint>

// Exact, table-driven conversion of 8-bit planar Y'CbCr to blue-green-red(-reserved)
// pixels, for the picture formats most video uses. Each sample is scaled in 16.16 fixed
// point and rounded to nearest; chroma is taken from the co-sited sample, as a quick
// look at every pixel in the preview and the exported pictures needs.
struct YuvToBgrTables {
    int32_t Luma[256];
    int32_t RedFromCr[256];
    int32_t GreenFromCb[256];
    int32_t GreenFromCr[256];
    int32_t BlueFromCb[256];
};

enum class YuvMatrix { Bt601, Bt709, Bt2020, Smpte240, Fcc };

void BuildYuvToBgrTables(YuvMatrix matrix, bool fullRange, YuvToBgrTables &tables);

struct PlanarYuv {
    const uint8_t *Planes[3];
    int Strides[3];
    int Width;
    int Height;
    int ChromaShiftX; // log2 of the horizontal chroma subsampling
    int ChromaShiftY;
};

// Writes picture rows from the top; `topRow` and `stride` may walk backwards through a
// bottom-up raster. bytesPerPixel is 3 or 4 (the fourth byte becomes 0).
void ConvertYuvToBgr(const PlanarYuv &source, const YuvToBgrTables &tables, uint8_t *topRow,
                     std::ptrdiff_t stride, int bytesPerPixel);
