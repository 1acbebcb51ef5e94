#pragma once

// Helpers shared by the colour-reduction engines; not part of their interface.

#include "imaging/ColorReduction.h"
#include "imaging/Palettes.h"

#include <cstdint>

namespace colour_reduction {

// A colour packed as 0xRRGGBB.
inline uint32_t PackRgb(uint8_t red, uint8_t green, uint8_t blue) {
    return (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

// The packed colour of pixel x of a stored row, whatever the picture's depth.
inline uint32_t PixelRgb(const TDibRaster& picture, const uint8_t* row, int x) {
    switch (picture.BitsPerPixel) {
    case 8: {
        const RgbQuad& c = picture.Palette[row[x]];
        return PackRgb(c.Red, c.Green, c.Blue);
    }
    case 24:
        return PackRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default:
        return PackRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
}

// An 8-bit picture of the same size as `picture`, all indices 0, with `palette` in front.
inline IndexedPicture MakeIndexed(const TDibRaster& picture, const ColorTable& palette) {
    IndexedPicture out;
    out.Raster.UseSection = picture.UseSection;
    out.Raster.Allocate(picture.Width, picture.Height, 8);
    for (size_t i = 0; i < palette.size() && i < out.Raster.Palette.size(); ++i)
        out.Raster.Palette[i] = palette[i];
    out.ColorCount = static_cast<int>(palette.size());
    return out;
}

// Distinct colours in the order first met, reading the picture from its top row, or
// nothing when there are more than `limit` of them. `indices` receives, for each colour
// met, its position in the returned list, keyed through a small open-addressing table so
// that mapping the pixels afterwards needs no search.
class ExactColours {
  public:
    // Returns false as soon as the picture shows more than `limit` distinct colours.
    bool Collect(const TDibRaster& picture, int limit);
    const ColorTable& Colours() const { return Colours_; }
    // Position of a colour that Collect met.
    uint8_t IndexOf(uint32_t rgb) const;
    // Writes every pixel of `picture` as its colour's position into `out` (8-bit, same size).
    void MapInto(const TDibRaster& picture, TDibRaster& out) const;

  private:
    static constexpr uint32_t kSlots = 1024; // more than twice the 256 colours ever kept
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static uint32_t Hash(uint32_t rgb) { return (rgb * 2654435761u) >> 22; }
    uint32_t Keys_[kSlots];
    uint8_t Values_[kSlots];
    ColorTable Colours_;
};

} // namespace colour_reduction
