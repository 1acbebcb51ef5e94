/*
 * Encodes a picture as a one-image TIFF through libtiff into memory, then hands the bytes to the
 * atomic file writer. TiffEncoder opens libtiff on a MemoryStream through client callbacks and
 * turns any failure into a WriteError carrying libtiff's last error message. Each encode follows
 * one order: make the encoder, write provenance (which may write EXIF and GPS directories and
 * start a fresh image directory), set the image tags, write rows from the top down, then Finish.
 * The 24-bit path reorders stored blue-green-red bytes to red-green-blue; the indexed path maps
 * each palette index through a lookup and packs it into 1, 4 or 8 bits.
 */
#include "export/writers/TiffWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <tiffio.h>

#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"
#include "export/writers/WriterSupport.h"

namespace {

// libtiff encodes into memory so the file itself is written in one piece.
struct MemoryStream {
    // Grows only when written; Position may lie past the end after a seek.
    std::vector<uint8_t> Bytes;
    uint64_t Position = 0;
};

// Copies what remains from Position, at most `size`: with 10 bytes and Position 8, a read of 5
// returns 2. At or past the end it returns 0.
tmsize_t StreamRead(thandle_t h, void *buffer, tmsize_t size) {
    auto *s = static_cast<MemoryStream *>(h);
    if (s->Position >= s->Bytes.size())
        return 0;
    const auto n = std::min<uint64_t>(static_cast<uint64_t>(size), s->Bytes.size() - s->Position);
    std::memcpy(buffer, s->Bytes.data() + s->Position, n);
    s->Position += n;
    return static_cast<tmsize_t>(n);
}

// Grows the buffer to Position + size, so a write after seeking beyond the end leaves the gap
// zero-filled by resize. Every write is reported as complete.
tmsize_t StreamWrite(thandle_t h, void *buffer, tmsize_t size) {
    auto *s = static_cast<MemoryStream *>(h);
    const uint64_t end = s->Position + static_cast<uint64_t>(size);
    if (end > s->Bytes.size())
        s->Bytes.resize(end);
    std::memcpy(s->Bytes.data() + s->Position, buffer, static_cast<size_t>(size));
    s->Position = end;
    return size;
}

// A target before the start returns -1 and leaves Position unchanged; a target past the end is
// allowed and changes the size only when written.
toff_t StreamSeek(thandle_t h, toff_t offset, int whence) {
    auto *s = static_cast<MemoryStream *>(h);
    int64_t base = whence == SEEK_CUR   ? static_cast<int64_t>(s->Position)
                   : whence == SEEK_END ? static_cast<int64_t>(s->Bytes.size())
                                        : 0;
    const int64_t target = base + static_cast<int64_t>(offset);
    if (target < 0)
        return static_cast<toff_t>(-1);
    s->Position = static_cast<uint64_t>(target);
    return s->Position;
}

// Nothing to release: the bytes stay in Stream for Finish to move out.
int StreamClose(thandle_t) {
    return 0;
}
toff_t StreamSize(thandle_t h) {
    return static_cast<MemoryStream *>(h)->Bytes.size();
}
// Answering 0 means no mapping, so libtiff goes through the read callback.
int NoMap(thandle_t, void **, toff_t *) {
    return 0;
}
void NoUnmap(thandle_t, void *, toff_t) {}

// libtiff reports through global handlers; the last message becomes the error's text.
thread_local std::string LastTiffError;

// The message is cut at 511 characters; each call overwrites the previous one, so the last error
// is the one reported.
void OnTiffError(const char *module, const char *format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    LastTiffError = (module ? std::string(module) + ": " : std::string()) + text;
}

// Warnings are dropped; they never fail an encode.
void OnTiffWarning(const char *, const char *, va_list) {}

class TiffEncoder {
  public:
    // The static local installs the process-wide handlers once, on the first encoder made.
    TiffEncoder() {
        static const bool handlersSet = [] {
            TIFFSetErrorHandler(OnTiffError);
            TIFFSetWarningHandler(OnTiffWarning);
            return true;
        }();
        (void)handlersSet;
        // Cleared so that a message left by an earlier encode on this thread is not blamed for
        // this one.
        LastTiffError.clear();
        // "m": never map the stream; "l": little-endian, as most writers produce.
        Tif = TIFFClientOpen("picture", "wml", &Stream, StreamRead, StreamWrite, StreamSeek,
                             StreamClose, StreamSize, NoMap, NoUnmap);
        if (!Tif)
            Fail();
    }
    // Closes an encoder left unfinished by a throw; Finish sets Tif to null so the handle is
    // closed once.
    ~TiffEncoder() {
        if (Tif)
            TIFFClose(Tif);
    }
    // libtiff keeps &Stream as its handle, so the encoder must not be copied.
    TiffEncoder(const TiffEncoder &) = delete;
    TiffEncoder &operator=(const TiffEncoder &) = delete;

