#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ColorReduction.h"

// An 8-bit PNG of an indexed picture: grey (colour type 0) when every colour is grey,
// otherwise a palette image (colour type 3). Not interlaced, no row filters, zlib at
// `compressionLevel` (0..9).
std::vector<uint8_t> EncodePng(const IndexedPicture &picture, int compressionLevel);

void WritePng(const IndexedPicture &picture, int compressionLevel, const std::string &path);
