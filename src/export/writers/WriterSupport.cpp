/*
 * Checks shared by the writers: converting a picture to 24 bits, and testing whether a palette is
 * grey.
 */
#include "export/writers/WriterSupport.h"

#include "export/WriteError.h"

const TDibRaster &As24Bit(const TDibRaster &picture, TDibRaster &converted,
                          const std::string &path) {
    if (picture.IsEmpty() || picture.Width <= 0 || picture.RowCount <= 0)
        throw WriteError("Cannot write " + path + ": the picture is empty");
    // The result refers either to `picture` or to `converted`, so it stays valid only while both
    // live.
    if (picture.BitsPerPixel == 24)
        return picture;
    converted.Allocate(picture.Width, picture.RowCount, 24);
    picture.BlitTo(converted, 0, 0);
    return converted;
}

bool PaletteIsGrey(const IndexedPicture &picture) {
    // Only the ColorCount used entries are checked; a count of 0 counts as grey.
    for (int i = 0; i < picture.ColorCount; ++i) {
        const RgbQuad &c = picture.Raster.Palette[static_cast<size_t>(i)];
        if (c.Red != c.Green || c.Green != c.Blue)
            return false;
    }
    return true;
}
