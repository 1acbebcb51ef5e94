#pragma once

#include <string>

#include "imaging/ColorReduction.h"
#include "imaging/DibRaster.h"

// The picture as the writers take it: 24 bits per pixel, bottom-up rows. A 24-bit picture
// is returned as it is; 32- and 8-bit pictures are converted. An empty picture is refused.
const TDibRaster &As24Bit(const TDibRaster &picture, TDibRaster &converted,
                          const std::string &path);

// True when every used palette entry is a grey (red = green = blue).
bool PaletteIsGrey(const IndexedPicture &picture);

// Index of pixel x in stored row y of an indexed picture.
inline uint8_t IndexAt(const IndexedPicture &p, int x, int y) {
    return p.Raster.Row(y)[x];
}
