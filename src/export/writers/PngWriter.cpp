/*
 * Encodes an indexed raster as an 8-bit PNG through libpng into memory, adding provenance as text
 * chunks, and WritePng writes the result atomically. EncodePng first prepares everything that has
 * a destructor (palette or grey table, row buffer, text chunks), then RunEncoder makes the libpng
 * calls. libpng writes through OnWrite into Encoding::Bytes and reports errors through OnError,
 * which saves the message and longjmps back to RunEncoder's setjmp. EncodePng then throws a
 * WriteError.
 */
#include "export/writers/PngWriter.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <png.h>

#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"
#include "export/writers/WriterSupport.h"

namespace {

struct Encoding {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    std::vector<uint8_t> Bytes;
    std::string Error;
    // Frees both libpng structs whether encoding finished or jumped out.
    ~Encoding() { png_destroy_write_struct(&Png, &Info); }
};

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    auto *e = static_cast<Encoding *>(png_get_io_ptr(png));
    // The io pointer is the Encoding set in RunEncoder, so output accumulates in memory.
    e->Bytes.insert(e->Bytes.end(), data, data + length);
}

// There is nothing to flush, because every byte is already in the vector.
void OnFlush(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
    // The error pointer is the Encoding passed to png_create_write_struct.
    auto *e = static_cast<Encoding *>(png_get_error_ptr(png));
    e->Error = message;
    png_longjmp(png, 1);
}

// Warnings are dropped and do not stop encoding.
void OnWarning(png_structp, png_const_charp) {}

// The provenance as key and text pairs, in the order they are written.
std::vector<std::pair<std::string, std::string>> TextsOf(const PictureProvenance &provenance) {
    std::vector<std::pair<std::string, std::string>> texts;
    if (!provenance.Present())
        return texts;
    texts.emplace_back("Source", provenance.SourceName());
    texts.emplace_back("Description", ProvenanceDescription(provenance));
    if (const auto taken = PictureTakenUs(provenance))
        texts.emplace_back("Creation Time", IsoDateTime(*taken));
    if (!provenance.Location.empty())
        texts.emplace_back("Location", provenance.Location);
    return texts;
}

// Plain text chunks hold Latin-1; anything beyond ASCII goes into an international text
// chunk, which holds UTF-8, so a file name such as "vidéo.mp4" reads back as written.
std::vector<png_text> TextChunks(const std::vector<std::pair<std::string, std::string>> &texts) {
    std::vector<png_text> chunks;
    for (const auto &[key, text] : texts) {
        png_text chunk{};
        const bool ascii = std::all_of(text.begin(), text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        // Only the text is checked for non-ASCII bytes, since the keys are the fixed ASCII names
        // from TextsOf.
        chunk.compression = ascii ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
        // The chunk borrows the strings in `texts`, which must stay alive until encoding ends;
        // EncodePng keeps them in a local.
        chunk.key = const_cast<png_charp>(key.c_str());
        chunk.text = const_cast<png_charp>(text.c_str());
        if (ascii)
            chunk.text_length = text.size();
        else
            chunk.itxt_length = text.size();
        chunks.push_back(chunk);
    }
    return chunks;
}

// Everything with a destructor lives in `e` or outside this function, so the jump from an
// encoder error skips nothing that needs cleaning up.
bool RunEncoder(Encoding &e, const IndexedPicture &picture, int level,
                const std::vector<png_color> &palette, const std::array<uint8_t, 256> &grey,
                std::vector<png_text> &texts, std::vector<uint8_t> &line) {
    const TDibRaster &r = picture.Raster;
    // The jump target is set before the first libpng call here that can fail, so an encoder error
    // returns here with a nonzero value.
    if (setjmp(png_jmpbuf(e.Png)))
        return false;
    png_set_write_fn(e.Png, &e, OnWrite, OnFlush);
    // An empty palette is EncodePng's sign that the picture is grey.
    const bool isGrey = palette.empty();
    png_set_IHDR(e.Png, e.Info, static_cast<png_uint_32>(r.Width),
                 static_cast<png_uint_32>(r.RowCount), 8,
                 isGrey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!isGrey)
        png_set_PLTE(e.Png, e.Info, palette.data(), static_cast<int>(palette.size()));
    png_set_filter(e.Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(e.Png, std::clamp(level, 0, 9));
    if (!texts.empty())
        png_set_text(e.Png, e.Info, texts.data(), static_cast<int>(texts.size()));
    png_write_info(e.Png, e.Info);
    // Stored rows run bottom-up, while PNG rows run top-down.
    for (int y = r.RowCount - 1; y >= 0; --y) {
        const uint8_t *src = r.Row(y);
        // Grey rows map each index through `grey` to its level, because a grey PNG holds levels,
        // not indices. Palette rows are written exactly as stored.
        if (isGrey) {
            for (int x = 0; x < r.Width; ++x)
                line[static_cast<size_t>(x)] = grey[src[x]];
            png_write_row(e.Png, line.data());
        } else {
            png_write_row(e.Png, const_cast<png_bytep>(src));
        }
    }
    png_write_end(e.Png, e.Info);
    return true;
}

} // namespace

std::vector<uint8_t> EncodePng(const IndexedPicture &picture, int compressionLevel,
                               const PictureProvenance &provenance) {
    const TDibRaster &r = picture.Raster;
    // A picture claiming no colours still gets one palette entry, and counts above 256 are cut to
    // 256.
    const int entries = std::clamp(picture.ColorCount, 1, 256);
    std::vector<png_color> palette;
    std::array<uint8_t, 256> grey{};
    if (PaletteIsGrey(picture)) {
        for (int i = 0; i < 256; ++i)
            grey[static_cast<size_t>(i)] = r.Palette[static_cast<size_t>(i)].Red;
    } else {
        for (int i = 0; i < entries; ++i) {
            const RgbQuad &c = r.Palette[static_cast<size_t>(i)];
            palette.push_back({c.Red, c.Green, c.Blue});
        }
    }
    std::vector<uint8_t> line(static_cast<size_t>(r.Width));
    const auto texts = TextsOf(provenance);
    std::vector<png_text> chunks = TextChunks(texts);

    Encoding e;
    // &e becomes the error pointer OnError reads. The info struct is made only once the write
    // struct exists.
    e.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e, OnError, OnWarning);
    if (e.Png)
        e.Info = png_create_info_struct(e.Png);
    if (!e.Png || !e.Info)
        throw WriteError("PNG encoding failed: out of memory");
    // Starts with a guess of half a byte per pixel plus 1024; the vector still grows as needed.
    e.Bytes.reserve(static_cast<size_t>(r.Width) * r.RowCount / 2 + 1024);
    if (!RunEncoder(e, picture, compressionLevel, palette, grey, chunks, line))
        throw WriteError("PNG encoding failed: " + e.Error);
    return std::move(e.Bytes);
}

void WritePng(const IndexedPicture &picture, int compressionLevel, const std::string &path,
              const PictureProvenance &provenance, ExistingFile existing) {
    WriteFileAtomically(path, EncodePng(picture, compressionLevel, provenance), existing);
}
