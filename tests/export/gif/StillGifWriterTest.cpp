/*
 * Each test builds an IndexedPicture, writes it with WriteStillGif into a temporary folder, then
 * reads the file back through giflib and as raw bytes. The checks cover a GIF89a header, exactly
 * one image with no control or loop block, a global table padded to the expected size, and indices
 * equal to the source. Other tests replace an existing file, write a 255-character name, and
 * refuse bad destinations or non-indexed rasters with WriteError, leaving the folder's contents as
 * they were.
 */
#include "export/gif/StillGifWriter.h"

#include "export/WriteError.h"
#include "export/gif/GifReadBack.h"
#include "export/gif/GifTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>

namespace {

// An 8-bit picture from indices given top row first.
IndexedPicture MakePicture(int width, int height, const std::vector<uint8_t> &topDown,
                           int colours) {
    IndexedPicture picture;
    // The raster keeps its rows bottom-up, so top-down row y is stored in raster row height - 1 -
    // y.
    picture.Raster.Allocate(width, height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Raster.Row(height - 1 - y)[x] = topDown[static_cast<size_t>(y) * width + x];
    // All 256 palette entries are filled with distinct colours, since green is 255 - i; ColorCount
    // tells the writer how many of them count.
    for (int i = 0; i < 256; ++i)
        picture.Raster.Palette[static_cast<size_t>(i)] = {
            static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7), 0};
    picture.ColorCount = colours;
    return picture;
}

std::string FileText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Fill { Random, Flat, Stripes, Ramp };

struct StillCase {
    const char *name;
    int width, height, colours;
    Fill fill;
    // GIF tables come in powers of two with at least two entries: 1 colour gives 2, 3 give 4 and
    // 200 give 256.
    int expectedTableSize;
};

// Sizes and fills chosen to stretch the compressor: random 256-colour data fills the code
// table many times over, flat areas build very long strings, and the smallest tables use
// the 2-bit minimum code size.
const StillCase kStill[] = {
    {"one pixel, one colour", 1, 1, 1, Fill::Flat, 2},
    {"two colours in stripes", 37, 11, 2, Fill::Stripes, 2},
    {"three colours padded to four", 20, 20, 3, Fill::Random, 4},
    {"sixteen colours random", 64, 48, 16, Fill::Random, 16},
    {"full table random, many code-table resets", 640, 480, 256, Fill::Random, 256},
    {"flat picture, long strings", 1000, 700, 256, Fill::Flat, 256},
    {"ramp of 200 colours", 333, 101, 200, Fill::Ramp, 256},
};

TEST(StillGifWriter, WritesOneImageThatGiflibDecodesExactly) {
    GifTestFolder folder;
    std::mt19937 random(7);
    for (const StillCase &c : kStill) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const int x = static_cast<int>(i % c.width), y = static_cast<int>(i / c.width);
            switch (c.fill) {
            case Fill::Random:
                pixels[i] = static_cast<uint8_t>(random() % c.colours);
                break;
            case Fill::Flat:
                pixels[i] = static_cast<uint8_t>(c.colours - 1);
                break;
            case Fill::Stripes:
                pixels[i] = static_cast<uint8_t>(y % 2);
                break;
            case Fill::Ramp:
                pixels[i] = static_cast<uint8_t>((x + y) % c.colours);
                break;
            }
        }
        const IndexedPicture picture = MakePicture(c.width, c.height, pixels, c.colours);
        const std::string path = folder.File("still.gif");
        WriteStillGif(picture, path);

        EXPECT_EQ(FileText(path).substr(0, 6), "GIF89a");
        const ReadGif gif = ReadGifFile(path);
        EXPECT_EQ(gif.ScreenWidth, c.width);
        EXPECT_EQ(gif.ScreenHeight, c.height);
        ASSERT_EQ(gif.Frames.size(), 1u);
        const ReadGifFrame &frame = gif.Frames[0];
        EXPECT_FALSE(frame.HasControl);
        EXPECT_FALSE(frame.HasLoop);
        EXPECT_TRUE(frame.LocalColors.empty());
        ASSERT_EQ(gif.GlobalColors.size(), static_cast<size_t>(c.expectedTableSize));
        // Only the first c.colours entries are compared; the padding entries are not checked.
        for (int i = 0; i < c.colours; ++i) {
            const RgbQuad &p = picture.Raster.Palette[static_cast<size_t>(i)];
            EXPECT_EQ(gif.GlobalColors[static_cast<size_t>(i)],
                      (ReadGifColor{p.Red, p.Green, p.Blue}));
        }
        EXPECT_EQ(frame.Indices, pixels); // top row first in both
    }
}

TEST(StillGifWriter, ReplacesAnExistingFileWholeAndLeavesNoTemporaryFile) {
    GifTestFolder folder;
    const std::string path = folder.File("frame.gif");
    // The 100000-byte file must be replaced as a whole, not overwritten only at its start.
    std::ofstream(path) << std::string(100000, 'x');
    WriteStillGif(MakePicture(4, 4, std::vector<uint8_t>(16, 1), 2), path);
    EXPECT_EQ(ReadGifFile(path).Frames.size(), 1u);
    // A size under 1000 bytes shows that none of the old file's tail remains.
    EXPECT_LT(std::filesystem::file_size(path), 1000u);
    // One entry means no temporary file was left next to the result.
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(StillGifWriter, WritesANameAtTheLengthLimit) {
    GifTestFolder folder;
    // 251 characters plus ".gif" make a 255-character name.
    const std::string path = folder.File(std::string(251, 'n') + ".gif");
    WriteStillGif(MakePicture(2, 2, {0, 1, 1, 0}, 2), path);
    EXPECT_EQ(ReadGifFile(path).Frames.size(), 1u);
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(StillGifWriter, RefusesUnwritableDestinationsAndKeepsWhatIsThere) {
    GifTestFolder folder;
    const IndexedPicture picture = MakePicture(4, 4, std::vector<uint8_t>(16, 1), 2);

    // The first path's parent folder does not exist; the second path is the folder itself.
    EXPECT_THROW(WriteStillGif(picture, folder.File("missing/frame.gif")), WriteError);
    EXPECT_THROW(WriteStillGif(picture, folder.Path.string()), WriteError);

    const std::string readOnly = folder.File("kept.gif");
    std::ofstream(readOnly) << "old contents";
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_THROW(WriteStillGif(picture, readOnly), WriteError);
    EXPECT_EQ(FileText(readOnly), "old contents");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(StillGifWriter, RefusesAPictureThatIsNotIndexed) {
    GifTestFolder folder;
    IndexedPicture picture;
    // A 24-bit raster is not indexed, and the writer must refuse it without creating any file.
    picture.Raster.Allocate(4, 4, 24);
    EXPECT_THROW(WriteStillGif(picture, folder.File("frame.gif")), WriteError);
    EXPECT_EQ(folder.EntryCount(), 0u);
}

} // namespace