    [[noreturn]] void Fail() {
        throw WriteError("TIFF encoding failed" +
                         (LastTiffError.empty() ? std::string() : ": " + LastTiffError));
    }

    // Succeeds only on exactly 1; calls that answer 0 for success are passed in as a comparison
    // with 0.
    void Check(int ok) {
        if (ok != 1)
            Fail();
    }

    // Rows must be written in order from 0; sample 0 because samples are interleaved in one plane.
    void WriteRow(const void *data, int y) {
        if (TIFFWriteScanline(Tif, const_cast<void *>(data), static_cast<uint32_t>(y), 0) < 0)
            Fail();
    }

    // Must be the last call: it writes the current directory, closes libtiff to flush it, then
    // moves the bytes out.
    std::vector<uint8_t> Finish() {
        if (!TIFFWriteDirectory(Tif))
            Fail();
        TIFFClose(Tif);
        Tif = nullptr;
        return std::move(Stream.Bytes);
    }

    MemoryStream Stream;
    TIFF *Tif = nullptr;
};

// Sets a fixed-count array of rationals, which libtiff keeps as float or double depending
// on its version.
void SetRationals(TiffEncoder &e, uint32_t tag, const std::vector<double> &values) {
    // The tag must belong to the directory being built, here the GPS one; an unknown tag fails the
    // encode.
    const TIFFField *field = TIFFFieldWithTag(e.Tif, tag);
    if (!field)
        e.Fail();
    if (TIFFFieldSetGetSize(field) == sizeof(float)) {
        std::vector<float> narrow(values.begin(), values.end());
        e.Check(TIFFSetField(e.Tif, tag, narrow.data()));
    } else {
        e.Check(TIFFSetField(e.Tif, tag, values.data()));
    }
}

// The sign is dropped, since the reference letter carries it. Example: -33.8675 gives 33 degrees,
// floor(0.8675 × 60 = 52.05) = 52 minutes, and 0.05 × 60 = 3 seconds.
std::vector<double> DegreesMinutesSeconds(double angle) {
    const double size = std::abs(angle);
    const double degrees = std::floor(size);
    const double minutes = std::floor((size - degrees) * 60.0);
    return {degrees, minutes, ((size - degrees) * 60.0 - minutes) * 60.0};
}

// Writes the EXIF and GPS directories first, so that the image's own directory, made
// afresh afterwards, can point at them; the order of directories in a file is free.
void WriteProvenance(TiffEncoder &e, const PictureProvenance &provenance) {
    // Without provenance the image's directory is the one opened with the file.
    if (!provenance.Present())
        return;
    TIFF *t = e.Tif;
    // An offset of 0 means that directory was not written.
    uint64_t exifOffset = 0, gpsOffset = 0;
    if (const auto taken = PictureTakenUs(provenance)) {
        // The directory makers answer 0 for success, unlike the rest of libtiff.
        e.Check(TIFFCreateEXIFDirectory(t) == 0);
        const uint8_t exifVersion[4] = {'0', '2', '3', '2'};
        e.Check(TIFFSetField(t, EXIFTAG_EXIFVERSION, exifVersion));
        e.Check(TIFFSetField(t, EXIFTAG_DATETIMEORIGINAL, ExifDateTime(*taken).c_str()));
        e.Check(TIFFSetField(t, EXIFTAG_SUBSECTIMEORIGINAL, ExifSubSeconds(*taken).c_str()));
        e.Check(TIFFSetField(t, EXIFTAG_OFFSETTIMEORIGINAL, "+00:00"));
        e.Check(TIFFWriteCustomDirectory(t, &exifOffset));
        // A written custom directory's values stay in memory, and the libtiff of Debian 12
        // does not free them when the next directory is made: every picture with a time or
        // a place would leave them behind. Freeing them twice is harmless where it does.
        TIFFFreeDirectory(t);
    }
    if (const auto position = ParseIso6709(provenance.Location)) {
        e.Check(TIFFCreateGPSDirectory(t) == 0);
        const uint8_t version[4] = {2, 3, 0, 0};
        e.Check(TIFFSetField(t, GPSTAG_VERSIONID, version));
        e.Check(TIFFSetField(t, GPSTAG_LATITUDEREF, position->Latitude < 0 ? "S" : "N"));
        SetRationals(e, GPSTAG_LATITUDE, DegreesMinutesSeconds(position->Latitude));
        e.Check(TIFFSetField(t, GPSTAG_LONGITUDEREF, position->Longitude < 0 ? "W" : "E"));
        SetRationals(e, GPSTAG_LONGITUDE, DegreesMinutesSeconds(position->Longitude));
        // Reference 1 marks a height below sea level; the value itself is always positive.
        if (position->Altitude) {
            e.Check(TIFFSetField(t, GPSTAG_ALTITUDEREF, *position->Altitude < 0 ? 1 : 0));
            e.Check(TIFFSetField(t, GPSTAG_ALTITUDE, std::abs(*position->Altitude)));
        }
        e.Check(TIFFWriteCustomDirectory(t, &gpsOffset));
        TIFFFreeDirectory(t);
    }
    // After a custom directory is written, a plain directory is started again for the image's own
    // tags.
    if (exifOffset || gpsOffset)
        e.Check(TIFFCreateDirectory(t) == 0);
    if (exifOffset)
        e.Check(TIFFSetField(t, TIFFTAG_EXIFIFD, exifOffset));
    if (gpsOffset)
        e.Check(TIFFSetField(t, TIFFTAG_GPSIFD, gpsOffset));
    // Document name and description are written whenever provenance is present, with or without a
    // time or place.
    e.Check(TIFFSetField(t, TIFFTAG_DOCUMENTNAME, provenance.SourceName().c_str()));
    e.Check(TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, ProvenanceDescription(provenance).c_str()));
}

