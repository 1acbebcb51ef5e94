#pragma once

// Helpers shared by the colour-reduction engines; not part of their interface.

#include "imaging/ColorReduction.h"
#include "imaging/Palettes.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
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

// A picture's pixels in a scattered order: from the first, a fixed step at a time, from the
// end round to the start again. The step is the first of a few primes that does not divide
// the pixel count, so every pixel can be reached. The row and column are kept as it goes,
// which spares two divisions a pixel.
class ScatteredPixels {
  public:
    explicit ScatteredPixels(const TDibRaster &picture);
    uint32_t Current() const { return PixelRgb(Picture_, Picture_.Row(Y_), X_); }
    void Advance() {
        Position_ += Step_;
        X_ += StepX_;
        Y_ += StepY_;
        if (X_ >= Picture_.Width) {
            X_ -= Picture_.Width;
            ++Y_;
        }
        if (Position_ >= Pixels_) {
            Position_ -= Pixels_;
            X_ = static_cast<int>(Position_ % Picture_.Width);
            Y_ = static_cast<int>(Position_ / Picture_.Width);
        }
    }

  private:
    const TDibRaster &Picture_;
    int64_t Pixels_, Step_, Position_ = 0;
    int StepX_, StepY_, X_ = 0, Y_ = 0;
};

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

// The 15-bit cell of a colour: the top five bits of red, green and blue.
inline constexpr int kCellCount = 32768;
inline int CellOf(uint32_t rgb) {
    return static_cast<int>(((rgb >> 9) & 0x7C00) | ((rgb >> 6) & 0x3E0) | ((rgb >> 3) & 0x1F));
}

// Writes row y of the picture as packed colours, whatever its depth.
void PackRow(const TDibRaster &picture, int y, uint32_t *out);

// The cells a picture's pixels (or a list of colours) fall into, ascending, each once.
std::vector<int> CellsUsedBy(const TDibRaster &picture);
std::vector<int> CellsUsedBy(const std::vector<uint32_t> &colours);
std::vector<int> AllCells();

// Exact nearest entry by |dR| + |dG| + |dB| (the lower entry on a tie), searched among the
// entries that can be nearest anywhere in the colour's 15-bit cell. An entry is a
// candidate for a cell when its least distance to the cell is no more than the smallest
// greatest distance of any entry. Candidates are found up front for the cells the caller
// names, so that lookups change nothing and threads can share one mapper.
class NearestMapper {
  public:
    // Finds the candidates of `cells` (as CellsUsedBy lists them), spread over `threads`.
    // Only colours in those cells may be looked up.
    NearestMapper(const ColorTable &palette, const std::vector<int> &cells, int threads = 1);

    uint8_t operator()(uint32_t rgb) const {
        // Sixteen candidates at a time in 16-bit lanes. Each lane's key is its distance
        // above its lane number, so the smallest key is the nearest candidate and, among
        // equally near ones, the first, which is the lowest entry.
        const Lanes laneNumbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        const auto red = static_cast<int16_t>(rgb >> 16);
        const auto green = static_cast<int16_t>((rgb >> 8) & 255);
        const auto blue = static_cast<int16_t>(rgb & 255);
        const int32_t where = CellChunks_[static_cast<size_t>(CellOf(rgb))];
        const Chunk *chunk = Chunks_.data() + (where >> 5);
        const int chunks = where & 31;
        assert(chunks > 0 && "the colour's cell was not named to the mapper");
        auto keyOf = [&](const Chunk &c) {
            const Lanes r = c.Red - red, g = c.Green - green, b = c.Blue - blue;
            const Lanes d = (r < 0 ? -r : r) + (g < 0 ? -g : g) + (b < 0 ? -b : b);
            return LeastLane((d << 4) | laneNumbers);
        };
        int key = keyOf(chunk[0]);
        if (chunks == 1)
            return chunk[0].Entry[key & 15];
        // Distance, then position in the cell's list, which runs in entry order.
        int best = ((key >> 4) << 8) | (key & 15);
        for (int c = 1; c < chunks; ++c) {
            key = keyOf(chunk[c]);
            best = std::min(best, ((key >> 4) << 8) | (c << 4) | (key & 15));
        }
        return chunk[(best >> 4) & 15].Entry[best & 15];
    }

    // Writes every pixel of `picture` as its nearest entry into `out` (8-bit, same size),
    // the rows spread over `threads`. Every cell of the picture must have been named.
    void MapInto(const TDibRaster &picture, TDibRaster &out, int threads = 1) const;

  private:
    using Lanes = int16_t __attribute__((vector_size(32)));
    // The smallest of the sixteen lanes.
    static int LeastLane(Lanes key) {
        Lanes other =
            __builtin_shuffle(key, Lanes{8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7});
        key = other < key ? other : key;
        other = __builtin_shuffle(key, Lanes{4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3});
        key = other < key ? other : key;
        other = __builtin_shuffle(key, Lanes{2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1});
        key = other < key ? other : key;
        other = __builtin_shuffle(key, Lanes{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0});
        key = other < key ? other : key;
        return key[0];
    }
    // Sixteen candidates of one cell, as lanes; a cell's last chunk repeats its last
    // candidate, which can never win over the first copy.
    struct alignas(64) Chunk {
        Lanes Red, Green, Blue;
        uint8_t Entry[16];
    };
    // Per cell: its first chunk times 32 plus its number of chunks (0: not prepared).
    std::vector<int32_t> CellChunks_;
    std::vector<Chunk> Chunks_;
};

} // namespace colour_reduction
