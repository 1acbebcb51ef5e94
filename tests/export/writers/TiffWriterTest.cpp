/*
 * Checks the TIFF writer for true-colour pictures under each compression, and for indexed pictures
 * stored as palette, grey or bilevel images. ReadWithLibtiff returns the tags as stored and
 * decodes the pixels through libtiff's RGBA interface, so each test checks both the layout chosen
 * and the picture itself. The JPEG cases check only brightness and file size, because that
 * compression is lossy.
 */
#include "export/writers/TiffWriter.h"

#include <tiffio.h>

#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

using TiffWriterTest = ScratchFolder;

struct TiffInfo {
    uint16_t Compression = 0, BitsPerSample = 0, SamplesPerPixel = 0, Photometric = 0;
    int ColourMapEntries = 0;
    Decoded Picture;
};

// libtiff's reading: the tags as stored and the pixels through its RGBA interface.
TiffInfo ReadWithLibtiff(const std::string &path) {
    TiffInfo info;
    TIFF *t = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(t, nullptr) << path;
    if (!t)
        return info;
    uint32_t width = 0, height = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &info.Compression);
    // The Defaulted form fills in the TIFF default when the tag is absent, as for a single sample
    // per pixel.
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &info.BitsPerSample);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &info.SamplesPerPixel);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &info.Photometric);
    uint16_t *r, *g, *b;
    if (info.Photometric == PHOTOMETRIC_PALETTE && TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b))
        info.ColourMapEntries = 1 << info.BitsPerSample;
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // TOPLEFT puts row 0 at the top, where plain RGBA reading would start from the bottom; the
    // final 0 lets libtiff continue past errors instead of stopping.
    EXPECT_EQ(TIFFReadRGBAImageOriented(t, width, height, raster.data(), ORIENTATION_TOPLEFT, 0),
              1);
    info.Picture.Width = static_cast<int>(width);
    info.Picture.Height = static_cast<int>(height);
    for (uint32_t p : raster) {
        // Each macro unpacks one channel from the packed 32-bit RGBA value.
        info.Picture.Rgb.push_back(static_cast<uint8_t>(TIFFGetR(p)));
        info.Picture.Rgb.push_back(static_cast<uint8_t>(TIFFGetG(p)));
        info.Picture.Rgb.push_back(static_cast<uint8_t>(TIFFGetB(p)));
    }
    TIFFClose(t);
    return info;
}

} // namespace

struct TrueColourCase {
    const char *name;
    TiffCompression compression;
    uint16_t tag;
};
// Expected Compression tag values; 32946 is libtiff's COMPRESSION_DEFLATE, not the Adobe-style
// code 8.
const TrueColourCase kTrueColour[] = {
    {"uncompressed", TiffCompression::None, 1},
    {"LZW", TiffCompression::Lzw, 5},
    {"JPEG", TiffCompression::Jpeg, 7},
    {"ZIP", TiffCompression::Deflate, 32946},
};

TEST_F(TiffWriterTest, TrueColourWithEveryCompression) {
    for (const auto &c : kTrueColour) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(std::string(c.name) + ".tif");
        WriteTiff(MakePicture(33, 21, Gradient), c.compression, 90, path);
        const TiffInfo info = ReadWithLibtiff(path);
        EXPECT_EQ(info.Compression, c.tag);
        EXPECT_EQ(info.BitsPerSample, 8);
        EXPECT_EQ(info.SamplesPerPixel, 3);
        // Lossless compressions must reproduce every pixel exactly.
        if (c.compression != TiffCompression::Jpeg) {
            ExpectPixels(info.Picture, 33, 21, Gradient);
            continue;
        }
        // JPEG loses a little; the picture must still be the right way up.
        const TDibRaster halves = MakePicture(32, 32, [](int, int y) {
            return y < 16 ? Rgb{250, 250, 250} : Rgb{5, 5, 5};
        });
        WriteTiff(halves, c.compression, 90, path);
        const TiffInfo back = ReadWithLibtiff(path);
        EXPECT_GT(back.Picture.At(10, 3).R, 230);
        EXPECT_LT(back.Picture.At(10, 28).R, 25);
    }
}

