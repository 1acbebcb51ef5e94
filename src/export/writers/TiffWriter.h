#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/writers/AtomicFile.h"
#include "export/writers/PictureProvenance.h"
#include "imaging/ColorReduction.h"
#include "imaging/DibRaster.h"

// TIFF compression choices; the values are those of tag 259.
enum class TiffCompression : uint16_t { None = 1, Lzw = 5, Jpeg = 7, Deflate = 32946 };

// A provenance adds DocumentName (the video's file name) and ImageDescription
// (ProvenanceDescription) to the image's directory, an EXIF directory with
// DateTimeOriginal, SubSecTimeOriginal and OffsetTimeOriginal when the video says when it
// was made, and a GPS directory when it says where.

// One RGB image of 8 bits per sample. JPEG compression uses `jpegQuality`.
std::vector<uint8_t> EncodeTiff(const TDibRaster &picture24, TiffCompression compression,
                                int jpegQuality, const PictureProvenance &provenance = {});

// One image of 1, 4 or 8 bits per pixel: bilevel when the picture is exactly black and
// white at 1 bit, grey when every colour is grey at 8 bits, a palette image otherwise.
// JPEG does not apply to these images; they are then written uncompressed.
std::vector<uint8_t> EncodeTiff(const IndexedPicture &picture, int bitsPerPixel,
                                TiffCompression compression,
                                const PictureProvenance &provenance = {});

void WriteTiff(const TDibRaster &picture24, TiffCompression compression, int jpegQuality,
               const std::string &path, const PictureProvenance &provenance = {},
               ExistingFile existing = ExistingFile::Replace);
void WriteTiff(const IndexedPicture &picture, int bitsPerPixel, TiffCompression compression,
               const std::string &path, const PictureProvenance &provenance = {},
               ExistingFile existing = ExistingFile::Replace);
