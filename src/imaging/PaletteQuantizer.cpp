#include "imaging/ColorReduction.h"

#include "imaging/BoxSplitQuantizer.h"
#include "imaging/ColorReductionPixels.h"
#include "imaging/NeuQuant.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace colour_reduction;

namespace {

bool AllGrey(const TDibRaster& picture) {
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t rgb = PixelRgb(picture, row, x);
            if ((rgb >> 16) != (rgb & 255) || ((rgb >> 8) & 255) != (rgb & 255))
                return false;
        }
    }
    return true;
}

IndexedPicture GreyRamp(const TDibRaster& picture, int count) {
    ColorTable ramp;
    for (int q = 0; q < count; ++q) {
        const auto v = static_cast<uint8_t>(q * 256 / count);
        ramp.push_back({v, v, v, 0});
    }
    IndexedPicture out = MakeIndexed(picture, ramp);
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t* row = picture.Row(y);
        uint8_t* dst = out.Raster.Row(y);
        for (int x = 0; x < picture.Width; ++x)
            dst[x] = static_cast<uint8_t>((PixelRgb(picture, row, x) & 255) * count / 256);
    }
    return out;
}

// Exact nearest entry by |dR| + |dG| + |dB| (the lower entry on a tie), searched among the
// entries that can be nearest anywhere in the pixel's 15-bit colour cell. An entry is a
// candidate for a cell when its least distance to the cell is no more than the smallest
// greatest distance of any entry; the candidates of a cell are found the first time a
// pixel falls into it.
class NearestMapper {
  public:
    explicit NearestMapper(const ColorTable& palette) : Palette_(palette), CellStart_(32768, -1) {
        Candidates_.reserve(1 << 16);
    }

    uint8_t operator()(uint32_t rgb) {
        const int red = static_cast<int>(rgb >> 16), green = static_cast<int>((rgb >> 8) & 255),
                  blue = static_cast<int>(rgb & 255);
        const int cell = ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
        int start = CellStart_[static_cast<size_t>(cell)];
        if (start < 0)
            start = BuildCell(cell);
        const uint8_t* c = Candidates_.data() + start + 1;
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

  private:
    int Distance(int entry, int red, int green, int blue) const {
        const RgbQuad& p = Palette_[static_cast<size_t>(entry)];
        return std::abs(p.Red - red) + std::abs(p.Green - green) + std::abs(p.Blue - blue);
    }

    static int LeastDistance(int v, int lo) {
        return v < lo ? lo - v : (v > lo + 7 ? v - lo - 7 : 0);
    }
    static int GreatestDistance(int v, int lo) {
        return std::max(std::abs(v - lo), std::abs(v - lo - 7));
    }

    // Stores the cell's candidates as a count followed by the entries in ascending order.
    int BuildCell(int cell) {
        const int lo[3] = {(cell >> 10) << 3, ((cell >> 5) & 31) << 3, (cell & 31) << 3};
        int bound = 1 << 30;
        for (const RgbQuad& p : Palette_)
            bound =
                std::min(bound, GreatestDistance(p.Red, lo[0]) + GreatestDistance(p.Green, lo[1]) +
                                    GreatestDistance(p.Blue, lo[2]));
        const int start = static_cast<int>(Candidates_.size());
        Candidates_.push_back(0);
        int count = 0;
        for (size_t i = 0; i < Palette_.size(); ++i) {
            const RgbQuad& p = Palette_[i];
            if (LeastDistance(p.Red, lo[0]) + LeastDistance(p.Green, lo[1]) +
                    LeastDistance(p.Blue, lo[2]) <=
                bound) {
                Candidates_.push_back(static_cast<uint8_t>(i));
                ++count;
            }
        }
        // 256 candidates would not fit the count byte; a count of 0 then stands for 256.
        Candidates_[static_cast<size_t>(start)] = static_cast<uint8_t>(count);
        CellStart_[static_cast<size_t>(cell)] = start;
        return start;
    }

    const ColorTable& Palette_;
    std::vector<int> CellStart_;
    std::vector<uint8_t> Candidates_;
};

} // namespace

IndexedPicture PaletteQuantizer(const TDibRaster& picture, int colours) {
    colours = std::clamp(colours, 2, 256);
    if (AllGrey(picture))
        return GreyRamp(picture, colours);

    ExactColours exact;
    if (exact.Collect(picture, colours)) {
        IndexedPicture out = MakeIndexed(picture, exact.Colours());
        exact.MapInto(picture, out.Raster);
        return out;
    }

    if (colours < 128) {
        const BoxSplitPalette boxes = BoxSplitQuantize(picture, colours);
        IndexedPicture out = MakeIndexed(picture, boxes.Palette);
        for (int y = 0; y < picture.RowCount; ++y) {
            const uint8_t* row = picture.Row(y);
            uint8_t* dst = out.Raster.Row(y);
            for (int x = 0; x < picture.Width; ++x) {
                const uint32_t rgb = PixelRgb(picture, row, x);
                dst[x] = boxes.CellEntry[static_cast<size_t>(BoxSplitPalette::Cell(
                    static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 255),
                    static_cast<int>(rgb & 255)))];
            }
        }
        return out;
    }

    const int64_t pixels = static_cast<int64_t>(picture.Width) * picture.RowCount;
    const ColorTable palette = NeuQuantPalette(picture, NeuQuantSamplingFactor(pixels), colours);
    IndexedPicture out = MakeIndexed(picture, palette);
    NearestMapper nearest(palette);
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t* row = picture.Row(y);
        uint8_t* dst = out.Raster.Row(y);
        uint32_t last = 0xFFFFFFFFu;
        uint8_t lastIndex = 0;
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t rgb = PixelRgb(picture, row, x);
            if (rgb != last) {
                last = rgb;
                lastIndex = nearest(rgb);
            }
            dst[x] = lastIndex;
        }
    }
    return out;
}