TEST_F(TiffWriterTest, JpegQualityDecidesTheSize) {
    const TDibRaster picture = MakePicture(64, 64, Gradient);
    // The third argument is the JPEG quality.
    EXPECT_LT(EncodeTiff(picture, TiffCompression::Jpeg, 20).size(),
              EncodeTiff(picture, TiffCompression::Jpeg, 90).size());
}

struct IndexedCase {
    const char *name;
    std::vector<Rgb> palette;
    int bits;
    TiffCompression compression;
    // photometric and tag are what the file must store, which can differ from what was requested.
    uint16_t photometric, tag;
};

TEST_F(TiffWriterTest, PaletteGreyAndBilevelImages) {
    const std::vector<Rgb> colours = {{255, 0, 0}, {0, 128, 255}, {10, 20, 30}, {250, 250, 0}};
    const std::vector<Rgb> greys = {{0, 0, 0}, {77, 77, 77}, {200, 200, 200}, {255, 255, 255}};
    // Expectations per case: four colours at 8 bits still give a 256-entry map; JPEG on indexed
    // data falls back to tag 1, no compression; white and black become 1-bit MINISBLACK in either
    // palette order; two other colours stay a 2-entry palette.
    const std::vector<IndexedCase> cases = {
        {"256-colour palette", colours, 8, TiffCompression::None, PHOTOMETRIC_PALETTE, 1},
        {"all grey palette becomes grey", greys, 8, TiffCompression::Lzw, PHOTOMETRIC_MINISBLACK,
         5},
        {"palette with JPEG is uncompressed", colours, 8, TiffCompression::Jpeg,
         PHOTOMETRIC_PALETTE, 1},
        {"palette with ZIP", colours, 8, TiffCompression::Deflate, PHOTOMETRIC_PALETTE, 32946},
        {"16-colour palette", colours, 4, TiffCompression::Lzw, PHOTOMETRIC_PALETTE, 5},
        {"black and white is bilevel",
         {{255, 255, 255}, {0, 0, 0}},
         1,
         TiffCompression::None,
         PHOTOMETRIC_MINISBLACK,
         1},
        {"bilevel with JPEG is uncompressed",
         {{0, 0, 0}, {255, 255, 255}},
         1,
         TiffCompression::Jpeg,
         PHOTOMETRIC_MINISBLACK,
         1},
        {"two other colours keep them",
         {{255, 0, 0}, {0, 0, 255}},
         1,
         TiffCompression::Deflate,
         PHOTOMETRIC_PALETTE,
         32946},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.palette.size());
        // The index advances with x and by two per row, e.g. with four colours (3, 1) gives 5 % 4
        // = 1.
        auto index = [&](int x, int y) { return (x + 2 * y) % n; };
        const std::string path = PathOf("indexed.tif");
        // At 19 pixels, rows end mid-byte: 2 bytes and 3 bits at 1 bit per pixel, 9 and a half
        // bytes at 4 bits.
        WriteTiff(MakeIndexed(19, 6, c.palette, index), c.bits, c.compression, path);
        const TiffInfo info = ReadWithLibtiff(path);
        EXPECT_EQ(info.Compression, c.tag);
        EXPECT_EQ(info.Photometric, c.photometric);
        EXPECT_EQ(info.BitsPerSample, c.bits);
        EXPECT_EQ(info.SamplesPerPixel, 1);
        if (c.photometric == PHOTOMETRIC_PALETTE) {
            EXPECT_EQ(info.ColourMapEntries, 1 << c.bits);
        }
        ExpectPixels(info.Picture, 19, 6,
                     [&](int x, int y) { return c.palette[static_cast<size_t>(index(x, y))]; });
    }
}
