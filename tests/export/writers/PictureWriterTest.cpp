/*
 * Drives WritePicture through a fixture that keeps one PictureWriterParameters across calls, as a
 * running program would. WriteSerial plans a serial picture from the file's lower-case extension,
 * a SerialPictureSetup and the current parameters, stores the planned parameters, then writes with
 * them and the planned file options. Write uses the stored parameters unchanged. The tests check
 * that the extension alone picks the format, that unknown names write nothing, and that failures
 * raise WriteError and keep the old file. They also check that each format's options reach the
 * file and carry over to later plain writes.
 */
#include "export/PictureWriter.h"
#include "export/SerialPictureSetup.h"

#include <tiffio.h>

#include "export/WriteError.h"
#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

// The program's parameters as one run keeps them: each serial picture leaves what its
// setup set, and a plain write (a capture) takes whatever is there.
class PictureWriterTest : public ScratchFolder {
  protected:
    // Returns WritePicture's result; the tests expect false for a name whose extension picks no
    // format.
    bool Write(const TDibRaster &picture, const std::string &path,
               const PictureFileOptions &file = {}) {
        return WritePicture(picture, path, Parameters, file);
    }
    bool WriteSerial(const TDibRaster &picture, const std::string &path,
                     const SerialPictureSetup &setup) {
        const SerialPictureWrite write =
            PlanSerialPicture(LowerCaseExtension(path), setup, Parameters);
        // Storing the planned parameters before writing is what lets a later plain Write reuse
        // this export's depth, quality, icon and EXIF choices.
        Parameters = write.Parameters;
        return WritePicture(picture, path, write.Parameters, write.File);
    }

    // Starts from default construction, whose values StartsWithTheProgramsInitialParameters pins
    // down.
    PictureWriterParameters Parameters;
};

// Reads one 16-bit TIFF tag. TIFFGetFieldDefaulted supplies libtiff's default when the tag is
// absent, and 0 comes back if the file cannot be opened.
uint16_t TiffTag(const std::string &path, uint32_t tag) {
    TIFF *t = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(t, nullptr);
    uint16_t value = 0;
    if (t) {
        TIFFGetFieldDefaulted(t, tag, &value);
        TIFFClose(t);
    }
    return value;
}

Rgb Grey(uint8_t v) {
    return {v, v, v};
}

// The depth stored in a BMP's information header.
uint32_t BmpBits(const std::string &path) {
    // Offset 28 holds the bit count only in the 40-byte Windows header, so this helper is used
    // only on files written without the OS/2 layout.
    return Le16(ReadBytes(path), 28);
}

} // namespace

TEST_F(PictureWriterTest, StartsWithTheProgramsInitialParameters) {
    const PictureWriterParameters &p = Parameters;
    EXPECT_EQ(p.BitsPerSample, 8);
    EXPECT_EQ(p.SamplesPerPixel, 3);
    EXPECT_EQ(p.JpegQuality, 80);
    EXPECT_EQ(p.TiffJpegQuality, 80);
    EXPECT_EQ(p.IconSize, 64);
    EXPECT_EQ(p.IconBitCount, 8);
    EXPECT_EQ(p.PngCompressionLevel, 5);
    EXPECT_FALSE(p.Exif.Present);
}

struct ExtensionCase {
    const char *name;
    const char *magickFormat; // ImageMagick's name for what it finds in the file
};
// Upper-case and mixed-case extensions such as JPG and Png must pick the same format as lower
// case, and pxm is written as a PPM.
const ExtensionCase kExtensions[] = {
    {"a.jpg", "JPEG"}, {"b.JPG", "JPEG"}, {"c.bmp", "BMP3"}, {"d.gif", "GIF"}, {"e.tga", "TGA"},
    {"f.tif", "TIFF"}, {"g.pcx", "PCX"},  {"h.png", "PNG"},  {"i.ico", "ICO"}, {"j.pxm", "PPM"},
    {"k.ppm", "PPM"},  {"l.pgm", "PGM"},  {"m.pbm", "PBM"},  {"n.jp2", "JP2"}, {"o.j2k", "J2K"},
    {"p.dcx", "DCX"},  {"q.Png", "PNG"},
};

