#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/writers/AtomicFile.h"
#include "imaging/ColorReduction.h"
#include "imaging/DibRaster.h"

// The binary members of the portable-map family.
enum class PnmKind {
    Pixmap,  // P6, 8 bits per channel
    Greymap, // P5, 8-bit luminance (77 R + 150 G + 29 B) / 256
    Bitmap,  // P4, one bit per pixel, 1 is black
};

// Pixmap and greymap from the 24-bit picture.
std::vector<uint8_t> EncodePnm(const TDibRaster &picture24, PnmKind kind);

// Bitmap from a two-colour picture: the darker colour is black, the lighter white; a
// picture of one colour is black when that colour is darker than mid-grey.
std::vector<uint8_t> EncodePbm(const IndexedPicture &twoColours);

void WritePnm(const TDibRaster &picture24, PnmKind kind, const std::string &path,
              ExistingFile existing = ExistingFile::Replace);
void WritePbm(const IndexedPicture &twoColours, const std::string &path,
              ExistingFile existing = ExistingFile::Replace);
