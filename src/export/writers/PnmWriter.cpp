/*
 * Encodes a raster as binary PPM (P6), PGM (P5) or PBM (P4): a text header, then packed rows
 * top-down with no padding. PPM and PGM come from a 24-bit raster, and PBM comes from an indexed
 * two-colour picture whose darker entry becomes black.
 */
#include "export/writers/PnmWriter.h"

#include <string>

#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"
#include "export/writers/ByteBuffer.h"

namespace {

int Luminance(const RgbQuad &c) {
    // The weights add to 256, so white 255, 255, 255 gives 255 * 256 / 256 = 255, and every result
    // stays within 0..255.
    return (77 * c.Red + 150 * c.Green + 29 * c.Blue) / 256;
}

// A header looks like "P6\n640 480\n255\n"; PBM omits the maximum-value line.
void WriteHeader(ByteBuffer &out, const char *magic, int width, int height, bool withMax) {
    std::string header = magic;
    header += '\n';
    header += std::to_string(width);
    header += ' ';
    header += std::to_string(height);
    header += withMax ? "\n255\n" : "\n";
    out.Text(header);
}

} // namespace

std::vector<uint8_t> EncodePnm(const TDibRaster &picture24, PnmKind kind) {
    if (kind == PnmKind::Bitmap)
        throw WriteError("A portable bitmap is made from a two-colour picture");
    const int width = picture24.Width;
    const bool grey = kind == PnmKind::Greymap;
    ByteBuffer out;
    WriteHeader(out, grey ? "P5" : "P6", width, picture24.RowCount, true);
    const size_t start = out.Size();
    const size_t rowBytes = static_cast<size_t>(width) * (grey ? 1 : 3);
    out.Bytes.resize(start + rowBytes * picture24.RowCount);
    uint8_t *dst = out.Bytes.data() + start;
    for (int y = picture24.RowCount - 1; y >= 0; --y, dst += rowBytes) {
        // Stored rows run bottom-up with pixels in blue, green, red order. Output goes top-down,
        // as red, green, blue or as one luminance byte.
        const uint8_t *src = picture24.Row(y);
        for (int x = 0; x < width; ++x, src += 3) {
            if (grey) {
                dst[x] = static_cast<uint8_t>((77 * src[2] + 150 * src[1] + 29 * src[0]) / 256);
            } else {
                dst[3 * x] = src[2];
                dst[3 * x + 1] = src[1];
                dst[3 * x + 2] = src[0];
            }
        }
    }
    return std::move(out.Bytes);
}

std::vector<uint8_t> EncodePbm(const IndexedPicture &twoColours) {
    const TDibRaster &r = twoColours.Raster;
    const auto &pal = r.Palette;
    // black[i] is 1 when index i prints black, because PBM sets a bit for black.
    uint8_t black[2];
    if (twoColours.ColorCount >= 2) {
        // The darker entry becomes black, with index 0 winning a tie. With one colour, both slots
        // follow whether it is darker than 128.
        const bool firstDarker = Luminance(pal[0]) <= Luminance(pal[1]);
        black[0] = firstDarker ? 1 : 0;
        black[1] = firstDarker ? 0 : 1;
    } else {
        black[0] = black[1] = Luminance(pal[0]) < 128 ? 1 : 0;
    }
    ByteBuffer out;
    WriteHeader(out, "P4", r.Width, r.RowCount, false);
    const size_t rowBytes = static_cast<size_t>((r.Width + 7) / 8);
    const size_t start = out.Size();
    out.Bytes.resize(start + rowBytes * r.RowCount, 0);
    uint8_t *dst = out.Bytes.data() + start;
    for (int y = r.RowCount - 1; y >= 0; --y, dst += rowBytes) {
        // Only the index's low bit selects the slot. Bits pack most significant first into the
        // zeroed rows, so width 10 uses 2 bytes and x = 9 sets 0x40 in the second byte.
        const uint8_t *src = r.Row(y);
        for (int x = 0; x < r.Width; ++x)
            if (black[src[x] & 1])
                dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return std::move(out.Bytes);
}

void WritePnm(const TDibRaster &picture24, PnmKind kind, const std::string &path,
              ExistingFile existing) {
    WriteFileAtomically(path, EncodePnm(picture24, kind), existing);
}

void WritePbm(const IndexedPicture &twoColours, const std::string &path, ExistingFile existing) {
    WriteFileAtomically(path, EncodePbm(twoColours), existing);
}