TEST_F(PictureWriterTest, ExtensionChoosesTheFormat) {
    const TDibRaster picture = MakePicture(24, 18, Gradient);
    for (const auto &c : kExtensions) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.name);
        ASSERT_TRUE(Write(picture, path));
        // ImageMagick guesses most formats from their content; Targa files have no
        // signature, so those are read as what their name says.
        const std::string prefix = std::string(c.magickFormat) == "TGA" ? "tga:" : "";
        EXPECT_EQ(Identify(prefix + path, "%m"), c.magickFormat);
        // Icons are left out of the size check because the writer squeezes the picture to the icon
        // square.
        if (std::string(c.magickFormat) != "ICO") {
            EXPECT_EQ(Identify(prefix + path, "%wx%h"), "24x18");
        }
    }
}

TEST_F(PictureWriterTest, UnknownExtensionWritesNothing) {
    const TDibRaster picture = MakePicture(8, 8, Gradient);
    // None of these has a known last extension: no extension at all, a dot only in a folder name,
    // or a known extension followed by another.
    for (const char *name : {"a.xyz", "noextension", "dotted.folder/../name", "a.jpg.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Write(picture, PathOf(name)));
    }
    // The scratch folder must stay empty, so a refused name leaves no file behind.
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
}

TEST_F(PictureWriterTest, UnwritableDestinationRaisesAndKeepsTheOldFile) {
    const TDibRaster picture = MakePicture(8, 8, Gradient);
    // The folder "missing" does not exist, so the write must raise; the cast discards the unused
    // result.
    EXPECT_THROW((void)Write(picture, PathOf("missing/a.png")), WriteError);
    const std::string locked = PathOf("locked.jpg");
    ASSERT_TRUE(Write(picture, locked));
    const auto before = ReadBytes(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    // A larger picture makes the new bytes differ from the old, so unchanged bytes prove the old
    // file survived.
    EXPECT_THROW((void)Write(MakePicture(30, 30, Gradient), locked), WriteError);
    EXPECT_EQ(ReadBytes(locked), before);
}

TEST_F(PictureWriterTest, ExportSetsTheExifFieldsOnceAndCaptureKeepsThem) {
    const TDibRaster picture = MakePicture(16, 16, Gradient);
    // A capture before any export writes the initial, empty fields.
    ASSERT_TRUE(Write(picture, PathOf("before.jpg")));
    // The initial parameters carry no EXIF fields, so Make reads empty.
    EXPECT_EQ(Identify(PathOf("before.jpg"), "%[EXIF:Make]"), "");

    SerialPictureSetup setup;
    setup.JpegQuality = 55;
    // Planning fills in the program's EXIF fields, and the setup's quality of 55 reaches the file.
    ASSERT_TRUE(WriteSerial(picture, PathOf("frame0.jpg"), setup));
    EXPECT_EQ(Identify(PathOf("frame0.jpg"), "%[EXIF:Make]|%[EXIF:Model]|%[EXIF:Software]|%Q"),
              "Brio|Tessaline|Quillmere|55");

    ASSERT_TRUE(Write(picture, PathOf("after.jpg")));
    // The plain write afterwards keeps both the EXIF fields and quality 55 from the stored
    // parameters.
    EXPECT_EQ(Identify(PathOf("after.jpg"), "%[EXIF:Make]|%Q"), "Brio|55");

    // Fields someone already set are not replaced.
    Parameters.Exif.Make = "Other";
    // The second export must leave the hand-set Make in place while still writing a file.
    ASSERT_TRUE(WriteSerial(picture, PathOf("frame1.jpg"), setup));
    EXPECT_EQ(Identify(PathOf("frame1.jpg"), "%[EXIF:Make]"), "Other");
}

TEST_F(PictureWriterTest, BlackAndWhiteBitmapsHoldOnlyBlackAndWhite) {
    // A ramp across the width: 128 and above is white, 127 and below black.
    const TDibRaster ramp = MakePicture(256, 4, [](int x, int) { return Grey(uint8_t(x)); });
    SerialPictureSetup setup;
    setup.Bmp = BmpOption::BlackWhite;
    const std::string path = PathOf("bw.bmp");
    ASSERT_TRUE(WriteSerial(ramp, path, setup));
    // Both black-and-white options must store 1 bit a pixel.
    EXPECT_EQ(BmpBits(path), 1u);
    ExpectPixels(ReadWithMagick(path), 256, 4,
                 [](int x, int) { return x >= 128 ? Grey(255) : Grey(0); });
    // The plan also stores one 1-bit sample a pixel in the shared parameters, which a later plain
    // write would reuse.
    EXPECT_EQ(Parameters.BitsPerSample, 1);
    EXPECT_EQ(Parameters.SamplesPerPixel, 1);
}

TEST_F(PictureWriterTest, DitheredBlackAndWhiteTurnsMidGreyIntoAPattern) {
    const TDibRaster grey = MakePicture(40, 40, [](int, int) { return Grey(100); });
    SerialPictureSetup setup;
    setup.Bmp = BmpOption::BlackWhiteDithering;
    const std::string path = PathOf("dither.bmp");
    ASSERT_TRUE(WriteSerial(grey, path, setup));
    EXPECT_EQ(BmpBits(path), 1u);
    const Decoded d = ReadWithMagick(path);
    // Counts white pixels out of 1600. Grey 100 gives about 1600 × 100 / 255 = 627, and 80 either
    // way allows for the pattern.
    int white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const Rgb c = d.At(x, y);
            // Dithering may produce only pure black or pure white, never an intermediate grey.
            ASSERT_TRUE(c == Grey(0) || c == Grey(255)) << c;
            white += c == Grey(255);
        }
    // Grey 100 is about 39% white.
    EXPECT_NEAR(white, 1600 * 100 / 255, 80);
}

// A BMP option and the bit count it must store.
struct DepthCase {
    const char *name;
    BmpOption option;
    uint32_t bits;
};
const DepthCase kBmpDepthCases[] = {
    {"16 colours", BmpOption::Colors16, 4},
    {"256 colours", BmpOption::Colors256, 8},
    {"true colour", BmpOption::TrueColor24, 24},
};

TEST_F(PictureWriterTest, BitmapDepthFollowsTheOption) {
    // Eight colours: every depth keeps them exactly.
    auto eight = [](int x, int y) {
        // (x / 3 + y) % 8 cycles eight colours in 3-pixel stripes shifted one column each row.
        // Each channel is 0 or one fixed level, so even a 4-bit palette holds them exactly.
        const int i = (x / 3 + y) % 8;
        return Rgb{uint8_t(i & 1 ? 255 : 0), uint8_t(i & 2 ? 200 : 0), uint8_t(i & 4 ? 100 : 0)};
    };
    const TDibRaster picture = MakePicture(21, 9, eight);
    for (const auto &c : kBmpDepthCases) {
        SCOPED_TRACE(c.name);
        SerialPictureSetup setup;
        setup.Bmp = c.option;
        // One path is reused, and each case overwrites the previous file.
        const std::string path = PathOf("depth.bmp");
        ASSERT_TRUE(WriteSerial(picture, path, setup));
        EXPECT_EQ(BmpBits(path), c.bits);
        ExpectPixels(ReadWithMagick(path), 21, 9, eight);
    }
}

TEST_F(PictureWriterTest, TargaOptions) {
    struct Case {
        const char *name;
        DepthOption depth;
        bool compression;
        uint8_t imageType;
        uint32_t mapLength;
    };
    // Each case gives the expected image type at byte 2 and colour map length at offset 5. The
    // mapped types carry 2 entries for monochrome and 3 for the three colours, while true colour
    // has no map.
    const Case cases[] = {
        {"monochrome is never run-length encoded", DepthOption::Monochrome, true, 1, 2},
        {"monochrome", DepthOption::Monochrome, false, 1, 2},
        {"256 colours compressed", DepthOption::Colors256, true, 9, 3},
        {"256 colours", DepthOption::Colors256, false, 1, 3},
        {"true colour compressed", DepthOption::TrueColor24, true, 10, 0},
        {"true colour", DepthOption::TrueColor24, false, 2, 0},
    };
    // Three colours: monochrome splits them at the mean, 256 colours keeps them.
    auto three = [](int x, int) {
        return x < 10 ? Rgb{0, 0, 0} : x < 20 ? Rgb{250, 250, 250} : Rgb{200, 30, 30};
    };
    const TDibRaster picture = MakePicture(30, 5, three);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SerialPictureSetup setup;
        setup.Tga = c.depth;
        setup.TgaCompression = c.compression;
        const std::string path = PathOf("picture.tga");
        ASSERT_TRUE(WriteSerial(picture, path, setup));
        const auto bytes = ReadBytes(path);
        EXPECT_EQ(bytes[2], c.imageType);
        EXPECT_EQ(Le16(bytes, 5), c.mapLength);
        if (c.depth != DepthOption::Monochrome) {
            // PIL reads the Targa back, and the colour cases must match exactly.
            ExpectPixels(ReadWithPil(path), 30, 5, three);
            continue;
        }
        // Monochrome splits at the mean, so the test only checks that each pixel of row 2 is pure
        // black or white, not which of the two it became.
        const Decoded d = ReadWithPil(path);
        for (int x = 0; x < 30; ++x) {
            const Rgb p = d.At(x, 2);
            ASSERT_TRUE(p == Grey(0) || p == Grey(255)) << p;
        }
    }
}

