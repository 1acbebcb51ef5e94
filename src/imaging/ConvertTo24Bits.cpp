/*
 * Redraws a picture of another depth into a new 24-bit raster with BlitTo, then moves that raster
 * over the original.
 */
#include "imaging/ConvertTo24Bits.h"

#include <utility>

void ConvertTo24Bits(TDibRaster &picture) {
    if (picture.BitsPerPixel == 24 || picture.IsEmpty())
        return;
    TDibRaster converted;
    converted.Allocate(picture.Width, picture.Height, 24);
    picture.BlitTo(converted, 0, 0);
    picture = std::move(converted);
}
