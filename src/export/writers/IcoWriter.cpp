/*
 * Makes a one-image icon file from a 24-bit picture. ResampleLinear scales the picture to the
 * icon's square with a separable tent filter built by TentTaps; EncodeIco then marks pixels of the
 * optional transparent colour in an AND mask, writes the icon directory, a bitmap header of
 * doubled height and the colour image, as 32-bit pixels with alpha or as 16 or 256 palette entries
 * from PaletteQuantizer, and ends with the mask.
 */
#include "export/writers/IcoWriter.h"

#include <algorithm>
#include <cmath>

#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"
#include "export/writers/ByteBuffer.h"
#include "imaging/ColorReduction.h"

namespace {

// First is the leftmost source pixel; Weights apply to it and the pixels after it in turn.
struct Tap {
    int First = 0;
    std::vector<float> Weights;
};

// For each target position, the source pixels under a tent of half-width `support` and
// their normalised weights.
std::vector<Tap> TentTaps(int source, int target) {
    const double scale = static_cast<double>(source) / target;
    // When shrinking, the tent widens to the scale so every source pixel counts; when enlarging it
    // stays one pixel wide, which is plain linear interpolation. Example, 640 to 32: scale 20,
    // target 0 centres on 9.5 and takes pixels 0 to 29, pixel 0 weighing 1 - 9.5/20 = 0.525 before
    // normalising.
    const double support = std::max(1.0, scale);
    std::vector<Tap> taps(static_cast<size_t>(target));
    for (int t = 0; t < target; ++t) {
        const double centre = (t + 0.5) * scale - 0.5;
        // Pixels exactly a support away would weigh zero, hence the open range.
        const int first = std::max(0, static_cast<int>(std::floor(centre - support)) + 1);
        const int last = std::min(source - 1, static_cast<int>(std::ceil(centre + support)) - 1);
        Tap &tap = taps[static_cast<size_t>(t)];
        double sum = 0;
        for (int s = first; s <= last; ++s) {
            const double w = std::max(0.0, 1.0 - std::abs(s - centre) / support);
            tap.Weights.push_back(static_cast<float>(w));
            sum += w;
        }
        if (tap.Weights.empty() || sum <= 0) {
            // Beyond the edges the nearest pixel stands in.
            tap.First = std::clamp(static_cast<int>(std::lround(centre)), 0, source - 1);
            tap.Weights.assign(1, 1.0f);
            continue;
        }
        tap.First = first;
        // Weights summing to 1 keep a flat colour unchanged.
        for (float &w : tap.Weights)
            w = static_cast<float>(w / sum);
    }
    return taps;
}

} // namespace

TDibRaster ResampleLinear(const TDibRaster &picture24, int width, int height) {
    const int sw = picture24.Width, sh = picture24.RowCount;
    const auto across = TentTaps(sw, width);
    const auto down = TentTaps(sh, height);
    // Horizontal pass into floats, one row per source row (top-down), then vertical.
    std::vector<float> middle(static_cast<size_t>(width) * 3 * sh);
    // Reading Row(sh - 1 - y) here and writing Row(height - 1 - y) below flips twice, so the
    // output keeps the source's orientation; middle holds width x 3 floats per source row.
    for (int y = 0; y < sh; ++y) {
        const uint8_t *src = picture24.Row(sh - 1 - y);
        float *dst = middle.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const Tap &tap = across[static_cast<size_t>(x)];
            float b = 0, g = 0, r = 0;
            for (size_t k = 0; k < tap.Weights.size(); ++k) {
                const uint8_t *p = src + 3 * (tap.First + static_cast<int>(k));
                b += tap.Weights[k] * p[0];
                g += tap.Weights[k] * p[1];
                r += tap.Weights[k] * p[2];
            }
            dst[3 * x] = b;
            dst[3 * x + 1] = g;
            dst[3 * x + 2] = r;
        }
    }
    TDibRaster out;
    out.Allocate(width, height, 24);
    for (int y = 0; y < height; ++y) {
        const Tap &tap = down[static_cast<size_t>(y)];
        uint8_t *dst = out.Row(height - 1 - y);
        for (int c = 0; c < width * 3; ++c) {
            float v = 0;
            for (size_t k = 0; k < tap.Weights.size(); ++k)
                v += tap.Weights[k] *
                     middle[static_cast<size_t>(tap.First + static_cast<int>(k)) * width * 3 + c];
            // Rounded and clamped, since float sums may stray just outside 0 to 255.
            dst[c] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
    }
    return out;
}

