/*
 * Tests build small animations by hand, run the optimiser's passes on them
 * (ReorderColorTablesByUse, OptimizeGif, MergeIntoGlobalColorTable) and check the fields those
 * passes leave on each frame. Frame makes a full-screen frame with its own table. PackedPixels
 * turns a frame into 0xRRGGBB values, so pictures taken before and after a pass compare equal
 * however the tables were rearranged. SaveAndRead writes the image with SaveGif and reads it back
 * through giflib, so several checks cover the file itself. The random test composites the saved
 * file and compares it with the pictures added, after collapsing runs of identical pictures.
 */
#include "export/gif/GifOptimizer.h"

#include "export/gif/GifImage.h"
#include "export/gif/GifReadBack.h"
#include "export/gif/GifTestFolder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The braces list blue first, so Colour takes red, green, blue and passes them in reverse; the
// fourth byte stays zero.
RgbQuad Colour(uint8_t r, uint8_t g, uint8_t b) {
    return {b, g, r, 0};
}
uint32_t Packed(const RgbQuad &c) {
    // For example, Colour(255, 0, 0) packs to 0xFF0000.
    return (uint32_t{c.Red} << 16) | (c.Green << 8) | c.Blue;
}

// A full-screen frame as the writer adds it: local table, delay, loop on the first.
GifFrame Frame(int w, int h, std::vector<uint8_t> indices, ColorTable colours, int delay,
               bool first) {
    GifFrame f;
    f.Width = w;
    f.Height = h;
    f.Indices = std::move(indices);
    f.Colors = std::move(colours);
    f.HasControl = true;
    f.DelayCs = delay;
    f.HasLoop = first;
    return f;
}

// Each index is looked up in the table the frame uses, which is its own table or else global; at()
// throws on an index past the table's end instead of reading beyond it.
std::vector<uint32_t> PackedPixels(const GifFrame &f, const ColorTable &global = {}) {
    std::vector<uint32_t> out;
    for (uint8_t i : f.Indices)
        out.push_back(Packed(f.TableIn(global).at(i)));
    return out;
}

// The file name is fixed, so each call in the same folder replaces the file from the call before.
ReadGif SaveAndRead(const GifImage &image, const GifTestFolder &folder) {
    const std::string path = folder.File("optimised.gif");
    SaveGif(image, path);
    return ReadGifFile(path);
}

// Indices 0 to 3 are red, green, blue and a dark grey; the tests refer to these colours by index.
const ColorTable kFour = {Colour(255, 0, 0), Colour(0, 255, 0), Colour(0, 0, 255), Colour(9, 9, 9)};

TEST(GifOptimizer, ColourTablesAreSortedByUseAndLoseUnusedEntries) {
    GifImage image;
    // Index 2 appears three times, index 1 twice, index 0 once and index 3 never.
    image.Frames.push_back(Frame(3, 2, {2, 1, 2, 0, 2, 1}, kFour, 10, true));
    const auto before = PackedPixels(image.Frames[0]);
    ReorderColorTablesByUse(image);
    const GifFrame &f = image.Frames[0];
    // Sorted by use, the table becomes blue, green, red and loses the grey entry, so old indices
    // 2, 1, 0 map to 0, 1, 2.
    EXPECT_EQ(f.Colors, (ColorTable{kFour[2], kFour[1], kFour[0]}));
    EXPECT_EQ(f.Indices, (std::vector<uint8_t>{0, 1, 0, 2, 0, 1}));
    // Only the indices and the table changed; every pixel still shows its former colour.
    EXPECT_EQ(PackedPixels(f), before);
}

