#pragma once

#include <optional>

#include "export/writers/AtomicFile.h"
#include "export/writers/BmpWriter.h"
#include "export/writers/JpegWriter.h"
#include "export/writers/PictureProvenance.h"
#include "export/writers/TiffWriter.h"
#include "export/writers/WebpPicture.h"
#include "imaging/ColorReduction.h"

// The writer parameters of the program. One value lives for the whole program run and is
// shared by capture and export: a value set for one file stays until it is set again, and
// a capture writes with whatever the last export left.
struct PictureWriterParameters {
    // With SamplesPerPixel: 1/1 two colours, 4/1 16 colours, 8/1 256 colours, 8/3 24-bit
    // colour. Decides the depth of BMP, TGA and TIFF files.
    int BitsPerSample = 8;
    int SamplesPerPixel = 3;
    int JpegQuality = 80;
    ExifFields Exif;
    bool TgaCompressed = false;
    TiffCompression TiffCompressionKind = TiffCompression::None;
    int TiffJpegQuality = 80;
    int IconSize = 64;
    int IconBitCount = 8;
    int PngCompressionLevel = 5;
    WebpOptions Webp;

    // Bits per pixel asked of BMP, TGA and TIFF: 1, 4, 8 or 24.
    int Depth() const;
};

// What belongs to one file only and never stays with the program's parameters.
struct PictureFileOptions {
    BitmapLayout BmpLayout = BitmapLayout::Windows; // the capture's OS/2 filter picks Os2
    std::optional<RgbQuad> IconTransparent;         // the colour an icon leaves see-through
    // A two-colour BMP made by this fixed-threshold reduction instead of the picture's mean.
    std::optional<DitherKind> MonochromeDither;
    PictureProvenance Provenance; // JPEG, PNG and TIFF files record it when one is given
    ExistingFile Existing = ExistingFile::Replace; // whether a file at the name may go
    int PictureThreads = 0; // for one picture's colour reduction; 0 for one per processor
};
