/*
 * Tests the WebP writer by reading its files back with tools that share no code with it. Lossless
 * output must keep every pixel at each source depth, and lossy output must lose accuracy and
 * shrink as quality falls. Quality outside 1 to 100 must encode the same as the nearest end, and a
 * refused write must leave the old file whole. Each test works in the scratch folder that
 * ScratchFolder makes and removes.
 */
#include "export/writers/WebpWriter.h"

#include <filesystem>
#include <sys/stat.h>

#include "export/WriteError.h"
#include "export/writers/WebpReadBack.h"
#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

// A gentle ramp that lossy coding handles well, which keeps the error bounds meaningful; for
// example (10, 5) gives (40, 20, 128), and the 64 by 48 picture stays below 256 in every channel.
Rgb Smooth(int x, int y) {
    return {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), static_cast<uint8_t>(128)};
}

// Counts y from the top like MakePicture, so row height-1-y is written because rows are stored
// bottom-up, with bytes in blue, green, red, reserved order.
TDibRaster MakePicture32(int width, int height, const std::function<Rgb(int, int)> &colour) {
    TDibRaster r;
    r.Allocate(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            uint8_t *p = r.Row(height - 1 - y) + 4 * x;
            p[0] = c.B;
            p[1] = c.G;
            p[2] = c.R;
            p[3] = 0; // the reserved byte is not an alpha: the picture stays opaque
        }
    return r;
}

const std::vector<Rgb> kFourColours{{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {240, 240, 0}};

// Matches the index function given to MakeIndexed in the palette case: blocks three wide and two
// high, so (7, 3) gives (2 + 1) % 4 = 3, the yellow entry.
Rgb FourColourChecker(int x, int y) {
    return kFourColours[static_cast<size_t>((x / 3 + y / 2) % 4)];
}

using WebpWriterTest = ScratchFolder;

} // namespace

TEST_F(WebpWriterTest, LosslessKeepsEveryPixelOfEveryDepth) {
    struct Case {
        const char *name;
        TDibRaster picture;
        std::function<Rgb(int, int)> expected;
    };
    const Case cases[] = {
        {"24-bit, odd size", MakePicture(37, 23, Gradient), Gradient},
        {"one pixel", MakePicture(1, 1, Gradient), Gradient},
        {"32-bit", MakePicture32(20, 9, Gradient), Gradient},
        {"8-bit palette",
         MakeIndexed(13, 11, kFourColours, [](int x, int y) { return (x / 3 + y / 2) % 4; }).Raster,
         FourColourChecker},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("lossless.webp");
        // Every case writes to the same path, so each write replaces the previous case's file.
        WriteWebp(c.picture, {80, true}, path);
        EXPECT_EQ(WebpFormat(path), "Lossless");
        ExpectPixels(ReadWithDwebp(path), c.picture.Width, c.picture.RowCount, c.expected);
    }
}

TEST_F(WebpWriterTest, LossyQualityTradesSizeForFaithfulness) {
    struct Case {
        int quality;
        double maxError;
    };
    const Case cases[] = {{1, 40}, {30, 8}, {80, 4}, {100, 2}};
    const TDibRaster picture = MakePicture(64, 48, Smooth);
    // Starting at zero means the first case only needs a non-empty file; after that, each higher
    // quality must give a strictly larger file.
    uintmax_t previousSize = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality));
        const std::string path = PathOf("q" + std::to_string(c.quality) + ".webp");
        WriteWebp(picture, {c.quality, false}, path);
        EXPECT_EQ(WebpFormat(path), "Lossy");
        const Decoded decoded = ReadWithDwebp(path);
        ASSERT_EQ(decoded.Width, 64);
        ASSERT_EQ(decoded.Height, 48);
        EXPECT_LE(MeanAbsoluteError(decoded, Smooth), c.maxError);
        const uintmax_t size = std::filesystem::file_size(path);
        EXPECT_GT(size, previousSize);
        previousSize = size;
    }
}

TEST_F(WebpWriterTest, QualityOutsideOneToHundredIsHeldAtTheNearestEnd) {
    const TDibRaster picture = MakePicture(40, 30, Gradient);
    struct Case {
        int given, meant;
    };
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{101, 100}, Case{1000, 100}}) {
        SCOPED_TRACE(c.given);
        // Equal bytes show that the out-of-range value was clamped, so 0 and -5 act as 1, and 101
        // and 1000 act as 100.
        EXPECT_EQ(EncodeWebp(picture, {c.given, false}), EncodeWebp(picture, {c.meant, false}));
    }
}

TEST_F(WebpWriterTest, RefusesWhatWebpCannotHoldAndKeepsTheOldFile) {
    const std::string path = PathOf("kept.webp");
    WriteWebp(MakePicture(8, 8, Gradient), {}, path);
    const std::vector<uint8_t> before = ReadBytes(path);

    TDibRaster tooWide;
    // One pixel beyond the widest picture WebP allows; the empty raster on the next line must be
    // refused too.
    tooWide.Allocate(WebpMaxDimension + 1, 1, 24);
    EXPECT_THROW(WriteWebp(tooWide, {}, path), WriteError);
    EXPECT_THROW(WriteWebp(TDibRaster(), {}, path), WriteError);
    EXPECT_EQ(ReadBytes(path), before);

    // Making the existing file read-only must make the write fail, leaving the old bytes in place.
    chmod(path.c_str(), 0444);
    EXPECT_THROW(WriteWebp(MakePicture(4, 4, Smooth), {}, path), WriteError);
    EXPECT_EQ(ReadBytes(path), before);
    // Only kept.webp should remain in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left beside the picture";
}
