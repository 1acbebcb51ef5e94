#include "imaging/ColorReduction.h"

#include "imaging/ColorReductionPixels.h"
#include "imaging/Palettes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace colour_reduction;

namespace {

// Palette entry with the smallest |dR| + |dG| + |dB|, the lower entry on a tie.
int NearestEntry(const ColorTable &palette, int red, int green, int blue) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        const RgbQuad &p = palette[i];
        const int d = std::abs(p.Red - red) + std::abs(p.Green - green) + std::abs(p.Blue - blue);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Nearest colour, remembered per 15-bit colour cell. The cells of the palette's own colours
// are filled first, so a colour sharing a cell with a palette colour takes that entry
// even where another entry would be nearer; every other cell keeps the answer for the
// first colour that reached it.
class NearestRule {
  public:
    explicit NearestRule(const ColorTable &palette) : Palette_(palette), Cache_(32768, -1) {
        for (size_t i = 0; i < palette.size(); ++i) {
            int16_t &cell = Cache_[Key(palette[i].Red, palette[i].Green, palette[i].Blue)];
            if (cell < 0)
                cell = static_cast<int16_t>(i);
        }
    }
    int operator()(int red, int green, int blue) {
        int16_t &cell = Cache_[Key(red, green, blue)];
        if (cell < 0)
            cell = static_cast<int16_t>(NearestEntry(Palette_, red, green, blue));
        return cell;
    }

