#include "export/writers/PcxWriter.h"

#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

using PcxWriterTest = ScratchFolder;

// 256 colours, with runs, single bytes of 0xC0 and above (which must be escaped), and
// odd widths (scan lines are padded to an even byte count).
const std::vector<Rgb> kPalette = [] {
    std::vector<Rgb> p;
    for (int i = 0; i < 256; ++i)
        p.push_back(
            {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
    return p;
}();

int Index(int x, int y) {
    if (y == 0)
        return 0xC5; // one long run of an escaped value
    if (y == 1)
        return x < 70 ? 3 : 0xFF; // a run longer than one count byte allows
    return (x * 29 + y * 11) & 0xFF;
}

} // namespace

TEST_F(PcxWriterTest, KeepsEveryIndexAndThePaletteAfterThePixels) {
    for (int width : {101, 100}) {
        SCOPED_TRACE(width);
        const std::string path = PathOf("picture" + std::to_string(width) + ".pcx");
        WritePcx(MakeIndexed(width, 9, kPalette, Index), path);
        const auto bytes = ReadBytes(path);
        EXPECT_EQ(bytes[0], 0x0A);
        EXPECT_EQ(bytes[2], 1); // run-length encoded
        EXPECT_EQ(bytes[3], 8);
        EXPECT_EQ(bytes[65], 1); // one plane
        EXPECT_EQ(Le16(bytes, 66) % 2, 0u);
        ASSERT_GT(bytes.size(), 769u);
        EXPECT_EQ(bytes[bytes.size() - 769], 0x0C);
        ExpectPixels(ReadWithMagick(path), width, 9,
                     [](int x, int y) { return kPalette[static_cast<size_t>(Index(x, y))]; });
    }
}

TEST_F(PcxWriterTest, MultipagePcxHoldsOnePage) {
    const std::string path = PathOf("picture.dcx");
    const IndexedPicture picture = MakeIndexed(37, 11, kPalette, Index);
    WriteDcx(picture, path);
    const auto bytes = ReadBytes(path);
    EXPECT_EQ(Le32(bytes, 0), 987654321u);
    const uint32_t page = Le32(bytes, 4);
    EXPECT_EQ(Le32(bytes, 8), 0u); // the table ends after one page
    const auto single = EncodePcx(picture);
    ASSERT_EQ(bytes.size(), page + single.size());
    EXPECT_TRUE(std::equal(single.begin(), single.end(), bytes.begin() + page));
    EXPECT_EQ(Identify(path, "%m"), "DCX");
    ExpectPixels(ReadWithMagick(path), 37, 11,
                 [](int x, int y) { return kPalette[static_cast<size_t>(Index(x, y))]; });
}
