/*
 * Builds the EXIF payload from three lists of entries, for IFD0, the EXIF sub-directory and the
 * GPS sub-directory, each entry holding tag, type, count and little-endian value bytes.
 * BuildExifBlock fills the lists, sizes them with DirectorySize to fix where each sub-directory
 * starts, adds the pointer entries to IFD0, and only then has WriteDirectory lay out each
 * directory with its longer values after it.
 */
#include "export/writers/ExifBlock.h"

#include <algorithm>
#include <cmath>

#include "export/writers/ByteBuffer.h"

namespace {

enum FieldType : uint16_t { Byte = 1, Ascii = 2, Long = 4, Rational = 5, Undefined = 7 };

// Count is the number of values of Type, not of bytes: one Rational pair takes 8 bytes but counts
// 1.
struct Entry {
    uint16_t Tag;
    uint16_t Type;
    uint32_t Count;
    std::vector<uint8_t> Value; // little-endian, as stored
};

// The count includes the terminating zero, so "N" is 2 bytes and fits inside the entry.
Entry TextEntry(uint16_t tag, const std::string &text) {
    std::vector<uint8_t> value(text.begin(), text.end());
    value.push_back(0);
    return {tag, Ascii, static_cast<uint32_t>(value.size()), std::move(value)};
}

Entry LongEntry(uint16_t tag, uint32_t v) {
    ByteBuffer b;
    b.U32(v);
    return {tag, Long, 1, std::move(b.Bytes)};
}

Entry BytesEntry(uint16_t tag, uint16_t type, std::vector<uint8_t> bytes) {
    const auto count = static_cast<uint32_t>(bytes.size());
    return {tag, type, count, std::move(bytes)};
}

Entry RationalEntry(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>> &values) {
    ByteBuffer b;
    for (const auto &[numerator, denominator] : values) {
        b.U32(numerator);
        b.U32(denominator);
    }
    return {tag, Rational, static_cast<uint32_t>(values.size()), std::move(b.Bytes)};
}

// Values longer than four bytes live after the directory, each on a word boundary.
uint32_t DirectorySize(const std::vector<Entry> &entries) {
    // Example: three entries, one a 21-byte text, take 2 + 36 + 4 + 22 = 64 bytes, the text padded
    // to 22. WriteDirectory must lay values out the same way for the offsets to hold.
    uint32_t size = 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    for (const Entry &e : entries)
        if (e.Value.size() > 4)
            size += static_cast<uint32_t>((e.Value.size() + 1) & ~size_t{1});
    return size;
}

// Writes a directory that starts `offset` bytes into the TIFF structure.
void WriteDirectory(ByteBuffer &out, uint32_t offset, const std::vector<Entry> &entries) {
    out.U16(static_cast<uint32_t>(entries.size()));
    // Longer values start right after the 4-byte next-directory field; values of up to four bytes
    // sit in the entry itself, left-aligned and zero-padded.
    uint32_t dataOffset = offset + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    ByteBuffer data;
    for (const Entry &e : entries) {
        out.U16(e.Tag);
        out.U16(e.Type);
        out.U32(e.Count);
        if (e.Value.size() <= 4) {
            out.Append(e.Value.data(), e.Value.size());
            out.Zeros(4 - e.Value.size());
        } else {
            out.U32(dataOffset + static_cast<uint32_t>(data.Size()));
            data.Append(e.Value.data(), e.Value.size());
            if (data.Size() % 2)
                data.U8(0);
        }
    }
    out.U32(0); // no further directory
    out.Append(data.Bytes.data(), data.Size());
}

// Degrees, minutes and seconds (to a ten-thousandth) of an angle's size.
std::vector<std::pair<uint32_t, uint32_t>> DegreesMinutesSeconds(double angle) {
    // One degree is 3600 seconds, or 36,000,000 ten-thousandths. Rounding the whole angle first
    // keeps seconds below 60: 51.5 gives 1,854,000,000, that is 51 degrees, 30 minutes and 0/10000
    // seconds.
    const auto tenThousandths = static_cast<uint64_t>(std::llround(std::abs(angle) * 36000000.0));
    return {{static_cast<uint32_t>(tenThousandths / 36000000), 1},
            {static_cast<uint32_t>(tenThousandths / 600000 % 60), 1},
            {static_cast<uint32_t>(tenThousandths % 600000), 10000}};
}

std::vector<Entry> GpsDirectory(const GeoPosition &p) {
    std::vector<Entry> gps;
    gps.push_back(BytesEntry(0, Byte, {2, 3, 0, 0})); // GPSVersionID
    gps.push_back(TextEntry(1, p.Latitude < 0 ? "S" : "N"));
    gps.push_back(RationalEntry(2, DegreesMinutesSeconds(p.Latitude)));
    gps.push_back(TextEntry(3, p.Longitude < 0 ? "W" : "E"));
    gps.push_back(RationalEntry(4, DegreesMinutesSeconds(p.Longitude)));
    if (p.Altitude) {
        // Reference 1 means below sea level; the size is kept in thousandths of a metre.
        gps.push_back(BytesEntry(5, Byte, {static_cast<uint8_t>(*p.Altitude < 0 ? 1 : 0)}));
        gps.push_back(RationalEntry(
            6, {{static_cast<uint32_t>(std::llround(std::abs(*p.Altitude) * 1000.0)), 1000}}));
    }
    return gps;
}

} // namespace

