/*
 * Turns a 24-bit raster or an indexed picture into the bytes of an uncompressed bitmap and hands
 * them to WriteFileAtomically. Both encoders call WriteHeaders for the 14-byte file header and the
 * 12-byte OS/2 or 40-byte Windows header, with offsets and sizes worked out from the palette
 * length and the row stride. Pixel rows follow in the raster's own row order, each zero-padded to
 * its stride; palette pictures are packed several pixels to a byte first.
 */
#include "export/writers/BmpWriter.h"

#include <algorithm>
#include <cstring>

#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"
#include "export/writers/ByteBuffer.h"

namespace {

constexpr uint32_t FileHeaderSize = 14;
// 3780 is 96 dots per inch given per metre: 96 / 0.0254 = 3779.5, rounded.
constexpr uint32_t PixelsPerMetre = 3780; // 96 dots per inch

void WriteHeaders(ByteBuffer &out, int width, int height, int bitsPerPixel, int paletteEntries,
                  BitmapLayout layout, uint32_t imageSize) {
    const bool os2 = layout == BitmapLayout::Os2;
    const uint32_t infoSize = os2 ? 12 : 40;
    const uint32_t paletteSize = static_cast<uint32_t>(paletteEntries) * (os2 ? 3 : 4);
    // Pixels start right after headers and palette: a Windows 8-bit file with 256 entries starts
    // them at 14 + 40 + 1024 = 1078, a 24-bit one at 14 + 40 = 54.
    const uint32_t offset = FileHeaderSize + infoSize + paletteSize;
    out.Text("BM");
    out.U32(offset + imageSize);
    out.U32(0);
    out.U32(offset);
    out.U32(infoSize);
    if (os2) {
        // The core header stores each side in 16 bits, so a larger side is refused rather than cut
        // short.
        if (width > 0xFFFF || height > 0xFFFF)
            throw WriteError("An OS/2 bitmap holds at most 65535 x 65535 pixels");
        out.U16(static_cast<uint32_t>(width));
        out.U16(static_cast<uint32_t>(height));
        out.U16(1);
        out.U16(static_cast<uint32_t>(bitsPerPixel));
        return;
    }
    out.U32(static_cast<uint32_t>(width));
    out.U32(static_cast<uint32_t>(height)); // positive: bottom-up rows
    out.U16(1);
    out.U16(static_cast<uint32_t>(bitsPerPixel));
    out.U32(0); // no compression
    out.U32(imageSize);
    out.U32(PixelsPerMetre);
    out.U32(PixelsPerMetre);
    out.U32(static_cast<uint32_t>(paletteEntries));
    out.U32(0);
}

} // namespace

std::vector<uint8_t> EncodeBmp(const TDibRaster &picture24, BitmapLayout layout) {
    const int width = picture24.Width;
    const int height = picture24.RowCount;
    const size_t stride = static_cast<size_t>(DibRowStride(width, 24));
    ByteBuffer out;
    // 60 covers the 54-byte Windows headers or the 26-byte OS/2 ones.
    out.Bytes.reserve(60 + stride * static_cast<size_t>(height));
    WriteHeaders(out, width, height, 24, 0, layout, static_cast<uint32_t>(stride * height));
    for (int y = 0; y < height; ++y) {
        out.Append(picture24.Row(y), static_cast<size_t>(width) * 3);
        out.Zeros(stride - static_cast<size_t>(width) * 3);
    }
    return std::move(out.Bytes);
}

std::vector<uint8_t> EncodeBmp(const IndexedPicture &picture, int bitsPerPixel,
                               BitmapLayout layout) {
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8)
        throw WriteError("A palette bitmap has 1, 4 or 8 bits per pixel");
    const TDibRaster &r = picture.Raster;
    const int width = r.Width;
    const int height = r.RowCount;
    // The OS/2 header has no count of colours used: its palette is always full.
    const int entries = layout == BitmapLayout::Os2
                            ? 1 << bitsPerPixel
                            : std::clamp(picture.ColorCount, 1, 1 << bitsPerPixel);
    const size_t stride = static_cast<size_t>(DibRowStride(width, bitsPerPixel));
    ByteBuffer out;
    WriteHeaders(out, width, height, bitsPerPixel, entries, layout,
                 static_cast<uint32_t>(stride * height));
    for (int i = 0; i < entries; ++i) {
        // Entries past the picture's colours are black: a 5-colour picture at 4 bits on OS/2 gets
        // 16 entries, 11 of them zero.
        const RgbQuad c = i < picture.ColorCount ? r.Palette[static_cast<size_t>(i)] : RgbQuad{};
        out.U8(c.Blue);
        out.U8(c.Green);
        out.U8(c.Red);
        if (layout == BitmapLayout::Windows)
            out.U8(0);
    }
    const int perByte = 8 / bitsPerPixel;
    std::vector<uint8_t> row(stride);
    for (int y = 0; y < height; ++y) {
        // Cleared for every row because pixels are ORed in.
        std::fill(row.begin(), row.end(), 0);
        const uint8_t *src = r.Row(y);
        // The leftmost pixel sits in the highest bits of its byte.
        for (int x = 0; x < width; ++x) {
            // At 4 bits perByte is 2, so x = 0 shifts by 4 and x = 1 by 0; at 1 bit x = 0 lands in
            // bit 7. Masking the index keeps a larger value from spilling into its neighbours.
            const int shift = bitsPerPixel * (perByte - 1 - x % perByte);
            row[static_cast<size_t>(x / perByte)] |=
                static_cast<uint8_t>((src[x] & ((1 << bitsPerPixel) - 1)) << shift);
        }
        out.Append(row.data(), row.size());
    }
    return std::move(out.Bytes);
}

void WriteBmp(const TDibRaster &picture24, BitmapLayout layout, const std::string &path,
              ExistingFile existing) {
    WriteFileAtomically(path, EncodeBmp(picture24, layout), existing);
}

void WriteBmp(const IndexedPicture &picture, int bitsPerPixel, BitmapLayout layout,
              const std::string &path, ExistingFile existing) {
    WriteFileAtomically(path, EncodeBmp(picture, bitsPerPixel, layout), existing);
}
