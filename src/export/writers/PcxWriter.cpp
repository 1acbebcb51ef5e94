#include "export/writers/PcxWriter.h"

#include <algorithm>

#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"
#include "export/writers/ByteBuffer.h"

namespace {

constexpr uint32_t DcxMagic = 987654321;
constexpr int DcxPageSlots = 1024; // the page table's fixed size, end marker included

} // namespace

std::vector<uint8_t> EncodePcx(const IndexedPicture &picture) {
    const TDibRaster &r = picture.Raster;
    if (r.Width > 0xFFFF || r.RowCount > 0xFFFF)
        throw WriteError("A PCX picture holds at most 65535 x 65535 pixels");
    // Scan lines hold an even number of bytes.
    const int bytesPerLine = (r.Width + 1) & ~1;
    ByteBuffer out;
    out.Bytes.reserve(128 + static_cast<size_t>(bytesPerLine) * r.RowCount + 769);
    out.U8(0x0A); // manufacturer
    out.U8(5);    // version 3.0 and later, with a 256-colour palette
    out.U8(1);    // run-length encoding
    out.U8(8);    // bits per pixel per plane
    out.U16(0);
    out.U16(0);
    out.U16(static_cast<uint32_t>(r.Width - 1));
    out.U16(static_cast<uint32_t>(r.RowCount - 1));
    out.U16(96);
    out.U16(96);
    out.Zeros(48); // the 16-colour header palette, unused at 8 bits
    out.U8(0);
    out.U8(1); // planes
    out.U16(static_cast<uint32_t>(bytesPerLine));
    out.U16(1); // colour palette
    out.U16(0);
    out.U16(0);
    out.Zeros(128 - out.Size());

    std::vector<uint8_t> line(static_cast<size_t>(bytesPerLine), 0);
    for (int y = r.RowCount - 1; y >= 0; --y) {
        std::copy_n(r.Row(y), r.Width, line.begin());
        // Runs stop at the end of each scan line; a byte with both top bits set always
        // goes through a count byte, or it would read as one.
        for (int x = 0; x < bytesPerLine;) {
            const uint8_t value = line[static_cast<size_t>(x)];
            int run = 1;
            while (x + run < bytesPerLine && run < 63 &&
                   line[static_cast<size_t>(x + run)] == value)
                ++run;
            if (run > 1 || value >= 0xC0)
                out.U8(0xC0 | run);
            out.U8(value);
            x += run;
        }
    }
    out.U8(0x0C);
    for (int i = 0; i < 256; ++i) {
        const RgbQuad c = i < picture.ColorCount ? r.Palette[static_cast<size_t>(i)] : RgbQuad{};
        out.U8(c.Red);
        out.U8(c.Green);
        out.U8(c.Blue);
    }
    return std::move(out.Bytes);
}

std::vector<uint8_t> EncodeDcx(const IndexedPicture &picture) {
    const std::vector<uint8_t> page = EncodePcx(picture);
    ByteBuffer out;
    out.Bytes.reserve(4 + 4 * DcxPageSlots + page.size());
    out.U32(DcxMagic);
    out.U32(4 + 4 * DcxPageSlots); // the one page follows the table
    out.Zeros(4 * (DcxPageSlots - 1));
    out.Append(page.data(), page.size());
    return std::move(out.Bytes);
}

void WritePcx(const IndexedPicture &picture, const std::string &path, ExistingFile existing) {
    WriteFileAtomically(path, EncodePcx(picture), existing);
}

void WriteDcx(const IndexedPicture &picture, const std::string &path, ExistingFile existing) {
    WriteFileAtomically(path, EncodeDcx(picture), existing);
}
