/*
 * Writes an 8-bit indexed picture as a one-frame GIF: rows are copied into top-down order, the
 * global colour table is the palette cut to the colours the pixels need, and SaveGif encodes and
 * writes the file.
 */
#include "export/gif/StillGifWriter.h"

#include "export/WriteError.h"
#include "export/gif/GifImage.h"

#include <algorithm>

void WriteStillGif(const IndexedPicture &picture, const std::string &path, ExistingFile existing) {
    const TDibRaster &raster = picture.Raster;
    if (raster.BitsPerPixel != 8 || raster.IsEmpty() || raster.Width < 1)
        throw WriteError("cannot write " + path + ": the picture is not an 8-bit picture");

    GifFrame frame;
    frame.Width = raster.Width;
    frame.Height = raster.RowCount;
    frame.Indices.resize(static_cast<size_t>(frame.Width) * frame.Height);
    // Stored rows run bottom-up unless the height is negative; GIF rows run top-down.
    for (int y = 0; y < frame.Height; ++y) {
        // With positive Height, GIF row 0 takes stored row Height-1, the picture's top.
        const uint8_t *row = raster.Row(raster.Height > 0 ? frame.Height - 1 - y : y);
        std::copy_n(row, frame.Width,
                    frame.Indices.begin() + static_cast<ptrdiff_t>(y) * frame.Width);
    }
    // A pixel beyond the announced colour count still gets its palette colour.
    const int highest = *std::max_element(frame.Indices.begin(), frame.Indices.end());
    // E.g. ColorCount 16 with a pixel of index 20 gives 21 colours; clamping keeps the count
    // within 1 to 256, and the encoder pads the table to 32.
    const int colours = std::clamp(std::max(picture.ColorCount, highest + 1), 1, 256);

    GifImage image;
    image.ScreenWidth = frame.Width;
    image.ScreenHeight = frame.Height;
    image.GlobalColors.assign(raster.Palette.begin(), raster.Palette.begin() + colours);
    image.Frames.push_back(std::move(frame));
    SaveGif(image, path, {}, existing);
}
