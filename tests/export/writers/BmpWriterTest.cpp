/*
 * Writes pictures with the BMP writer into a scratch folder, then checks the raw header bytes and
 * the pixels ImageMagick decodes back. True-colour pictures are written at three widths in both
 * header layouts. Indexed pictures run through a table of depth, palette size and layout. The
 * header checks read little-endian fields at fixed offsets: the file size at 2, the pixel data
 * offset at 10, the info header size at 14, and the bit count at 24 or 28 depending on the layout.
 */
#include "export/writers/BmpWriter.h"

#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

using BmpWriterTest = ScratchFolder;

// Sixteen distinct palette colours: red rises by 16 a step, so no two entries collide for i from 0
// to 15. The indexed cases use the first two entries or all sixteen.
const std::vector<Rgb> kSixteen = [] {
    std::vector<Rgb> p;
    for (int i = 0; i < 16; ++i)
        p.push_back({static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 9),
                     static_cast<uint8_t>(i * 5 + 3)});
    return p;
}();

} // namespace

TEST_F(BmpWriterTest, TrueColourKeepsEveryPixel) {
    // Widths 5 and 7 need row padding; 8 needs none.
    for (const BitmapLayout layout : {BitmapLayout::Windows, BitmapLayout::Os2})
        for (int width : {5, 7, 8}) {
            SCOPED_TRACE(width);
            const std::string path = PathOf("true" + std::to_string(width) + ".bmp");
            WriteBmp(MakePicture(width, 4, Gradient), layout, path);
            const auto bytes = ReadBytes(path);
            const bool os2 = layout == BitmapLayout::Os2;
            // The info header size at offset 14 tells the layouts apart: 12 bytes for OS/2, 40 for
            // Windows.
            EXPECT_EQ(Le32(bytes, 14), os2 ? 12u : 40u);
            // The bit count lies at 24 for OS/2, whose header holds 16-bit width and height, and
            // at 28 for Windows, whose header holds 32-bit ones.
            EXPECT_EQ(os2 ? Le16(bytes, 24) : Le16(bytes, 28), 24u);
            // The size field at offset 2 must equal the bytes actually written, row padding
            // included.
            EXPECT_EQ(Le32(bytes, 2), bytes.size());
            ExpectPixels(ReadWithMagick(path), width, 4, Gradient);
        }
}

// One indexed run: the stored depth in bits, how many palette colours the picture uses (never more
// than that depth allows), and the header layout.
struct IndexedCase {
    const char *name;
    int bits;
    int colours;
    BitmapLayout layout;
};
const IndexedCase kIndexed[] = {
    {"two colours at 1 bit", 1, 2, BitmapLayout::Windows},
    {"sixteen colours at 4 bits", 4, 16, BitmapLayout::Windows},
    {"sixteen colours at 8 bits", 8, 16, BitmapLayout::Windows},
    {"two colours at 1 bit, OS/2", 1, 2, BitmapLayout::Os2},
    {"sixteen colours at 4 bits, OS/2", 4, 16, BitmapLayout::Os2},
    {"sixteen colours at 8 bits, OS/2", 8, 16, BitmapLayout::Os2},
};

TEST_F(BmpWriterTest, PaletteBitmapsKeepDepthPaletteAndPixels) {
    for (const auto &c : kIndexed) {
        SCOPED_TRACE(c.name);
        const std::vector<Rgb> palette(kSixteen.begin(), kSixteen.begin() + c.colours);
        // 13 wide: rows end mid-byte at 1 and 4 bits and need padding at every depth.
        auto index = [&](int x, int y) { return (x * 3 + y) % c.colours; };
        const IndexedPicture picture = MakeIndexed(13, 5, palette, index);
        // The case's position in the table keeps each file name distinct.
        const std::string path = PathOf("indexed" + std::to_string(&c - kIndexed) + ".bmp");
        WriteBmp(picture, c.bits, c.layout, path);
        const auto bytes = ReadBytes(path);
        const bool os2 = c.layout == BitmapLayout::Os2;
        EXPECT_EQ(os2 ? Le16(bytes, 24) : Le16(bytes, 28), static_cast<uint32_t>(c.bits));
        if (!os2) {
            EXPECT_EQ(Le32(bytes, 46), static_cast<uint32_t>(c.colours)); // colours used
        }
        // Pixel data starts right after the palette: the colours used, or for OS/2 (whose
        // header cannot say how many are used) all the depth allows.
        const uint32_t entries = os2 ? 1u << c.bits : static_cast<uint32_t>(c.colours);
        // Worked example: Windows at 4 bits with 16 colours puts the pixels at 14 + 40 + 16 × 4 =
        // 118. OS/2 at 1 bit gives 14 + 12 + 2 × 3 = 32, because its palette entries are three
        // bytes, not four.
        EXPECT_EQ(Le32(bytes, 10), 14u + (os2 ? 12u : 40u) + entries * (os2 ? 3u : 4u));
        // Each pixel must decode to the palette colour its index chose, which also shows that the
        // palette order survived.
        ExpectPixels(ReadWithMagick(path), 13, 5,
                     [&](int x, int y) { return palette[static_cast<size_t>(index(x, y))]; });
    }
}
