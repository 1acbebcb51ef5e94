#pragma once

#include "imaging/DibRaster.h"

#include <cstdint>

// A rectangle in picture coordinates (y grows downwards); Right and Bottom are exclusive.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Where a frame of frameRect's size lands inside areaRect when it is scaled to fit with its
// proportions kept: full width with equal bars above and below, or full height with equal
// bars left and right. Bars are rounded half to even. A frame or area with no pixels, or a
// frame so wide or tall that its fitted height or width rounds away, gives an empty
// rectangle (never one of negative size).
TRect FitRectangle(const TRect& frameRect, const TRect& areaRect);

// Fills the already allocated `target` from `source` by bilinear interpolation in 16.16
// fixed point, rows in storage order. Both rasters must have the same depth (8, 24 or
// 32 bits per pixel); at 32 bits the fourth byte of the target is not written, at 8 bits
// the index is interpolated as an intensity and the source palette is carried over.
// The last target pixel of a row does not quite reach the last source pixel: a two-pixel
// row 0, 255 scaled to four gives 0, 63, 127, 191.
// A source or target without pixels leaves the target as it is.
// Throws std::invalid_argument when the depths differ or are not 8, 24 or 32.
void ScaleBilinear(const TDibRaster& source, TDibRaster& target);