TEST_F(PictureWriterTest, TiffOptions) {
    struct Case {
        const char *name;
        DepthOption depth;
        TiffCompression compression;
        uint16_t tag, bits, photometric;
    };
    // Each case gives the expected compression tag, bits per sample and photometric. The
    // 256-colour JPEG case expects tag 1, no compression, together with a palette.
    const Case cases[] = {
        {"256 colours with JPEG is uncompressed", DepthOption::Colors256, TiffCompression::Jpeg, 1,
         8, PHOTOMETRIC_PALETTE},
        {"true colour with ZIP", DepthOption::TrueColor24, TiffCompression::Deflate, 32946, 8,
         PHOTOMETRIC_RGB},
        {"true colour with JPEG", DepthOption::TrueColor24, TiffCompression::Jpeg, 7, 8,
         PHOTOMETRIC_RGB},
        {"256 colours with LZW", DepthOption::Colors256, TiffCompression::Lzw, 5, 8,
         PHOTOMETRIC_PALETTE},
        {"monochrome", DepthOption::Monochrome, TiffCompression::None, 1, 1,
         PHOTOMETRIC_MINISBLACK},
    };
    const TDibRaster picture = MakePicture(33, 17, Gradient);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SerialPictureSetup setup;
        setup.Tiff = c.depth;
        setup.TiffCompressionKind = c.compression;
        const std::string path = PathOf("picture.tif");
        ASSERT_TRUE(WriteSerial(picture, path, setup));
        // TiffTag reads each field back through libtiff.
        EXPECT_EQ(TiffTag(path, TIFFTAG_COMPRESSION), c.tag);
        EXPECT_EQ(TiffTag(path, TIFFTAG_BITSPERSAMPLE), c.bits);
        EXPECT_EQ(TiffTag(path, TIFFTAG_PHOTOMETRIC), c.photometric);
    }
    // The parameters persist across cases, so the quality of 90 stored by the true-colour JPEG
    // case remains after the later cases.
    EXPECT_EQ(Parameters.TiffJpegQuality, 90); // set by the JPEG choice
}

