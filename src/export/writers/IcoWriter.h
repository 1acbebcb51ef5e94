#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/writers/AtomicFile.h"
#include "imaging/DibRaster.h"

// Resamples a 24-bit picture to width x height with a linear (tent) filter that widens
// with the reduction, so a frame squeezed into an icon does not alias.
TDibRaster ResampleLinear(const TDibRaster &picture24, int width, int height);

// A Windows icon file holding one image of size x size pixels (16, 32 or 64) at 4, 8 or 32
// bits per pixel. With a transparent colour, every pixel of exactly that colour after
// resampling is transparent: alpha 0 in a 32-bit image, and set in the AND mask always.
std::vector<uint8_t> EncodeIco(const TDibRaster &picture24, int size, int bitCount,
                               std::optional<RgbQuad> transparent);

void WriteIco(const TDibRaster &picture24, int size, int bitCount,
              std::optional<RgbQuad> transparent, const std::string &path,
              ExistingFile existing = ExistingFile::Replace);