// Runs after WriteProvenance, so these tags go into the directory it may have started afresh.
void SetCommonTags(TiffEncoder &e, const TDibRaster &r, int bitsPerSample, int samples,
                   uint16_t photometric, TiffCompression compression) {
    TIFF *t = e.Tif;
    e.Check(TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(r.Width)));
    e.Check(TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(r.RowCount)));
    e.Check(TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bitsPerSample)));
    e.Check(TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(samples)));
    e.Check(TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric));
    e.Check(TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG));
    // Matches the row order: file row 0 is the top row.
    e.Check(TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT));
    e.Check(TIFFSetField(t, TIFFTAG_COMPRESSION, static_cast<uint16_t>(compression)));
    e.Check(TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH));
    e.Check(TIFFSetField(t, TIFFTAG_XRESOLUTION, 96.0f));
    e.Check(TIFFSetField(t, TIFFTAG_YRESOLUTION, 96.0f));
    // Compression is set first, since the default strip size may depend on the codec; 0 asks
    // libtiff for its own estimate.
    e.Check(TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0)));
}

} // namespace

std::vector<uint8_t> EncodeTiff(const TDibRaster &picture24, TiffCompression compression,
                                int jpegQuality, const PictureProvenance &provenance) {
    TiffEncoder e;
    WriteProvenance(e, provenance);
    SetCommonTags(e, picture24, 8, 3, PHOTOMETRIC_RGB, compression);
    // The JPEG quality tag exists only once JPEG compression is set, so it must come after
    // SetCommonTags.
    if (compression == TiffCompression::Jpeg)
        e.Check(TIFFSetField(e.Tif, TIFFTAG_JPEGQUALITY, std::clamp(jpegQuality, 1, 100)));
    const int width = picture24.Width;
    std::vector<uint8_t> line(static_cast<size_t>(width) * 3);
    for (int y = 0; y < picture24.RowCount; ++y) {
        // Stored rows are bottom-up, so file row y comes from stored row RowCount - 1 - y; each
        // pixel's blue and red bytes swap.
        const uint8_t *src = picture24.Row(picture24.RowCount - 1 - y);
        for (int x = 0; x < width; ++x) {
            line[3 * x] = src[3 * x + 2];
            line[3 * x + 1] = src[3 * x + 1];
            line[3 * x + 2] = src[3 * x];
        }
        e.WriteRow(line.data(), y);
    }
    return e.Finish();
}

