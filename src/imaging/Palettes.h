#pragma once

#include "imaging/DibRaster.h"

#include <vector>

// A list of palette colours in palette order.
using ColorTable = std::vector<RgbQuad>;

// The fixed palettes of colour reduction. Each is built once and lives for the program run.
const ColorTable &WebPalette();        // 216 entries, r*36 + g*6 + b is (51r, 51g, 51b)
const ColorTable &GrayPalette256();    // entry i is (i, i, i)
const ColorTable &GrayPalette4();      // 0, 128, 192, 255
const ColorTable &MonochromePalette(); // black, white
const ColorTable &SystemPalette20();   // the 20 static colours of the Windows default palette
const ColorTable &HalftonePalette();   // 256 well-spread colours of our own
