/*
 * Parses a little-endian ELF file from its bytes to list the libraries it names. ReadElfKind
 * checks the identification bytes and returns the class and machine. ReadElfDependencies then
 * reads the program header table through Reader, finds the dynamic segment and collects the
 * needed-name offsets and the string table address. It maps that address into the file through a
 * load segment and reads each name. Reader records an out-of-range read in Broken instead of
 * stopping, so callers check it after a batch of reads.
 */
#include "setup/ElfDependencies.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr quint32 kLoadSegment = 1;    // PT_LOAD
constexpr quint32 kDynamicSegment = 2; // PT_DYNAMIC
constexpr qint64 kEndTag = 0;          // DT_NULL
constexpr qint64 kNeededTag = 1;       // DT_NEEDED
constexpr qint64 kStringTableTag = 5;  // DT_STRTAB

// Reads little-endian fields with every offset checked against the file's end, so a
// damaged or hostile file can only fail to parse.
class Reader {
  public:
    explicit Reader(QByteArrayView bytes) : Bytes(bytes) {}

    // Written as a subtraction so offset plus size cannot overflow: in a 100-byte file, offset 98
    // with size 4 fails because 4 > 100 - 98.
    bool Fits(quint64 offset, quint64 size) const {
        return offset <= quint64(Bytes.size()) && size <= quint64(Bytes.size()) - offset;
    }
    quint64 Unsigned(quint64 offset, int size) const {
        if (!Fits(offset, quint64(size))) {
            Broken = true;
            return 0;
        }
        const uchar *p = reinterpret_cast<const uchar *>(Bytes.data()) + offset;
        switch (size) {
        case 2:
            return qFromLittleEndian<quint16>(p);
        case 4:
            return qFromLittleEndian<quint32>(p);
        default:
            return qFromLittleEndian<quint64>(p);
        }
    }
    // A zero-terminated name that ends inside the file.
    std::optional<QString> Name(quint64 offset) const {
        if (!Fits(offset, 1))
            return std::nullopt;
        const char *start = Bytes.data() + offset;
        // The search ends at the file's end, so a name with no terminating zero gives nothing
        // instead of reading past the bytes.
        const void *end = std::memchr(start, 0, size_t(quint64(Bytes.size()) - offset));
        if (!end)
            return std::nullopt;
        return QString::fromUtf8(start, static_cast<const char *>(end) - start);
    }

    // Mutable so a const Reader can still record a failed read; once set, it stays set.
    mutable bool Broken = false;

  private:
    QByteArrayView Bytes;
};

struct Segment {
    quint32 Type;
    quint64 Offset, Address, Size;
};

} // namespace

std::optional<std::pair<int, int>> ReadElfKind(QByteArrayView header) {
    if (header.size() < 20 || std::memcmp(header.data(),
                                          "\x7f"
                                          "ELF",
                                          4) != 0)
        return std::nullopt;
    const int elfClass = uchar(header[4]);
    if ((elfClass != 1 && elfClass != 2) || header[5] != 1) // little-endian only
        return std::nullopt;
    return std::pair{elfClass, int(Reader(header).Unsigned(18, 2))};
}

std::optional<ElfDependencies> ReadElfDependencies(QByteArrayView file) {
    const auto kind = ReadElfKind(file);
    if (!kind)
        return std::nullopt;
    ElfDependencies result;
    result.Class = kind->first;
    result.Machine = kind->second;
    const bool wide = result.Class == 2;
    const int word = wide ? 8 : 4;
    const Reader in(file);

    // The program header table's offset, entry size and entry count lie at offsets 32, 54 and 56
    // in a 64-bit header and at 28, 42 and 44 in a 32-bit one.
    const quint64 tableOffset = in.Unsigned(wide ? 32 : 28, word);
    const quint64 entrySize = in.Unsigned(wide ? 54 : 42, 2);
    const quint64 entries = in.Unsigned(wide ? 56 : 44, 2);
    QList<Segment> segments;
    // The count is two bytes, so at most 65535 entries are read; the loop stops at the first read
    // past the file's end.
    for (quint64 i = 0; i < entries && !in.Broken; ++i) {
        const quint64 at = tableOffset + i * entrySize;
        // The 64-bit layout puts the flags before the offset; the 32-bit one after the sizes.
        segments.append(Segment{quint32(in.Unsigned(at, 4)), in.Unsigned(at + (wide ? 8 : 4), word),
                                in.Unsigned(at + (wide ? 16 : 8), word),
                                in.Unsigned(at + (wide ? 32 : 16), word)});
    }
    if (in.Broken)
        return std::nullopt;

    const Segment *dynamic = nullptr;
    // When several dynamic segments are listed, the last one is used.
    for (const Segment &s : segments)
        if (s.Type == kDynamicSegment)
            dynamic = &s;
    if (!dynamic)
        return result; // linked statically: it needs no library
    if (!in.Fits(dynamic->Offset, dynamic->Size))
        return std::nullopt;

    QList<quint64> needed;
    std::optional<quint64> stringTable;
    // Entries are tag/value pairs of two words each, 16 bytes in a 64-bit file; a partial pair at
    // the segment's end is not read.
    for (quint64 at = dynamic->Offset; at + 2 * word <= dynamic->Offset + dynamic->Size;
         at += 2 * word) {
        const qint64 tag = qint64(in.Unsigned(at, word));
        const quint64 value = in.Unsigned(at + word, word);
        if (tag == kEndTag)
            break;
        if (tag == kNeededTag)
            needed.append(value);
        else if (tag == kStringTableTag)
            stringTable = value;
    }
    if (needed.isEmpty())
        return result;
    if (!stringTable)
        return std::nullopt;
    // The table is given by its address once loaded; the segment that holds it says where
    // that address lies in the file.
    std::optional<quint64> tableInFile;
    // For example, a table at address 0x5000 inside a load segment at address 0x4000 and file
    // offset 0x3000 lies at file offset 0x4000.
    for (const Segment &s : segments)
        if (s.Type == kLoadSegment && *stringTable >= s.Address &&
            *stringTable - s.Address < s.Size)
            tableInFile = *stringTable - s.Address + s.Offset;
    if (!tableInFile)
        return std::nullopt;
    for (quint64 offset : needed) {
        // An offset at or past the file's end cannot name anything inside it.
        if (offset >= quint64(file.size()))
            return std::nullopt;
        const std::optional<QString> name = in.Name(*tableInFile + offset);
        if (!name)
            return std::nullopt;
        result.Needed << *name;
    }
    return result;
}
