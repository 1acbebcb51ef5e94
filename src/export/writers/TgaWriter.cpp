#include "export/writers/TgaWriter.h"

#include <algorithm>
#include <cstring>

#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"
#include "export/writers/ByteBuffer.h"

namespace {

// Image types of the format.
constexpr uint8_t ColorMapped = 1, TrueColor = 2, ColorMappedRle = 9, TrueColorRle = 10;
// Image descriptor bit 5: rows are stored from the top. Readers disagree about the
// bottom-up order, never about this one.
constexpr uint8_t TopLeftOrigin = 0x20;

void WriteHeader(ByteBuffer &out, const TDibRaster &r, uint8_t imageType, int mapLength,
                 uint8_t pixelDepth) {
    if (r.Width > 0xFFFF || r.RowCount > 0xFFFF)
        throw WriteError("A Targa picture holds at most 65535 x 65535 pixels");
    out.U8(0); // no image identification field
    out.U8(mapLength > 0 ? 1 : 0);
    out.U8(imageType);
    out.U16(0); // first map entry
    out.U16(static_cast<uint32_t>(mapLength));
    out.U8(mapLength > 0 ? 24 : 0);
    out.U16(0); // x origin
    out.U16(0); // y origin
    out.U16(static_cast<uint32_t>(r.Width));
    out.U16(static_cast<uint32_t>(r.RowCount));
    out.U8(pixelDepth);
    out.U8(TopLeftOrigin);
}

// Encodes one row of pixels of `size` bytes each. Packets never run past the end of a
// row, as the format asks, and hold at most 128 pixels.
void EncodeRunLengthRow(ByteBuffer &out, const uint8_t *row, int width, int size) {
    auto same = [&](int a, int b) {
        return std::memcmp(row + a * size, row + b * size, static_cast<size_t>(size)) == 0;
    };
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < 128 && same(x, x + run))
            ++run;
        if (run >= 2) {
            out.U8(0x80 | (run - 1));
            out.Append(row + x * size, static_cast<size_t>(size));
            x += run;
            continue;
        }
        // A raw packet lasts until two equal pixels start a run worth its own packet.
        int raw = 1;
        while (x + raw < width && raw < 128 && !(x + raw + 1 < width && same(x + raw, x + raw + 1)))
            ++raw;
        out.U8(raw - 1);
        out.Append(row + x * size, static_cast<size_t>(raw * size));
        x += raw;
    }
}

void WritePixels(ByteBuffer &out, const TDibRaster &r, int size, bool runLength) {
    const size_t rowBytes = static_cast<size_t>(r.Width) * size;
    for (int y = r.RowCount - 1; y >= 0; --y) {
        if (runLength)
            EncodeRunLengthRow(out, r.Row(y), r.Width, size);
        else
            out.Append(r.Row(y), rowBytes);
    }
}

void WriteFooter(ByteBuffer &out) {
    out.U32(0); // no extension area
    out.U32(0); // no developer directory
    out.Text("TRUEVISION-XFILE.");
    out.U8(0);
}

} // namespace

std::vector<uint8_t> EncodeTga(const TDibRaster &picture24, bool runLength) {
    ByteBuffer out;
    out.Bytes.reserve(44 + static_cast<size_t>(picture24.Width) * picture24.RowCount * 3);
    WriteHeader(out, picture24, runLength ? TrueColorRle : TrueColor, 0, 24);
    WritePixels(out, picture24, 3, runLength);
    WriteFooter(out);
    return std::move(out.Bytes);
}

std::vector<uint8_t> EncodeTga(const IndexedPicture &picture, bool runLength) {
    const int entries = std::clamp(picture.ColorCount, 1, 256);
    ByteBuffer out;
    WriteHeader(out, picture.Raster, runLength ? ColorMappedRle : ColorMapped, entries, 8);
    for (int i = 0; i < entries; ++i) {
        const RgbQuad &c = picture.Raster.Palette[static_cast<size_t>(i)];
        out.U8(c.Blue);
        out.U8(c.Green);
        out.U8(c.Red);
    }
    WritePixels(out, picture.Raster, 1, runLength);
    WriteFooter(out);
    return std::move(out.Bytes);
}

void WriteTga(const TDibRaster &picture24, bool runLength, const std::string &path,
              ExistingFile existing) {
    WriteFileAtomically(path, EncodeTga(picture24, runLength), existing);
}

void WriteTga(const IndexedPicture &picture, bool runLength, const std::string &path,
              ExistingFile existing) {
    WriteFileAtomically(path, EncodeTga(picture, runLength), existing);
}