std::vector<uint8_t> EncodeIco(const TDibRaster &picture24, int size, int bitCount,
                               std::optional<RgbQuad> transparent) {
    if (size != 16 && size != 32 && size != 64)
        throw WriteError("An icon is 16, 32 or 64 pixels square");
    if (bitCount != 4 && bitCount != 8 && bitCount != 32)
        throw WriteError("An icon has 4, 8 or 32 bits per pixel");
    TDibRaster icon = ResampleLinear(picture24, size, size);

    // AND mask: one bit per pixel, rows padded to 32 bits, set where the pixel is clear.
    const size_t maskStride = static_cast<size_t>(DibRowStride(size, 1));
    std::vector<uint8_t> mask(maskStride * size, 0);
    // clear follows the raster's row order, as the mask does, and later sets the 32-bit alpha.
    std::vector<bool> clear(static_cast<size_t>(size) * size, false);
    if (transparent) {
        for (int y = 0; y < size; ++y) {
            uint8_t *p = icon.Row(y);
            for (int x = 0; x < size; ++x, p += 3) {
                // Only exact matches after resampling turn clear; edge pixels blended with other
                // colours stay opaque.
                if (p[0] != transparent->Blue || p[1] != transparent->Green ||
                    p[2] != transparent->Red)
                    continue;
                clear[static_cast<size_t>(y) * size + x] = true;
                mask[static_cast<size_t>(y) * maskStride + x / 8] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
                // Where the mask shows the background, a black image leaves it unchanged.
                if (bitCount != 32)
                    p[0] = p[1] = p[2] = 0;
            }
        }
    }

    const int paletteEntries = bitCount == 32 ? 0 : 1 << bitCount;
    const size_t xorStride =
        static_cast<size_t>(DibRowStride(size, static_cast<uint16_t>(bitCount)));
    // Example, 32 pixels at 8 bits: stride 32, mask stride 4, so 40 + 1024 + 36 x 32 = 2216 bytes.
    const uint32_t imageBytes =
        static_cast<uint32_t>(40 + 4 * paletteEntries + (xorStride + maskStride) * size);
    ByteBuffer out;
    // Icon directory: reserved zero, type and count; then its one 16-byte entry, so the image data
    // starts at 6 + 16 = 22.
    out.U16(0);
    out.U16(1); // icon
    out.U16(1); // one image
    out.U8(static_cast<uint32_t>(size));
    out.U8(static_cast<uint32_t>(size));
    // The colour count byte is 16 for 4 bits; 0 stands for 256 or more.
    out.U8(bitCount == 4 ? 16 : 0);
    out.U8(0);
    out.U16(1);
    out.U16(static_cast<uint32_t>(bitCount));
    out.U32(imageBytes);
    out.U32(22);
    // The image's header counts the mask as a second half of the height.
    out.U32(40);
    out.U32(static_cast<uint32_t>(size));
    out.U32(static_cast<uint32_t>(size * 2));
    out.U16(1);
    out.U16(static_cast<uint32_t>(bitCount));
    // No compression, the colour and mask bytes, then resolution and colour counts left zero.
    out.U32(0);
    out.U32(static_cast<uint32_t>((xorStride + maskStride) * size));
    out.U32(0);
    out.U32(0);
    out.U32(0);
    out.U32(0);

    if (bitCount == 32) {
        for (int y = 0; y < size; ++y) {
            const uint8_t *p = icon.Row(y);
            for (int x = 0; x < size; ++x, p += 3) {
                out.Append(p, 3);
                // Alpha is 0 where the pixel matched the transparent colour and 255 elsewhere; the
                // colour itself is kept.
                out.U8(clear[static_cast<size_t>(y) * size + x] ? 0 : 255);
            }
        }
    } else {
        const IndexedPicture indexed = PaletteQuantizer(icon, paletteEntries);
        for (int i = 0; i < paletteEntries; ++i) {
            // Unused palette entries are black.
            const RgbQuad c =
                i < indexed.ColorCount ? indexed.Raster.Palette[static_cast<size_t>(i)] : RgbQuad{};
            out.U8(c.Blue);
            out.U8(c.Green);
            out.U8(c.Red);
            out.U8(0);
        }
        const int perByte = 8 / bitCount;
        std::vector<uint8_t> row(xorStride);
        for (int y = 0; y < size; ++y) {
            std::fill(row.begin(), row.end(), 0);
            const uint8_t *src = indexed.Raster.Row(y);
            for (int x = 0; x < size; ++x) {
                const int shift = bitCount * (perByte - 1 - x % perByte);
                row[static_cast<size_t>(x / perByte)] |=
                    static_cast<uint8_t>((src[x] & (paletteEntries - 1)) << shift);
            }
            out.Append(row.data(), row.size());
        }
    }
    // The AND mask follows the colour image, its rows in the same order.
    out.Append(mask.data(), mask.size());
    return std::move(out.Bytes);
}

void WriteIco(const TDibRaster &picture24, int size, int bitCount,
              std::optional<RgbQuad> transparent, const std::string &path, ExistingFile existing) {
    WriteFileAtomically(path, EncodeIco(picture24, size, bitCount, transparent), existing);
}
