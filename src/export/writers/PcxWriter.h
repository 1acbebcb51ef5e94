#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/writers/AtomicFile.h"
#include "imaging/ColorReduction.h"

// A ZSoft PCX picture (version 5) of one 8-bit plane, run-length encoded, with its
// 256-colour palette after the pixel data.
std::vector<uint8_t> EncodePcx(const IndexedPicture &picture);

// A multipage PCX holding the picture as its only page.
std::vector<uint8_t> EncodeDcx(const IndexedPicture &picture);

void WritePcx(const IndexedPicture &picture, const std::string &path,
              ExistingFile existing = ExistingFile::Replace);
void WriteDcx(const IndexedPicture &picture, const std::string &path,
              ExistingFile existing = ExistingFile::Replace);
