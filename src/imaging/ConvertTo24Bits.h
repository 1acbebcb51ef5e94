#pragma once

#include "imaging/DibRaster.h"

// Converts a picture to 24 bits per pixel in place; pictures already at 24 bits are left.
void ConvertTo24Bits(TDibRaster &picture);