TEST_F(PictureWriterTest, GreyPictureAt256ColoursIsAGreyTiffAndPng) {
    // x * 12 + y stays between 0 and 247 on a 20×20 picture, so the uint8_t cast never wraps.
    const TDibRaster grey =
        MakePicture(20, 20, [](int x, int y) { return Grey(uint8_t(x * 12 + y)); });
    SerialPictureSetup setup;
    setup.Tiff = DepthOption::Colors256;
    ASSERT_TRUE(WriteSerial(grey, PathOf("grey.tif"), setup));
    // A picture holding only greys is stored at 256 colours as min-is-black grey rather than with
    // a palette.
    EXPECT_EQ(TiffTag(PathOf("grey.tif"), TIFFTAG_PHOTOMETRIC), PHOTOMETRIC_MINISBLACK);
    ExpectPixels(ReadWithMagick(PathOf("grey.tif")), 20, 20,
                 [](int x, int y) { return Grey(uint8_t(x * 12 + y)); });

    // The stored setup carries over to PNG. Byte 24 follows the 8-byte signature and the IHDR
    // length, type, width and height fields.
    ASSERT_TRUE(WriteSerial(grey, PathOf("grey.png"), setup));
    const auto bytes = ReadBytes(PathOf("grey.png"));
    EXPECT_EQ(bytes[24], 8); // bit depth
    EXPECT_EQ(bytes[25], 0); // grey colour type
    ExpectPixels(ReadWithMagick(PathOf("grey.png")), 20, 20,
                 [](int x, int y) { return Grey(uint8_t(x * 12 + y)); });
}