std::vector<uint8_t> EncodeTiff(const IndexedPicture &picture, int bitsPerPixel,
                                TiffCompression compression, const PictureProvenance &provenance) {
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8)
        throw WriteError("A palette TIFF has 1, 4 or 8 bits per pixel");
    // JPEG is replaced silently by no compression.
    if (compression == TiffCompression::Jpeg)
        compression = TiffCompression::None;
    const TDibRaster &r = picture.Raster;
    const auto &pal = r.Palette;
    const int entries = 1 << bitsPerPixel;

    // Which photometric interpretation, and what each palette index is stored as.
    std::array<uint8_t, 256> stored{};
    // By default an index keeps its low bits: index 20 at 4 bits is stored as 4.
    for (int i = 0; i < 256; ++i)
        stored[static_cast<size_t>(i)] = static_cast<uint8_t>(i & (entries - 1));
    uint16_t photometric = PHOTOMETRIC_PALETTE;
    const bool grey = PaletteIsGrey(picture);
    // A 1-bit picture whose used colours are all pure black or white is written without a colour
    // map: white entries become 1, black ones 0, in any palette order.
    if (bitsPerPixel == 1 && grey) {
        const bool blackWhite =
            std::all_of(pal.begin(), pal.begin() + picture.ColorCount,
                        [](const RgbQuad &c) { return c.Red == 0 || c.Red == 255; });
        if (blackWhite) {
            photometric = PHOTOMETRIC_MINISBLACK;
            for (int i = 0; i < picture.ColorCount; ++i)
                stored[static_cast<size_t>(i)] = pal[static_cast<size_t>(i)].Red ? 1 : 0;
        }
    } else if (bitsPerPixel == 8 && grey) {
        photometric = PHOTOMETRIC_MINISBLACK;
        for (int i = 0; i < picture.ColorCount; ++i)
            stored[static_cast<size_t>(i)] = pal[static_cast<size_t>(i)].Red;
    }

    TiffEncoder e;
    WriteProvenance(e, provenance);
    SetCommonTags(e, r, bitsPerPixel, 1, photometric, compression);
    if (photometric == PHOTOMETRIC_PALETTE) {
        // Colour maps hold 16-bit values; 257 spreads 0..255 over the whole range.
        std::vector<uint16_t> red(static_cast<size_t>(entries)), green(red.size()),
            blue(red.size());
        // The map has 2^bits entries; ones past ColorCount stay 0 (black). 255 × 257 = 65535.
        for (int i = 0; i < std::min(entries, picture.ColorCount); ++i) {
            red[static_cast<size_t>(i)] =
                static_cast<uint16_t>(pal[static_cast<size_t>(i)].Red * 257);
            green[static_cast<size_t>(i)] =
                static_cast<uint16_t>(pal[static_cast<size_t>(i)].Green * 257);
            blue[static_cast<size_t>(i)] =
                static_cast<uint16_t>(pal[static_cast<size_t>(i)].Blue * 257);
        }
        e.Check(TIFFSetField(e.Tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data()));
    }

    // Pixels are packed from the high bits: at 4 bits pixel 3 goes to byte 1 with shift 0; at 1
    // bit pixel 0 uses shift 7. Ten pixels at 1 bit take (10 + 7) / 8 = 2 bytes.
    const int perByte = 8 / bitsPerPixel;
    std::vector<uint8_t> line(static_cast<size_t>((r.Width * bitsPerPixel + 7) / 8));
    for (int y = 0; y < r.RowCount; ++y) {
        const uint8_t *src = r.Row(r.RowCount - 1 - y);
        // Cleared for each row because pixels are ORed into place.
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < r.Width; ++x) {
            const int shift = bitsPerPixel * (perByte - 1 - x % perByte);
            line[static_cast<size_t>(x / perByte)] |= static_cast<uint8_t>(stored[src[x]] << shift);
        }
        e.WriteRow(line.data(), y);
    }
    return e.Finish();
}

// The whole file is encoded before the path is touched, so an encoding error leaves any existing
// file as it was.
void WriteTiff(const TDibRaster &picture24, TiffCompression compression, int jpegQuality,
               const std::string &path, const PictureProvenance &provenance,
               ExistingFile existing) {
    WriteFileAtomically(path, EncodeTiff(picture24, compression, jpegQuality, provenance),
                        existing);
}

void WriteTiff(const IndexedPicture &picture, int bitsPerPixel, TiffCompression compression,
               const std::string &path, const PictureProvenance &provenance,
               ExistingFile existing) {
    WriteFileAtomically(path, EncodeTiff(picture, bitsPerPixel, compression, provenance), existing);
}
