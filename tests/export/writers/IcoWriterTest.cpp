/*
 * Writes icons from a 320×240 picture at several sizes and depths. It checks the icon directory,
 * the bitmap header after it, the AND mask at the end of the file, and the pixels ImageMagick
 * reads back. The directory is a 6-byte header plus one 16-byte entry, so the image data begins at
 * byte 22. The entry holds the bit count at 12 and the image's byte size at 14, and the embedded
 * bitmap header repeats the bit count 14 bytes into the image. EncodeIco is called directly to
 * show that a size or depth it does not take raises WriteError.
 */
#include "export/writers/IcoWriter.h"

#include "export/WriteError.h"
#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

using IcoWriterTest = ScratchFolder;

// ImageMagick's reading with the alpha channel: 4 bytes a pixel, top-down.
std::vector<uint8_t> ReadRgbaWithMagick(const std::string &path) {
    // The [0] suffix asks ImageMagick for the first image only, and rgba:- streams raw bytes to
    // standard output, so the result is width × height × 4 bytes.
    const std::string raw = RunCommand("convert " + Quote(path + "[0]") + " -depth 8 rgba:-");
    return {raw.begin(), raw.end()};
}

// Left half red, right half blue, a white square in the middle of the top half.
Rgb Halves(int x, int y) {
    // The square spans x 140 to 179 and y 40 to 79 of 240 rows, so after squeezing it sits around
    // the middle column in the top half.
    if (x >= 140 && x < 180 && y >= 40 && y < 80)
        return {255, 255, 255};
    return x < 160 ? Rgb{220, 0, 0} : Rgb{0, 0, 200};
}

} // namespace

// Icon side in pixels and bit count; the table pairs each of 16, 32 and 64 with at least two
// depths.
struct IconCase {
    int size, bits;
};
const IconCase kIcons[] = {{16, 4}, {32, 8}, {64, 32}, {16, 32}, {64, 4}, {32, 4}};

TEST_F(IcoWriterTest, WidePictureIsSqueezedToTheIconSquare) {
    const TDibRaster picture = MakePicture(320, 240, Halves);
    for (const auto &c : kIcons) {
        SCOPED_TRACE(std::to_string(c.size) + " pixels, " + std::to_string(c.bits) + " bits");
        // The same path is reused, and each pass replaces the previous icon.
        const std::string path = PathOf("icon.ico");
        WriteIco(picture, c.size, c.bits, std::nullopt, path);
        const auto bytes = ReadBytes(path);
        EXPECT_EQ(Le16(bytes, 2), 1u); // an icon
        EXPECT_EQ(Le16(bytes, 4), 1u); // one image
        // Bytes 6 and 7 are the width and height in the directory entry; every size tried fits in
        // one byte.
        EXPECT_EQ(bytes[6], c.size);
        EXPECT_EQ(bytes[7], c.size);
        EXPECT_EQ(Le16(bytes, 12), static_cast<uint32_t>(c.bits));
        // The image's byte count plus the 22 bytes before it must equal the file size, so nothing
        // follows the single image.
        EXPECT_EQ(Le32(bytes, 14) + 22, bytes.size());
        EXPECT_EQ(Le16(bytes, 22 + 14), static_cast<uint32_t>(c.bits));
        const Decoded d = ReadWithMagick(path);
        ASSERT_EQ(d.Width, c.size);
        ASSERT_EQ(d.Height, c.size);
        // Far from the edges the colours are the picture's own.
        EXPECT_EQ(d.At(1, c.size - 2), (Rgb{220, 0, 0}));
        EXPECT_EQ(d.At(c.size - 2, c.size - 2), (Rgb{0, 0, 200}));
        // The white square lands in the upper middle, so rows are not flipped.
        const Rgb top = d.At(c.size / 2, c.size / 4);
        EXPECT_GT(top.G, 150);
        // The mirrored point in the lower half falls in red or blue, whose green is near zero, so
        // a file with flipped rows would fail here.
        EXPECT_LT(d.At(c.size / 2, c.size * 3 / 4).G, 40);
    }
}

TEST_F(IcoWriterTest, TransparentColourIsMaskedAndClearInAlpha) {
    const TDibRaster picture = MakePicture(320, 240, [](int x, int y) {
        return x < 160 && y < 120 ? Rgb{255, 255, 255} : Rgb{10, 120, 30};
    });
    for (const int bits : {4, 8, 32}) {
        SCOPED_TRACE(bits);
        const std::string path = PathOf("clear.ico");
        // White is the transparent colour, so the white top-left quarter of the picture must be
        // masked out.
        WriteIco(picture, 32, bits, RgbQuad{255, 255, 255, 0}, path);
        const auto bytes = ReadBytes(path);
        // The AND mask is the last 32 rows of 4 bytes; stored bottom-up, bit 7 leftmost.
        const size_t mask = bytes.size() - 32 * 4;
        auto masked = [&](int x, int y) {
            // Row y is read at 31 − y because the mask is bottom-up. Pixel (2,2) is found at byte
            // mask + 29 × 4 + 0, bit 5.
            return (bytes[mask + static_cast<size_t>(31 - y) * 4 + x / 8] >> (7 - x % 8)) & 1;
        };
        // (2,2) lies in the white quarter, while (29,2) and (2,29) lie outside it, so the expected
        // bits are 1, 0 and 0.
        EXPECT_EQ(masked(2, 2), 1);
        EXPECT_EQ(masked(29, 2), 0);
        EXPECT_EQ(masked(2, 29), 0);
        const auto rgba = ReadRgbaWithMagick(path);
        ASSERT_EQ(rgba.size(), 32u * 32 * 4);
        auto alpha = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * 32 + x) * 4 + 3]; };
        // Alpha must agree with the mask: clear where masked, opaque elsewhere.
        EXPECT_EQ(alpha(2, 2), 0);
        EXPECT_EQ(alpha(29, 2), 255);
        EXPECT_EQ(alpha(2, 29), 255);
    }
}

TEST_F(IcoWriterTest, WithoutTransparencyEveryPixelIsOpaque) {
    const std::string path = PathOf("opaque.ico");
    WriteIco(MakePicture(40, 40,
                         [](int, int) {
                             return Rgb{255, 255, 255};
                         }),
             16, 32, std::nullopt, path);
    const auto bytes = ReadBytes(path);
    // With no transparent colour, every byte of the 16 mask rows of 4 bytes is zero, even though
    // the whole picture is white.
    for (size_t i = bytes.size() - 16 * 4; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0);
    // The 32-bit pixels start after 22 + 40 bytes as 4-byte groups; byte 3 of each group is alpha,
    // which must be 255 up to where the mask begins.
    for (size_t i = 22 + 40 + 3; i < bytes.size() - 16 * 4; i += 4)
        ASSERT_EQ(bytes[i], 255);
}

TEST_F(IcoWriterTest, UnsupportedSizeIsRefused) {
    // 48 is refused as an icon size and 24 as an icon bit count.
    EXPECT_THROW(EncodeIco(MakePicture(8, 8, Gradient), 48, 8, std::nullopt), WriteError);
    EXPECT_THROW(EncodeIco(MakePicture(8, 8, Gradient), 32, 24, std::nullopt), WriteError);
}