TEST_F(PictureWriterTest, ColourPngIsAPaletteImageThatKeepsFewColours) {
    // Channel values reach at most 220 and 210 without wrapping, and the 12×8 picture has at most
    // 96 colours, so a 256-entry palette holds them exactly.
    auto few = [](int x, int y) { return Rgb{uint8_t(x * 20), uint8_t(y * 30), 77}; };
    ASSERT_TRUE(Write(MakePicture(12, 8, few), PathOf("colour.png")));
    const auto bytes = ReadBytes(PathOf("colour.png"));
    EXPECT_EQ(bytes[24], 8);
    // Colour type 3 is a palette image.
    EXPECT_EQ(bytes[25], 3);
    ExpectPixels(ReadWithMagick(PathOf("colour.png")), 12, 8, few);
    // PCX, DCX and GIF take the same 256-colour reduction: exact for few colours.
    for (const char *name : {"colour.pcx", "colour.dcx", "colour.gif"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Write(MakePicture(12, 8, few), PathOf(name)));
        ExpectPixels(ReadWithMagick(PathOf(name)), 12, 8, few);
    }
}

TEST_F(PictureWriterTest, IconOptionsSqueezeAndClear) {
    SerialPictureSetup setup;
    setup.IconSize = 32;
    setup.IconColor = IconColorOption::TrueColor;
    setup.IconTransparent = true;
    setup.IconTransparentColor = {0, 0, 255, 0}; // red
    const TDibRaster picture = MakePicture(320, 240, [](int x, int) {
        return x < 160 ? Rgb{255, 0, 0} : Rgb{0, 90, 0};
    });
    const std::string path = PathOf("icon.ico");
    ASSERT_TRUE(WriteSerial(picture, path, setup));
    EXPECT_EQ(Identify(path, "%wx%h"), "32x32");
    const auto bytes = ReadBytes(path);
    EXPECT_EQ(Le16(bytes, 12), 32u);
    const std::string raw = RunCommand("convert " + Quote(path) + " -depth 8 rgba:-");
    ASSERT_EQ(raw.size(), 32u * 32 * 4);
    // Pixel (2,5) lies in the left half and (29,5) in the right half; raw holds 4 bytes a pixel
    // with alpha last.
    EXPECT_EQ(static_cast<uint8_t>(raw[(5 * 32 + 2) * 4 + 3]), 0);    // red: clear
    EXPECT_EQ(static_cast<uint8_t>(raw[(5 * 32 + 29) * 4 + 3]), 255); // green: opaque
    // The plan stored the icon size and the 32-bit depth, which the plain write below reuses.
    EXPECT_EQ(Parameters.IconSize, 32);
    EXPECT_EQ(Parameters.IconBitCount, 32);

    // A capture keeps the size and depth but knows no transparent colour.
    ASSERT_TRUE(Write(picture, path));
    const std::string opaque = RunCommand("convert " + Quote(path) + " -depth 8 rgba:-");
    // The same pixel that was clear before is now opaque.
    EXPECT_EQ(static_cast<uint8_t>(opaque[(5 * 32 + 2) * 4 + 3]), 255);
}