  private:
    static size_t Key(int red, int green, int blue) {
        return static_cast<size_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
    }
    const ColorTable &Palette_;
    std::vector<int16_t> Cache_;
};

// Each channel snaps to the web palette level (v + 3) div 51.
struct SixLevelRule {
    int operator()(int red, int green, int blue) const {
        return (red + 3) / 51 * 36 + (green + 3) / 51 * 6 + (blue + 3) / 51;
    }
};

struct LuminanceRule {
    int operator()(int red, int green, int blue) const {
        return (77 * red + 150 * green + 29 * blue) >> 8;
    }
};

struct ThresholdRule {
    int operator()(int red, int green, int blue) const {
        return 77 * red + 150 * green + 29 * blue > MonochromeThreshold ? 1 : 0;
    }
};

// An error-diffusion kernel: weights to the pixels ahead in the current row, then to the
// pixels from two behind to two ahead in each of the next rows, relative to the scan
// direction.
struct Kernel {
    int Divisor;
    int Rows; // rows below the current one that receive error
    int Ahead[2];
    int Below[2][5];
};

constexpr Kernel kFloydSteinberg{16, 1, {7, 0}, {{0, 3, 5, 1, 0}, {0, 0, 0, 0, 0}}};
constexpr Kernel kStucki{42, 2, {8, 4}, {{2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}}};

// Picture rows are visited from the top. Without diffusion every row runs left to right.
template <int Bpp, class Rule>
void MapNearest(const TDibRaster &picture, TDibRaster &out, Rule &rule) {
    for (int py = 0; py < picture.RowCount; ++py) {
        const int y = picture.RowCount - 1 - py;
        const uint8_t *src = picture.Row(y);
        uint8_t *dst = out.Row(y);
        for (int x = 0; x < picture.Width; ++x, src += Bpp)
            dst[x] = static_cast<uint8_t>(rule(src[2], src[1], src[0]));
    }
}

// Serpentine error diffusion from the top row. Errors are whole numbers scaled by the
// divisor, accumulated per channel in rows padded by two cells on each side; what lands
// in the padding is outside the picture and is never read, which drops it.
template <int Bpp, class Rule>
void Diffuse(const TDibRaster &picture, TDibRaster &out, Rule &rule, const ColorTable &palette,
             const Kernel &k) {
    const int width = picture.Width;
    const size_t rowCells = static_cast<size_t>(width + 4) * 3;
    std::vector<int> buffers(rowCells * 3, 0);
    int *rows[3] = {buffers.data(), buffers.data() + rowCells, buffers.data() + 2 * rowCells};
    const int half = k.Divisor / 2;

    for (int py = 0; py < picture.RowCount; ++py) {
        const int y = picture.RowCount - 1 - py;
        const uint8_t *src = picture.Row(y);
        uint8_t *dst = out.Row(y);
        const int dir = (py % 2 == 0) ? 1 : -1;
        int *cur = rows[0];
        const int xStart = dir > 0 ? 0 : width - 1;
        for (int i = 0, x = xStart; i < width; ++i, x += dir) {
            const uint8_t *p = src + static_cast<size_t>(x) * Bpp;
            int *e = cur + static_cast<size_t>(x + 2) * 3;
            // Division truncates toward zero, as the rounding of the accumulated error wants.
            const int red = std::clamp(p[2] + (e[0] + half) / k.Divisor, 0, 255);
            const int green = std::clamp(p[1] + (e[1] + half) / k.Divisor, 0, 255);
            const int blue = std::clamp(p[0] + (e[2] + half) / k.Divisor, 0, 255);
            const int index = rule(red, green, blue);
            dst[x] = static_cast<uint8_t>(index);
            const RgbQuad &chosen = palette[static_cast<size_t>(index)];
            const int err[3] = {red - chosen.Red, green - chosen.Green, blue - chosen.Blue};
            if (err[0] == 0 && err[1] == 0 && err[2] == 0)
                continue;
            for (int a = 0; a < 2; ++a) {
                const int w = k.Ahead[a];
                if (w == 0)
                    continue;
                int *t = e + (a + 1) * dir * 3;
                t[0] += w * err[0];
                t[1] += w * err[1];
                t[2] += w * err[2];
            }
            for (int r = 0; r < k.Rows; ++r) {
                int *below = rows[r + 1] + static_cast<size_t>(x + 2) * 3;
                for (int d = -2; d <= 2; ++d) {
                    const int w = k.Below[r][d + 2];
                    if (w == 0)
                        continue;
                    int *t = below + d * dir * 3;
                    t[0] += w * err[0];
                    t[1] += w * err[1];
                    t[2] += w * err[2];
                }
            }
        }
        // The finished row's buffer becomes the farthest row below, emptied.
        std::fill(cur, cur + rowCells, 0);
        rows[0] = rows[1];
        rows[1] = rows[2];
        rows[2] = cur;
    }
}

template <int Bpp, class Rule>
void Reduce(const TDibRaster &picture, TDibRaster &out, Rule rule, const ColorTable &palette,
            DitherKind dither) {
    switch (dither) {
    case DitherKind::Nearest:
        MapNearest<Bpp>(picture, out, rule);
        break;
    case DitherKind::FloydSteinberg:
        Diffuse<Bpp>(picture, out, rule, palette, kFloydSteinberg);
        break;
    case DitherKind::Stucki:
        Diffuse<Bpp>(picture, out, rule, palette, kStucki);
        break;
    }
}

template <int Bpp>
void ReduceWithMode(const TDibRaster &picture, TDibRaster &out, GifQuality mode,
                    const ColorTable &palette, DitherKind dither) {
    switch (mode) {
    case GifQuality::Netscape216:
        Reduce<Bpp>(picture, out, SixLevelRule{}, palette, dither);
        break;
    case GifQuality::Gray256:
        Reduce<Bpp>(picture, out, LuminanceRule{}, palette, dither);
        break;
    case GifQuality::Monochrome:
        Reduce<Bpp>(picture, out, ThresholdRule{}, palette, dither);
        break;
    default:
        Reduce<Bpp>(picture, out, NearestRule(palette), palette, dither);
        break;
    }
}

const ColorTable &PaletteOf(GifQuality mode) {
    switch (mode) {
    case GifQuality::Netscape216:
        return WebPalette();
    case GifQuality::Gray256:
        return GrayPalette256();
    case GifQuality::Windows20:
        return SystemPalette20();
    case GifQuality::WindowsGray4:
        return GrayPalette4();
    case GifQuality::Monochrome:
        return MonochromePalette();
    default:
        return HalftonePalette();
    }
}

} // namespace

IndexedPicture ReduceToPalette(const TDibRaster &picture, GifQuality mode, DitherKind dither) {
    if (picture.BitsPerPixel <= 8) {
        IndexedPicture out;
        out.Raster = picture;
        int highest = 0;
        for (int y = 0; y < picture.RowCount; ++y) {
            const uint8_t *row = picture.Row(y);
            for (int x = 0; x < picture.Width; ++x)
                highest = std::max<int>(highest, row[x]);
        }
        out.ColorCount = highest + 1;
        return out;
    }
    // Only a whole animation has a shared palette to learn; a lone picture learns its own.
    if (mode == GifQuality::BestQuality)
        return PaletteQuantizer(picture, 256);

    const ColorTable &palette = PaletteOf(mode);
    IndexedPicture out = MakeIndexed(picture, palette);
    if (picture.BitsPerPixel == 24)
        ReduceWithMode<3>(picture, out.Raster, mode, palette, dither);
    else
        ReduceWithMode<4>(picture, out.Raster, mode, palette, dither);
    return out;
}
