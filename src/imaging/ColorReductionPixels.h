#pragma once

// Helpers shared by the colour-reduction engines; not part of their interface.

#include "imaging/ColorReduction.h"
#include "imaging/Palettes.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace colour_reduction {

// A colour packed as 0xRRGGBB.
inline uint32_t PackRgb(uint8_t red, uint8_t green, uint8_t blue) {
    return (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

// The packed colour of pixel x of a stored row, whatever the picture's depth.
inline uint32_t PixelRgb(const TDibRaster &picture, const uint8_t *row, int x) {
    switch (picture.BitsPerPixel) {
    case 8: {
        const RgbQuad &c = picture.Palette[row[x]];
        return PackRgb(c.Red, c.Green, c.Blue);
    }
    case 24:
        return PackRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default:
        return PackRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
}

// An 8-bit picture of the same size as `picture`, all indices 0, with `palette` in front.
inline IndexedPicture MakeIndexed(const TDibRaster &picture, const ColorTable &palette) {
    IndexedPicture out;
    out.Raster.UseSection = picture.UseSection;
    out.Raster.Allocate(picture.Width, picture.Height, 8);
    for (size_t i = 0; i < palette.size() && i < out.Raster.Palette.size(); ++i)
        out.Raster.Palette[i] = palette[i];
    out.ColorCount = static_cast<int>(palette.size());
    return out;
}

// The distinct colours of a picture in the order first met, reading from its top row, as
// long as there are no more than a limit of them. Each colour's position in the list is
// kept in a small open-addressing table, so mapping the pixels afterwards needs no search.
class ExactColours {
  public:
    // Returns false as soon as the picture shows more than `limit` distinct colours.
    bool Collect(const TDibRaster &picture, int limit);
    const ColorTable &Colours() const { return Colours_; }
    // Position of a colour that Collect met.
    uint8_t IndexOf(uint32_t rgb) const;
    // Writes every pixel of `picture` as its colour's position into `out` (8-bit, same size).
    void MapInto(const TDibRaster &picture, TDibRaster &out) const;

  private:
    static constexpr uint32_t kSlots = 1024; // more than twice the 256 colours ever kept
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static uint32_t Hash(uint32_t rgb) { return (rgb * 2654435761u) >> 22; }
    uint32_t Keys_[kSlots];
    uint8_t Values_[kSlots];
    ColorTable Colours_;
};

// Exact nearest entry by |dR| + |dG| + |dB| (the lower entry on a tie), searched among the
// entries that can be nearest anywhere in the colour's 15-bit cell. An entry is a
// candidate for a cell when its least distance to the cell is no more than the smallest
// greatest distance of any entry; a cell's candidates are found the first time a colour
// falls into it, so a picture pays only for the cells it uses.
class NearestMapper {
  public:
    explicit NearestMapper(const ColorTable &palette);

    uint8_t operator()(uint32_t rgb) {
        const int red = static_cast<int>(rgb >> 16), green = static_cast<int>((rgb >> 8) & 255),
                  blue = static_cast<int>(rgb & 255);
        const int cell = ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
        int start = CellStart_[static_cast<size_t>(cell)];
        if (start < 0)
            start = BuildCell(cell);
        const uint8_t *c = Candidates_.data() + start + 1;
        const int stored = Candidates_[static_cast<size_t>(start)];
        const int n = stored == 0 ? 256 : stored;
        int best = c[0];
        int bestDistance = Distance(best, red, green, blue);
        for (int i = 1; i < n && bestDistance > 0; ++i) {
            const int d = Distance(c[i], red, green, blue);
            if (d < bestDistance) {
                bestDistance = d;
                best = c[i];
            }
        }
        return static_cast<uint8_t>(best);
    }

    // Writes every pixel of `picture` as its nearest entry into `out` (8-bit, same size).
    void MapInto(const TDibRaster &picture, TDibRaster &out);

  private:
    int Distance(int entry, int red, int green, int blue) const {
        const RgbQuad &p = Palette_[static_cast<size_t>(entry)];
        return std::abs(p.Red - red) + std::abs(p.Green - green) + std::abs(p.Blue - blue);
    }
    int BuildCell(int cell);

    ColorTable Palette_;
    std::vector<int> CellStart_;
    // Per used cell: a count (0 standing for 256) followed by the entries in ascending order.
    std::vector<uint8_t> Candidates_;
};

} // namespace colour_reduction