TEST(GifOptimizer, SecondFrameKeepsOnlyWhatChangedAndShowsTheSamePictures) {
    // 4 x 4, the second frame changes (1,1) and (2,2): a 2 x 2 box whose other two pixels
    // are unchanged and must become transparent.
    std::vector<uint8_t> first(16, 0);
    std::vector<uint8_t> second = first;
    second[1 * 4 + 1] = 1;
    second[2 * 4 + 2] = 2;
    GifImage image;
    image.ScreenWidth = image.ScreenHeight = 4;
    image.Frames.push_back(Frame(4, 4, first, kFour, 10, true));
    image.Frames.push_back(Frame(4, 4, second, kFour, 10, false));
    // The pictures are taken now because OptimizeGif changes the frames in place.
    const auto pictures = std::vector{PackedPixels(image.Frames[0]), PackedPixels(image.Frames[1])};

    OptimizeGif(image, true);
    ASSERT_EQ(image.Frames.size(), 2u);
    const GifFrame &f = image.Frames[1];
    // The bounding box of (1,1) and (2,2) starts at left 1, top 1 and is 2 by 2.
    EXPECT_EQ(f.Left, 1);
    EXPECT_EQ(f.Top, 1);
    EXPECT_EQ(f.Width, 2);
    EXPECT_EQ(f.Height, 2);
    ASSERT_TRUE(f.HasTransparency());
    // In the 2 x 2 box read row by row, index 1 is screen pixel (2,1) and index 2 is (1,2), both
    // unchanged; index 0 is (1,1), which changed.
    EXPECT_EQ(f.Indices[1], f.TransparentIndex);
    EXPECT_EQ(f.Indices[2], f.TransparentIndex);
    EXPECT_NE(f.Indices[0], f.TransparentIndex);

    GifTestFolder folder;
    const ReadGif gif = SaveAndRead(image, folder);
    ASSERT_EQ(gif.Frames.size(), 2u);
    // A loop count of 0 in the NETSCAPE2.0 block makes viewers repeat the animation forever.
    EXPECT_TRUE(gif.Frames[0].HasLoop);
    EXPECT_EQ(gif.Frames[0].LoopCount, 0);
    EXPECT_FALSE(gif.Frames[1].HasLoop);
    EXPECT_EQ(gif.Frames[1].TransparentIndex, f.TransparentIndex);
    EXPECT_EQ(gif.Frames[1].DelayCs, 10);
    // Drawing the cropped, partly transparent second frame over the first must give the same two
    // pictures as the full frames did.
    EXPECT_EQ(gif.Composite(), pictures);
}

TEST(GifOptimizer, FrameUsingAll256EntriesStaysWhole) {
    ColorTable grey;
    for (int i = 0; i < 256; ++i)
        grey.push_back(
            Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)));
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    // Two pixels swap places; the other 254 equal the frame before, yet the frame's pixels
    // still use all 256 entries and leave none for transparency.
    std::vector<uint8_t> secondAll = all;
    std::swap(secondAll[0], secondAll[5]);

    // Both settings of OptimizeGif's second argument must leave the second frame full size, opaque
    // and with all 256 entries.
    for (bool reorder : {true, false}) {
        SCOPED_TRACE(reorder ? "tables reordered" : "tables as they are");
        GifImage image;
        image.ScreenWidth = image.ScreenHeight = 16;
        image.Frames.push_back(Frame(16, 16, all, grey, 10, true));
        image.Frames.push_back(Frame(16, 16, secondAll, grey, 10, false));
        OptimizeGif(image, reorder);
        ASSERT_EQ(image.Frames.size(), 2u);
        EXPECT_FALSE(image.Frames[1].HasTransparency());
        EXPECT_EQ(image.Frames[1].Width, 16);
        EXPECT_EQ(image.Frames[1].Height, 16);
        EXPECT_EQ(image.Frames[1].Colors.size(), 256u);
    }
}

// Frames 3 and 4 equal frame 2, so they are removed and their delays are added to it: 20 + 30 + 40
// = 90.
TEST(GifOptimizer, UnchangedFrameGoesAndItsDelayJoinsThePreviousOne) {
    GifImage image;
    image.ScreenWidth = image.ScreenHeight = 2;
    image.Frames.push_back(Frame(2, 2, {0, 0, 0, 0}, kFour, 10, true));
    image.Frames.push_back(Frame(2, 2, {1, 0, 0, 0}, kFour, 20, false));
    image.Frames.push_back(Frame(2, 2, {1, 0, 0, 0}, kFour, 30, false));
    image.Frames.push_back(Frame(2, 2, {1, 0, 0, 0}, kFour, 40, false));
    OptimizeGif(image, true);
    ASSERT_EQ(image.Frames.size(), 2u);
    EXPECT_EQ(image.Frames[0].DelayCs, 10);
    EXPECT_EQ(image.Frames[1].DelayCs, 90);
}

struct CleanupCase {
    const char *name;
    int frames;
    int delay;
    bool loopKept, controlKeptOnFirst;
};

// A single frame needs no loop block, and with a delay of 0 the first frame's control block
// carries nothing.
const CleanupCase kCleanup[] = {
    {"one frame: no loop, no control", 1, 10, false, false},
    {"two frames with delay: loop and control", 2, 10, true, true},
    {"two frames without delay: loop, no control", 2, 0, true, false},
};