std::vector<uint8_t> BuildExifBlock(const ExifFields &exif, const PictureProvenance &provenance) {
    std::vector<Entry> ifd0, exifIfd, gps;
    if (provenance.Present())
        ifd0.push_back(TextEntry(270, ProvenanceDescription(provenance)));
    for (const auto &[tag, text] : {std::pair<uint16_t, const std::string *>{271, &exif.Make},
                                    {272, &exif.Model},
                                    {305, &exif.Software}})
        if (!text->empty())
            ifd0.push_back(TextEntry(tag, *text));
    if (provenance.Present()) {
        if (const auto taken = PictureTakenUs(provenance)) {
            // ExifVersion as four ASCII digits of type Undefined, held in the entry itself.
            exifIfd.push_back(BytesEntry(0x9000, Undefined, {'0', '2', '3', '2'}));
            exifIfd.push_back(TextEntry(0x9003, ExifDateTime(*taken))); // DateTimeOriginal
            // The containers' times are UTC; saying so keeps readers from taking local time.
            exifIfd.push_back(TextEntry(0x9011, "+00:00")); // OffsetTimeOriginal
            exifIfd.push_back(TextEntry(0x9291, ExifSubSeconds(*taken)));
        }
        if (const auto position = ParseIso6709(provenance.Location))
            gps = GpsDirectory(*position);
    }

    // Offsets count from the start of the TIFF structure; the sub-directories follow IFD0
    // in turn, and their pointers in IFD0 have a fixed size, so every offset is known
    // before anything is written.
    const uint32_t pointers = (exifIfd.empty() ? 0 : 1) + (gps.empty() ? 0 : 1);
    // IFD0's size counts 12 bytes per pointer entry not yet added: an IFD0 of 60 bytes with both
    // pointers is 84, so the EXIF directory starts at 8 + 84 = 92.
    const uint32_t ifd0Size = DirectorySize(ifd0) + 12 * pointers;
    const uint32_t exifOffset = 8 + ifd0Size;
    const uint32_t gpsOffset = exifOffset + (exifIfd.empty() ? 0 : DirectorySize(exifIfd));
    // Added last, tags 0x8769 and 0x8825 still follow 270 to 305, keeping IFD0's tags ascending.
    if (!exifIfd.empty())
        ifd0.push_back(LongEntry(0x8769, exifOffset));
    if (!gps.empty())
        ifd0.push_back(LongEntry(0x8825, gpsOffset));

    ByteBuffer out;
    // "Exif" and two zero bytes, then the 8-byte TIFF header: II for little-endian, 42, and the
    // offset of IFD0.
    out.Text("Exif");
    out.U16(0);
    out.Text("II");
    out.U16(42);
    out.U32(8); // IFD0 follows the header
    // A buffer of its own, since every offset counts from the TIFF header, not from "Exif".
    ByteBuffer tiff;
    WriteDirectory(tiff, 8, ifd0);
    if (!exifIfd.empty())
        WriteDirectory(tiff, exifOffset, exifIfd);
    if (!gps.empty())
        WriteDirectory(tiff, gpsOffset, gps);
    out.Append(tiff.Bytes.data(), tiff.Size());
    return std::move(out.Bytes);
}
