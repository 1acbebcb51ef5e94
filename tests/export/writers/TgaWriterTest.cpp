/*
 * Checks the Targa writer for true-colour and colour-mapped pictures, both raw and run-length.
 * Each test writes into the scratch folder, checks header bytes directly, and walks the run-length
 * packets to prove none spans two rows. It then decodes the file with two readers and compares
 * every pixel. A last test compares encoded sizes in memory.
 */
#include "export/writers/TgaWriter.h"

#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

using TgaWriterTest = ScratchFolder;

// Walks the run-length packets of each row and fails when one spans two rows.
void ExpectPacketsWithinRows(const std::vector<uint8_t> &bytes, int width, int height,
                             int pixelBytes) {
    // Pixels start after the 18-byte header, the image ID of bytes[0] bytes and the colour map,
    // whose entry count at offset 5 is multiplied by bytes[7] bits per entry over 8; e.g. three
    // 24-bit entries would add 9 bytes.
    size_t at = 18 + bytes[0] + Le16(bytes, 5) * (bytes[7] / 8);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            // ASSERT returns from this void helper, so a truncated file stops the walk instead of
            // reading past its end.
            ASSERT_LT(at, bytes.size());
            // The low seven bits hold count - 1, so one packet covers 1 to 128 pixels; with the
            // high bit set it is a run followed by one pixel, otherwise count raw pixels follow.
            // Head 0x83 is a run of 4, 0x02 is three raw pixels.
            const uint8_t head = bytes[at++];
            const int count = (head & 0x7F) + 1;
            at += static_cast<size_t>((head & 0x80) ? pixelBytes : count * pixelBytes);
            x += count;
        }
        ASSERT_EQ(x, width) << "a packet crosses the end of row " << y;
    }
}

// Stripes with runs longer than a row, runs of exactly two, and single pixels.
Rgb Runs(int x, int y) {
    // Every third row is a single colour across 150 pixels, longer than the 128-pixel packet
    // limit; in other rows x % 4 < 2 gives equal pairs and the rest come from Gradient.
    if (y % 3 == 0)
        return {200, 10, 10};
    if (x % 4 < 2)
        return {0, static_cast<uint8_t>(y * 20), 90};
    return Gradient(x, y);
}

} // namespace

TEST_F(TgaWriterTest, TrueColourRawAndRunLength) {
    for (const bool rle : {false, true}) {
        SCOPED_TRACE(rle ? "run-length" : "raw");
        const std::string path = PathOf(rle ? "rle.tga" : "raw.tga");
        WriteTga(MakePicture(150, 7, Runs), rle, path);
        const auto bytes = ReadBytes(path);
        // Image type 2 is uncompressed true colour and 10 its run-length form; byte 16 is bits per
        // pixel.
        EXPECT_EQ(bytes[2], rle ? 10 : 2);
        EXPECT_EQ(bytes[16], 24);
        if (rle)
            ExpectPacketsWithinRows(bytes, 150, 7, 3);
        // Two readers, because they have disagreed about Targa row order.
        ExpectPixels(ReadWithMagick(path), 150, 7, Runs);
        ExpectPixels(ReadWithPil(path), 150, 7, Runs);
    }
}

TEST_F(TgaWriterTest, ColourMappedRawAndRunLength) {
    const std::vector<Rgb> palette = {{0, 0, 0}, {255, 255, 255}, {250, 0, 100}};
    // Even rows are all entry 2, a run longer than one packet; odd rows change entry every three
    // pixels.
    auto index = [](int x, int y) { return y % 2 ? (x / 3) % 3 : 2; };
    for (const bool rle : {false, true}) {
        SCOPED_TRACE(rle ? "run-length" : "raw");
        const std::string path = PathOf(rle ? "map-rle.tga" : "map.tga");
        WriteTga(MakeIndexed(140, 5, palette, index), rle, path);
        const auto bytes = ReadBytes(path);
        EXPECT_EQ(bytes[1], 1);           // has a colour map
        EXPECT_EQ(bytes[2], rle ? 9 : 1); // colour-mapped image types
        EXPECT_EQ(Le16(bytes, 5), 3u);    // map length: the picture's colours
        if (rle)
            ExpectPacketsWithinRows(bytes, 140, 5, 1);
        auto expected = [&](int x, int y) { return palette[static_cast<size_t>(index(x, y))]; };
        ExpectPixels(ReadWithMagick(path), 140, 5, expected);
        ExpectPixels(ReadWithPil(path), 140, 5, expected);
    }
}

TEST_F(TgaWriterTest, RunLengthShrinksFlatPictures) {
    const TDibRaster flat = MakePicture(200, 50, [](int, int) { return Rgb{1, 2, 3}; });
    // Raw output holds 200 * 50 * 3 = 30000 pixel bytes; run-length output must be under a
    // twentieth of that, e.g. two 4-byte run packets per 200-pixel row make 400.
    EXPECT_LT(EncodeTga(flat, true).size() * 20, EncodeTga(flat, false).size());
}
