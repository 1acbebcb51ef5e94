#pragma once

#include "imaging/DibRaster.h"

// The animated GIF's colour-quality list, in the order the export dialog shows it.
enum class GifQuality {
    BestQuality,
    Windows256,
    Netscape216,
    Gray256,
    Windows20,
    WindowsGray4,
    Monochrome,
};

enum class DitherKind { Nearest, FloydSteinberg, Stucki };

// An 8-bit picture (Raster.BitsPerPixel == 8) whose palette uses entries 0..ColorCount-1.
struct IndexedPicture {
    TDibRaster Raster;
    int ColorCount = 0;
};

// Reduces a 24- or 32-bit picture to the fixed palette of `mode` (any mode but
// BestQuality), with optional error diffusion. A picture of 8 bits or fewer is returned
// with its own palette, unreduced.
IndexedPicture ReduceToPalette(const TDibRaster& picture, GifQuality mode, DitherKind dither);

// Write-time reduction to 16 or 256 colours: grey ramp for all-grey pictures, exact
// colours when few enough, NeuQuant for 256, box splitting for 16. No dithering.
IndexedPicture PaletteQuantizer(const TDibRaster& picture, int colours);

// Write-time reduction to two colours, split at the luminance of the mean colour.
IndexedPicture MeanThreshold(const TDibRaster& picture);