TEST(GifOptimizer, CleanupDropsExtensionsThatSayNothing) {
    GifTestFolder folder;
    for (const CleanupCase &c : kCleanup) {
        SCOPED_TRACE(c.name);
        GifImage image;
        image.ScreenWidth = image.ScreenHeight = 2;
        for (int k = 0; k < c.frames; ++k)
            image.Frames.push_back(
                Frame(2, 2, {static_cast<uint8_t>(k), 3, 3, 3}, kFour, c.delay, k == 0));
        OptimizeGif(image, true);
        const ReadGif gif = SaveAndRead(image, folder);
        ASSERT_EQ(gif.Frames.size(), static_cast<size_t>(c.frames));
        // The expected flags come from the case table and are read from the saved file, not from
        // the image in memory.
        EXPECT_EQ(gif.Frames[0].HasLoop, c.loopKept);
        EXPECT_EQ(gif.Frames[0].HasControl, c.controlKeptOnFirst);
        if (c.frames > 1) {
            // The later frame is transparent where nothing changed: its control stays.
            EXPECT_TRUE(gif.Frames[1].HasControl);
            EXPECT_GE(gif.Frames[1].TransparentIndex, 0);
            EXPECT_EQ(gif.Frames[1].DelayCs, c.delay);
        }
    }
}

// Random animations of few colours, most pixels unchanged from frame to frame: whatever
// the optimisation does, a viewer must show exactly the frames that were added.
TEST(GifOptimizer, OptimisedAnimationsShowExactlyTheFramesAdded) {
    GifTestFolder folder;
    // The fixed seed makes every run produce the same 30 trials.
    std::mt19937 random(11);
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE(trial);
        // Even trials pass true to OptimizeGif and also merge the tables into a global one; odd
        // trials pass false and keep local tables.
        const bool fixedPalette = trial % 2 == 0;
        // Screens run from 1 x 1 up to 40 x 30, and palettes hold 2 to 255 colours.
        const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 30);
        const int colours = 2 + static_cast<int>(random() % 254);
        ColorTable palette;
        for (int i = 0; i < colours; ++i)
            palette.push_back(Colour(static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                     static_cast<uint8_t>(random())));
        GifImage image;
        image.ScreenWidth = w;
        image.ScreenHeight = h;
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
        for (auto &p : pixels)
            p = static_cast<uint8_t>(random() % colours);
        std::vector<std::vector<uint32_t>> pictures;
        const int frames = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < frames; ++k) {
            const int changes =
                static_cast<int>(random() % 4) * static_cast<int>(pixels.size()) / 8;
            for (int c = 0; c < changes; ++c)
                pixels[random() % pixels.size()] = static_cast<uint8_t>(random() % colours);
            image.Frames.push_back(
                Frame(w, h, pixels, palette, static_cast<int>(random() % 3) * 10, k == 0));
            pictures.push_back(PackedPixels(image.Frames.back()));
        }
        // Delays were drawn as 0, 10 or 20 hundredths.
        OptimizeGif(image, fixedPalette);
        if (fixedPalette)
            ASSERT_TRUE(MergeIntoGlobalColorTable(image));
        const ReadGif gif = SaveAndRead(image, folder);
        auto shown = gif.Composite();
        // A dropped frame shows the same picture as the one it lengthens.
        std::vector<std::vector<uint32_t>> distinct;
        // Only runs of identical consecutive pictures collapse; a picture that returns after a
        // different one is kept.
        for (const auto &p : pictures)
            if (distinct.empty() || distinct.back() != p)
                distinct.push_back(p);
        EXPECT_EQ(shown, distinct);
        // After a successful merge, no frame in the file may carry a local table.
        if (fixedPalette)
            for (const ReadGifFrame &f : gif.Frames)
                EXPECT_TRUE(f.LocalColors.empty());
    }
}

TEST(GifOptimizer, GlobalTableHoldsEveryFramesColoursOnceMostUsedFirst) {
    GifImage image;
    image.ScreenWidth = image.ScreenHeight = 2;
    image.Frames.push_back(Frame(2, 2, {0, 0, 0, 1}, kFour, 10, true));  // red x3, green
    image.Frames.push_back(Frame(2, 2, {2, 2, 2, 1}, kFour, 10, false)); // blue x3, green
    OptimizeGif(image, true);
    ASSERT_TRUE(MergeIntoGlobalColorTable(image));
    // The unchanged green pixel of the second frame is transparent, so green is shown once;
    // the transparent entry reuses red, which the second frame does not show.
    EXPECT_EQ(image.GlobalColors, (ColorTable{kFour[0], kFour[2], kFour[1]}));
    // The second frame shows no red pixel, so red's index 0 is free to serve as its transparent
    // entry.
    EXPECT_EQ(image.Frames[1].TransparentIndex, 0);
    // The merge empties every frame's local table.
    for (const GifFrame &f : image.Frames)
        EXPECT_TRUE(f.Colors.empty());
}

} // namespace
