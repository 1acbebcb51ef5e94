#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/writers/AtomicFile.h"
#include "imaging/ColorReduction.h"
#include "imaging/DibRaster.h"

// True-colour Targa of 24 bits per pixel; run-length encoded when asked.
std::vector<uint8_t> EncodeTga(const TDibRaster &picture24, bool runLength);

// Colour-mapped Targa with 8-bit indices and a map of the picture's colours.
std::vector<uint8_t> EncodeTga(const IndexedPicture &picture, bool runLength);

void WriteTga(const TDibRaster &picture24, bool runLength, const std::string &path,
              ExistingFile existing = ExistingFile::Replace);
void WriteTga(const IndexedPicture &picture, bool runLength, const std::string &path,
              ExistingFile existing = ExistingFile::Replace);
