/*
 * Implements the raster's storage: row strides, zeroed pixel allocation with a table of row
 * pointers, deep copies, blits with depth conversion and palette gradients. Rows holds raw
 * pointers into Pixels, so every step that gives Pixels a new buffer or a new geometry must be
 * followed by RebuildRows. Allocate sets the geometry and header fields that BlitTo and
 * CopyFromBitmap then rely on. BlitTo turns picture rows, counted from the top, into stored rows,
 * counted from the bottom.
 */
#include "imaging/DibRaster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

// 32-bit rows are never padded. Other depths round the bit count up to whole 32-bit words: width 3
// at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes, and width 5 at 8 bits gives 8 bytes.
int32_t DibRowStride(int32_t width, uint16_t bitsPerPixel) {
    if (bitsPerPixel == 32)
        return width * 4;
    return static_cast<int32_t>((static_cast<int64_t>(width) * bitsPerPixel + 31) / 32 * 4);
}

namespace {

// An empty pixel buffer with room for `size` bytes. A large one asks for huge pages: a
// fresh 1080p frame would otherwise cost some 1500 page faults on first touch, and a
// strip of animation frames tens of thousands, which can take longer than the work done
// on the pixels.
std::vector<uint8_t> FreshPixels(size_t size) {
    std::vector<uint8_t> pixels;
    pixels.reserve(size);
#ifdef MADV_HUGEPAGE
    // reserve does not touch the memory, so the advice takes effect before assign first writes it.
    // Only whole 2 MiB pages inside the buffer are advised: the start is rounded up and the end
    // rounded down, and the range must hold at least two pages.
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<uintptr_t>(pixels.data());
    const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (begin + size) & ~(kHugePage - 1);
    if (end > first && end - first >= 2 * kHugePage)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE); // advice only
#endif
    return pixels;
}

} // namespace

// Rows is left out of the initialiser list, so it starts empty, and RebuildRows points it at this
// raster's own buffer rather than at the other raster's.
TDibRaster::TDibRaster(const TDibRaster &other)
    : Width(other.Width), Height(other.Height), RowCount(other.RowCount),
      BitsPerPixel(other.BitsPerPixel), RowStride(other.RowStride), RowPadding(other.RowPadding),
      ImageSize(other.ImageSize), Header(other.Header), Palette(other.Palette),
      UseSection(other.UseSection), Pixels(FreshPixels(other.Pixels.size())),
      Surface(other.Surface) {
    Pixels.assign(other.Pixels.begin(), other.Pixels.end());
    RebuildRows();
}

