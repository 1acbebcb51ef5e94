#pragma once

#include "imaging/DibRaster.h"
#include "imaging/Palettes.h"

#include <cstdint>
#include <vector>

// A palette learned by splitting the colour cube into boxes over a histogram of 32 levels
// per channel (the top five bits). Each step splits the box, along the axis and at the
// level, whose two parts have the greatest variance between them, until there are as many
// boxes as colours asked for or no box holds more than one colour cell.
struct BoxSplitPalette {
    ColorTable Palette; // each entry is its box's mean colour
    // For each 15-bit colour cell (red << 10 | green << 5 | blue, top five bits), the
    // palette entry of the box holding it.
    std::vector<uint8_t> CellEntry;

    static int Cell(int red, int green, int blue) {
        return ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
    }
};

// `colours` is 1..256.
BoxSplitPalette BoxSplitQuantize(const TDibRaster &picture, int colours);
