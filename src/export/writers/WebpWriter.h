#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/writers/AtomicFile.h"
#include "export/writers/WebpPicture.h"
#include "imaging/DibRaster.h"

// Encodes an 8-, 24- or 32-bit picture as a single-image WebP file: lossy at the options'
// quality, or lossless with every pixel kept. Throws WriteError.
std::vector<uint8_t> EncodeWebp(const TDibRaster &picture, const WebpOptions &options);

void WriteWebp(const TDibRaster &picture, const WebpOptions &options, const std::string &path,
               ExistingFile existing = ExistingFile::Replace);
