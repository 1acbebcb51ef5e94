#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/writers/AtomicFile.h"
#include "imaging/ColorReduction.h"
#include "imaging/DibRaster.h"

// Windows bitmaps carry the 40-byte information header and 4-byte palette entries; OS/2
// (1.x) bitmaps the 12-byte core header and 3-byte entries. Pixel rows are the same.
enum class BitmapLayout { Windows, Os2 };

// A 24-bit bitmap of the picture, no palette.
std::vector<uint8_t> EncodeBmp(const TDibRaster &picture24, BitmapLayout layout);

// A palette bitmap of 1, 4 or 8 bits per pixel; the palette holds the picture's colours.
std::vector<uint8_t> EncodeBmp(const IndexedPicture &picture, int bitsPerPixel,
                               BitmapLayout layout);

void WriteBmp(const TDibRaster &picture24, BitmapLayout layout, const std::string &path,
              ExistingFile existing = ExistingFile::Replace);
void WriteBmp(const IndexedPicture &picture, int bitsPerPixel, BitmapLayout layout,
              const std::string &path, ExistingFile existing = ExistingFile::Replace);
