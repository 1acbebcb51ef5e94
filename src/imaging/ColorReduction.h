#pragma once

#include "imaging/DibRaster.h"
#include "imaging/ListChoice.h"

#include <array>
#include <optional>
#include <string_view>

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

// Every colour quality, in the order of the export dialog's list, which is also
// GifQuality's (two captions end in a blank).
inline constexpr std::array<NamedChoice<GifQuality>, 7> kGifQualities = {{
    {GifQuality::BestQuality, "best", "Best Quality (slowest)"},
    {GifQuality::Windows256, "win256", "Windows 256 Colors"},
    {GifQuality::Netscape216, "web216", "Netscape 216 Colors"},
    {GifQuality::Gray256, "gray", "GrayScale "},
    {GifQuality::Windows20, "win20", "Windows 20 Colors"},
    {GifQuality::WindowsGray4, "gray4", "Windows 4 GrayScale "},
    {GifQuality::Monochrome, "mono", "Monochrome B/W"},
}};

// The quality at an index of the export dialog's list; none for an index outside it.
inline std::optional<GifQuality> GifQualityOfListIndex(int index) {
    return ValueAtListIndex(kGifQualities, index);
}

// White when 77 R + 150 G + 29 B exceeds this (127 * 256): mid grey 128 is the first grey
// that turns white.
inline constexpr int MonochromeThreshold = 32512;

enum class DitherKind { Nearest, FloydSteinberg, Stucki };

// An 8-bit picture (Raster.BitsPerPixel == 8) whose palette uses entries 0..ColorCount-1.
// The raster has the source's width and height, rows bottom-up like every raster.
struct IndexedPicture {
    TDibRaster Raster;
    int ColorCount = 0;
};

// Reduces a 24- or 32-bit picture to the fixed palette of `mode`, with optional error
// diffusion. BestQuality has no fixed palette: a lone picture then gets a palette of its
// own from PaletteQuantizer(picture, 256), undithered. A picture of 8 bits or fewer is
// returned with its own palette, unreduced, and ColorCount one past its highest index.
IndexedPicture ReduceToPalette(const TDibRaster &picture, GifQuality mode, DitherKind dither);

// Write-time reduction to 16 or 256 colours: grey ramp for all-grey pictures, exact
// colours when few enough (in the order first met from the top row), NeuQuant for 128 or
// more, box splitting below. No dithering. `colours` is held within 2..256. The work is
// spread over `threads` threads (0: one per processor); the result never depends on it.
IndexedPicture PaletteQuantizer(const TDibRaster &picture, int colours, int threads = 0);

// Write-time reduction to two colours, split at the luminance of the mean colour: entry 0
// black, entry 1 white. A picture of one or two colours keeps them exactly (ColorCount 1 or
// 2, in the order first met from the top row).
IndexedPicture MeanThreshold(const TDibRaster &picture);
