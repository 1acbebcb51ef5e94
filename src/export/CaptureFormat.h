#pragma once

#include "export/writers/BmpWriter.h"

#include <array>
#include <string_view>

// The formats a capture can be saved in, as the capture's save dialog offers them: its
// filter caption, the extension that picks the writer, and the bitmap layout (only the
// OS/2 filter's ".bmp" is not told by its extension alone).
struct CaptureFormatDescription {
    std::string_view Caption;
    std::string_view Extension;
    BitmapLayout Layout;
};

// In the save dialog's order.
inline constexpr std::array<CaptureFormatDescription, 16> kCaptureFormats = {{
    {"JPEG Bitmap (JPG)", ".jpg", BitmapLayout::Windows},
    {"CompuServe Bitmap (GIF)", ".gif", BitmapLayout::Windows},
    {"TIFF Bitmap (TIF)", ".tif", BitmapLayout::Windows},
    {"PaintBrush (PCX)", ".pcx", BitmapLayout::Windows},
    {"Portable Network Graphics (PNG)", ".png", BitmapLayout::Windows},
    {"Windows Bitmap (BMP)", ".bmp", BitmapLayout::Windows},
    {"OS/2 Bitmap (BMP)", ".bmp", BitmapLayout::Os2},
    {"Targa Bitmap (TGA)", ".tga", BitmapLayout::Windows},
    {"Portable PixMap (PXM)", ".pxm", BitmapLayout::Windows},
    {"Portable PixMap (PPM)", ".ppm", BitmapLayout::Windows},
    {"Portable GreyMap (PGM)", ".pgm", BitmapLayout::Windows},
    {"Portable Bitmap (PBM)", ".pbm", BitmapLayout::Windows},
    {"JPEG2000 (JP2)", ".jp2", BitmapLayout::Windows},
    {"JPEG2000 Code Stream (J2K)", ".j2k", BitmapLayout::Windows},
    {"Multipage PCX (DCX)", ".dcx", BitmapLayout::Windows},
    {"WebP (WEBP)", ".webp", BitmapLayout::Windows},
}};

// The save dialog's preselected filter ("TIFF Bitmap (TIF)").
inline constexpr int kCaptureDefaultFormat = 2;
