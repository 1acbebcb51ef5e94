/*
 * Checks the PNG writer by writing indexed pictures and reading each file back two ways. libpng
 * reports the stored colour type, bit depth, interlace and palette size, and decodes the pixels
 * expanded to RGB. RowFilters parses the chunk layout by hand, inflates the image data and
 * recovers each row's filter byte and the zlib level field. Each test builds a picture with
 * MakeIndexed and writes it into the scratch folder with WritePng. It then compares both readings
 * with what the palette and the index function predict.
 */
#include "export/writers/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

using PngWriterTest = ScratchFolder;

struct PngInfo {
    // The -1 defaults differ from anything libpng returns for colour type and interlace, where 0
    // means grey or no interlace, so a read that never happened cannot pass as a match.
    int ColourType = -1, BitDepth = 0, Interlace = -1, PaletteEntries = 0;
    Decoded Picture;
};

// libpng's reading, expanded to RGB.
PngInfo ReadWithLibpng(const std::string &path) {
    PngInfo info;
    FILE *f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (!f)
        return info;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pi = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point; the handler frees both structures and
    // closes the file, returning whatever fields were already filled.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng cannot read " << path;
        png_destroy_read_struct(&png, &pi, nullptr);
        std::fclose(f);
        return info;
    }
    png_init_io(png, f);
    png_read_info(png, pi);
    // These fields are read before the transforms below, so they describe the file as stored
    // rather than the expanded output.
    info.ColourType = png_get_color_type(png, pi);
    info.BitDepth = png_get_bit_depth(png, pi);
    info.Interlace = png_get_interlace_type(png, pi);
    png_colorp palette;
    int entries = 0;
    if (png_get_PLTE(png, pi, &palette, &entries))
        info.PaletteEntries = entries;
    // Expanding palette and grey to RGB gives every row three bytes per pixel, matching the Width
    // * 3 stride of the buffer; png_read_update_info has to come after the transforms for them to
    // take effect.
    png_set_palette_to_rgb(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, pi);
    info.Picture.Width = static_cast<int>(png_get_image_width(png, pi));
    info.Picture.Height = static_cast<int>(png_get_image_height(png, pi));
    info.Picture.Rgb.resize(static_cast<size_t>(info.Picture.Width) * info.Picture.Height * 3);
    for (int y = 0; y < info.Picture.Height; ++y)
        png_read_row(png, info.Picture.Rgb.data() + static_cast<size_t>(y) * info.Picture.Width * 3,
                     nullptr);
    png_destroy_read_struct(&png, &pi, nullptr);
    std::fclose(f);
    return info;
}

// The filter byte of every row, from the inflated IDAT stream, and the zlib header's
// compression-level field.
std::vector<int> RowFilters(const std::vector<uint8_t> &file, int rowBytes, int rows,
                            int &levelField) {
    std::vector<uint8_t> idat;
    // Chunks start after the 8-byte signature; each is a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte CRC, hence the step of 12 + length. IDAT chunks are joined because
    // together they form one zlib stream.
    for (size_t at = 8; at + 8 <= file.size();) {
        const uint32_t length =
            file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (std::string(file.begin() + at + 4, file.begin() + at + 8) == "IDAT")
            idat.insert(idat.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
        at += 12 + length;
    }
    // The second zlib header byte holds the level field in its top two bits; -1 marks a stream too
    // short to have one.
    levelField = idat.size() > 1 ? idat[1] >> 6 : -1;
    // Each row inflates to one filter byte plus rowBytes of data: a 61-pixel 8-bit palette row is
    // 62 bytes, so 23 rows need 1426.
    std::vector<uint8_t> raw(static_cast<size_t>(rowBytes + 1) * rows);
    uLongf size = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &size, idat.data(), idat.size()), Z_OK);
    std::vector<int> filters;
    for (int y = 0; y < rows; ++y)
        filters.push_back(raw[static_cast<size_t>(y) * (rowBytes + 1)]);
    return filters;
}

} // namespace

TEST_F(PngWriterTest, ColourPictureIsAPaletteImage) {
    std::vector<Rgb> palette;
    // 200 colours are more than 4-bit indices can address, so the file needs 8-bit indices and a
    // 200-entry palette.
    for (int i = 0; i < 200; ++i)
        palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 17});
    // Neighbouring pixels differ, e.g. (3, 2) gives (21 + 26) % 200 = 47 and (4, 2) gives 54.
    auto index = [](int x, int y) { return (x * 7 + y * 13) % 200; };
    const std::string path = PathOf("colour.png");
    WritePng(MakeIndexed(61, 23, palette, index), 5, path);
    const PngInfo info = ReadWithLibpng(path);
    EXPECT_EQ(info.ColourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(info.BitDepth, 8);
    EXPECT_EQ(info.Interlace, PNG_INTERLACE_NONE);
    EXPECT_EQ(info.PaletteEntries, 200);
    ExpectPixels(info.Picture, 61, 23,
                 [&](int x, int y) { return palette[static_cast<size_t>(index(x, y))]; });
    int level = -1;
    // Filter type 0 means every row is stored unfiltered; level 5 was requested above.
    for (int f : RowFilters(ReadBytes(path), 61, 23, level))
        EXPECT_EQ(f, 0);
    EXPECT_EQ(level, 1); // zlib's field for levels 2 to 5
}

// A palette holding only greys must come out as a grey image with no PLTE chunk, each byte being
// the grey level itself.
TEST_F(PngWriterTest, GreyPictureIsAGreyImage) {
    // Palette order differs from grey order, so storing indices instead of levels shows.
    const std::vector<Rgb> greys = {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}, {3, 3, 3}};
    auto index = [](int x, int y) { return (x + y) % 4; };
    const std::string path = PathOf("grey.png");
    WritePng(MakeIndexed(10, 10, greys, index), 5, path);
    const PngInfo info = ReadWithLibpng(path);
    EXPECT_EQ(info.ColourType, PNG_COLOR_TYPE_GRAY);
    EXPECT_EQ(info.BitDepth, 8);
    EXPECT_EQ(info.PaletteEntries, 0);
    ExpectPixels(info.Picture, 10, 10,
                 [&](int x, int y) { return greys[static_cast<size_t>(index(x, y))]; });
    int level = -1;
    // A 10-wide 8-bit grey row is 10 bytes, the same length index rows would have.
    for (int f : RowFilters(ReadBytes(path), 10, 10, level))
        EXPECT_EQ(f, 0);
}