TEST_F(PictureWriterTest, CaptureWritesWithWhatTheLastExportSet) {
    const TDibRaster picture = MakePicture(16, 16, Gradient);
    // Initially true colour everywhere.
    ASSERT_TRUE(Write(picture, PathOf("first.bmp")));
    // Before any export the parameters give 24-bit BMPs.
    EXPECT_EQ(BmpBits(PathOf("first.bmp")), 24u);

    SerialPictureSetup setup;
    setup.Bmp = BmpOption::Colors16;
    ASSERT_TRUE(WriteSerial(picture, PathOf("frame.bmp"), setup));
    ASSERT_TRUE(Write(picture, PathOf("capture.bmp")));
    // The plain write reuses the 4-bit depth stored by the 16-colour export.
    EXPECT_EQ(BmpBits(PathOf("capture.bmp")), 4u);
    // The same depth reaches TIFF, which is 4-bit palette then.
    ASSERT_TRUE(Write(picture, PathOf("capture.tif")));
    // TIFF picks up the same stored depth and writes 4 bits a sample.
    EXPECT_EQ(TiffTag(PathOf("capture.tif"), TIFFTAG_BITSPERSAMPLE), 4);
    // JPEG is always true colour.
    ASSERT_TRUE(Write(picture, PathOf("capture.jpg")));
    // The JPEG is still reported as srgb even though the stored depth is 4 bits.
    EXPECT_EQ(Identify(PathOf("capture.jpg"), "%[channels]"), "srgb");
}

TEST_F(PictureWriterTest, Os2BitmapOnRequest) {
    const TDibRaster picture = MakePicture(10, 7, Gradient);
    const std::string path = PathOf("os2.bmp");
    // The third argument builds PictureFileOptions with the OS/2 layout; offset 14 then holds the
    // 12-byte header size.
    ASSERT_TRUE(Write(picture, path, {BitmapLayout::Os2}));
    EXPECT_EQ(Le32(ReadBytes(path), 14), 12u);
    ExpectPixels(ReadWithMagick(path), 10, 7, Gradient);
}

TEST_F(PictureWriterTest, TiffCompressionListOrder) {
    EXPECT_EQ(TiffCompressionFromIndex(0), TiffCompression::None);
    EXPECT_EQ(TiffCompressionFromIndex(1), TiffCompression::Lzw);
    EXPECT_EQ(TiffCompressionFromIndex(2), TiffCompression::Jpeg);
    EXPECT_EQ(TiffCompressionFromIndex(3), TiffCompression::Deflate);
    // Indexes just below and just above the four valid ones must give an empty result.
    for (int outside : {-1, 4})
        EXPECT_FALSE(TiffCompressionFromIndex(outside).has_value()) << outside;
}