// Builds the complete copy first, so if the copy throws (for example on allocation), *this is left
// unchanged.
TDibRaster &TDibRaster::operator=(const TDibRaster &other) {
    if (this != &other) {
        TDibRaster copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Moving a vector keeps its buffer, so the row table stays valid.
TDibRaster::TDibRaster(TDibRaster &&other) noexcept = default;
TDibRaster &TDibRaster::operator=(TDibRaster &&other) noexcept = default;

void TDibRaster::RebuildRows() {
    Rows.resize(static_cast<size_t>(RowCount));
    for (int32_t i = 0; i < RowCount; ++i)
        Rows[static_cast<size_t>(i)] = Pixels.data() + static_cast<size_t>(i) * RowStride;
}

void TDibRaster::Allocate(int32_t width, int32_t height, uint16_t bitsPerPixel) {
    if (bitsPerPixel == 0)
        bitsPerPixel = DisplayBitsPerPixel;
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        throw std::invalid_argument("TDibRaster supports 8, 24 and 32 bits per pixel");
    if (width < 0)
        throw std::invalid_argument("TDibRaster width must not be negative");
    // The header records the image size in 32 bits; a larger raster cannot be described.
    if (static_cast<int64_t>(DibRowStride(width, bitsPerPixel)) * std::abs(int64_t{height}) >
        int64_t{UINT32_MAX})
        throw std::length_error("TDibRaster of " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels is too large");
    // The size checks above still run, so even a call that keeps the pixels can throw. The early
    // return happens only once a surface exists.
    if (Surface && UseSection && width == Width && height == Height && bitsPerPixel == BitsPerPixel)
        return;

    Width = width;
    Height = height;
    RowCount = std::abs(height);
    BitsPerPixel = bitsPerPixel;
    RowStride = DibRowStride(width, bitsPerPixel);
    // For width 3 at 24 bits this gives 12 - 9 = 3 padding bytes per row.
    RowPadding = RowStride - width * (bitsPerPixel / 8);
    ImageSize = static_cast<uint32_t>(static_cast<int64_t>(RowCount) * RowStride);
    Header.Width = width;
    Header.Height = height;
    Header.BitCount = bitsPerPixel;
    Header.SizeImage = ImageSize;

    // An existing buffer is reused when its capacity is large enough. assign then zeroes every
    // byte, padding included.
    if (Pixels.capacity() < ImageSize)
        Pixels = FreshPixels(ImageSize);
    Pixels.assign(ImageSize, 0);
    Surface = UseSection;
    RebuildRows();
}

void TDibRaster::CopyFromBitmap(const TDibRaster &frameBitmap) {
    if (&frameBitmap == this)
        return;
    Allocate(frameBitmap.Width, frameBitmap.Height, frameBitmap.BitsPerPixel);
    // Allocate may have kept the old pixels; this copy overwrites all ImageSize bytes anyway.
    std::memcpy(Pixels.data(), frameBitmap.Pixels.data(), ImageSize);
    if (BitsPerPixel <= 8)
        Palette = frameBitmap.Palette;
}

namespace {

RgbQuad SourcePixel(const TDibRaster &r, const uint8_t *row, int x) {
    switch (r.BitsPerPixel) {
    case 8:
        return r.Palette[row[x]];
    case 24:
        // At 24 bits there is no fourth byte, so the reserved field is 0.
        return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    default:
        return {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    }
}

// Uses the summed absolute channel differences. Because the comparison is strict, ties go to the
// lowest index.
uint8_t NearestPaletteIndex(const std::array<RgbQuad, 256> &palette, RgbQuad c) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const RgbQuad &p = palette[static_cast<size_t>(i)];
        const int d =
            std::abs(p.Red - c.Red) + std::abs(p.Green - c.Green) + std::abs(p.Blue - c.Blue);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

} // namespace

void TDibRaster::BlitTo(TDibRaster &target, int x, int y) const {
    // Picture coordinates run from the top; stored rows from the bottom.
    const int firstColumn = std::max(0, -x);
    const int lastColumn = std::min(Width, target.Width - x);
    if (firstColumn >= lastColumn)
        return;
    for (int py = 0; py < RowCount; ++py) {
        const int ty = py + y;
        if (ty < 0 || ty >= target.RowCount)
            continue;
        const uint8_t *src = Row(RowCount - 1 - py);
        uint8_t *dst = target.Row(target.RowCount - 1 - ty);
        // Raw bytes may be copied only when both depths agree and, at 8 bits, both palettes agree;
        // otherwise each pixel is converted.
        if (BitsPerPixel == target.BitsPerPixel &&
            (BitsPerPixel != 8 || Palette == target.Palette)) {
            const int bpp = BytesPerPixel();
            std::memcpy(dst + static_cast<size_t>(x + firstColumn) * bpp,
                        src + static_cast<size_t>(firstColumn) * bpp,
                        static_cast<size_t>(lastColumn - firstColumn) * bpp);
            continue;
        }
        for (int sx = firstColumn; sx < lastColumn; ++sx) {
            const RgbQuad c = SourcePixel(*this, src, sx);
            const int tx = sx + x;
            switch (target.BitsPerPixel) {
            case 8:
                dst[tx] = NearestPaletteIndex(target.Palette, c);
                break;
            case 24:
                dst[3 * tx] = c.Blue;
                dst[3 * tx + 1] = c.Green;
                dst[3 * tx + 2] = c.Red;
                break;
            default:
                dst[4 * tx] = c.Blue;
                dst[4 * tx + 1] = c.Green;
                dst[4 * tx + 2] = c.Red;
                // A pixel converted to 32 bits gets a fourth byte of 0.
                dst[4 * tx + 3] = 0;
                break;
            }
        }
    }
}

void TDibRaster::FillPaletteRamp(int first, int last, std::span<const RgbQuad> stops) {
    const int n = last - first;
    const int s = static_cast<int>(stops.size());
    if (n <= 0 || s == 0 || first < 0 || last > 255)
        return;
    // Worked example, black-to-white over 0..255: n = 255 and step = 65536 / 255 = 257. Entry k
    // has pos = 257k and stays in stop interval 0. The mix gives 257k * 255 / 65536 = 65535k /
    // 65536, which is k - 1 for k = 1..254; entry 0 snaps to black.
    const int step = ((s - 1) * 65536) / n;
    int pos = 0;
    RgbQuad upper = stops[0];
    for (int entry = first; entry < last; ++entry) {
        const int index = pos / 65536;
        const RgbQuad lower = stops[static_cast<size_t>(index)];
        upper = index + 1 < s ? stops[static_cast<size_t>(index + 1)] : lower;
        const int wLower = 65536 - (pos % 65536);
        const int wUpper = pos % 65536;
        RgbQuad &out = Palette[static_cast<size_t>(entry)];
        // Snaps to the upper stop when pos lies within half a step below it. The next branch snaps
        // to the lower stop when pos lies within half a step above it.
        if (wLower < step - wLower) {
            out = upper;
        } else if (wUpper < step - wUpper) {
            out = lower;
        } else {
            auto mix = [&](uint8_t a, uint8_t b) {
                return static_cast<uint8_t>(
                    (static_cast<int64_t>(wLower) * a + static_cast<int64_t>(wUpper) * b) / 65536);
            };
            out.Blue = mix(lower.Blue, upper.Blue);
            out.Green = mix(lower.Green, upper.Green);
            out.Red = mix(lower.Red, upper.Red);
            out.Reserved = 0;
        }
        pos += step;
    }
    // Entry `last` is never reached by the loop. It takes the last upper stop, which is white in
    // the ramp above.
    Palette[static_cast<size_t>(last)] = upper;
}
