/*
 * Turns the bits and samples settings into one bit depth per pixel.
 */
#include "export/PictureWriterParameters.h"

int PictureWriterParameters::Depth() const {
    if (SamplesPerPixel >= 3)
        return 24;
    if (BitsPerSample <= 1)
        return 1;
    // Two or three bits per sample round up to 4, and five to eight round up to 8.
    return BitsPerSample <= 4 ? 4 : 8;
}
