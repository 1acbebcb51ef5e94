/*
 * Checks the PNM writer's three binary forms: pixmap, greymap and bitmap. Each test writes a
 * picture built by the support helpers, inspects header bytes directly, and decodes the file with
 * ReadWithMagick to compare every pixel with what the writer should have stored.
 */
#include "export/writers/PnmWriter.h"

#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

using PnmWriterTest = ScratchFolder;

// Integer weights 77, 150 and 29 sum to 256, so white stays 255 and the result always fits a byte;
// pure red gives 77 * 255 / 256 = 76. The greymap test expects exactly these values.
uint8_t Luminance(Rgb c) {
    return static_cast<uint8_t>((77 * c.R + 150 * c.G + 29 * c.B) / 256);
}

} // namespace

TEST_F(PnmWriterTest, PixmapAndGreymap) {
    const TDibRaster picture = MakePicture(11, 6, Gradient);
    const std::string ppm = PathOf("picture.ppm");
    WritePnm(picture, PnmKind::Pixmap, ppm);
    const auto bytes = ReadBytes(ppm);
    // Twelve bytes: the magic, then width and height, then the maximum value, each ending in a
    // newline.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), "P6\n11 6\n255\n");
    ExpectPixels(ReadWithMagick(ppm), 11, 6, Gradient);

    const std::string pgm = PathOf("picture.pgm");
    WritePnm(picture, PnmKind::Greymap, pgm);
    // The reader must see a one-channel greymap, not a pixmap that merely looks grey.
    EXPECT_EQ(Identify(pgm, "%m %[channels]"), "PGM gray");
    ExpectPixels(ReadWithMagick(pgm), 11, 6, [](int x, int y) {
        const uint8_t v = Luminance(Gradient(x, y));
        return Rgb{v, v, v};
    });
}

TEST_F(PnmWriterTest, BitmapPutsTheDarkerColourInBlack) {
    struct Case {
        const char *name;
        std::vector<Rgb> palette;
        Rgb ink, paper; // what entries 0 and 1 read back as
    };
    // The third case has neither black nor white; by the luminance weights above, entry 0 scores
    // (77 * 250 + 150 * 200) / 256 = 192 and entry 1 scores 29 * 120 / 256 = 13, so entry 1 is the
    // darker and must read back black.
    const Case cases[] = {
        {"black then white", {{0, 0, 0}, {255, 255, 255}}, {0, 0, 0}, {255, 255, 255}},
        {"white then black", {{255, 255, 255}, {0, 0, 0}}, {255, 255, 255}, {0, 0, 0}},
        {"two colours", {{250, 200, 0}, {0, 0, 120}}, {255, 255, 255}, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // 13 wide: the last byte of a row is partly padding.
        auto index = [](int x, int y) { return (x / 2 + y) % 2; };
        const std::string path = PathOf("picture.pbm");
        WritePbm(MakeIndexed(13, 4, c.palette, index), path);
        // The digit 4 marks the binary bitmap form, in which a set bit is black.
        EXPECT_EQ(ReadBytes(path)[1], '4');
        ExpectPixels(ReadWithMagick(path), 13, 4,
                     [&](int x, int y) { return index(x, y) == 0 ? c.ink : c.paper; });
    }
}
