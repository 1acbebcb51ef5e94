/*
 * Drives AnimatedGifWriter through Begin, AddFrame and FinishAndSave, then parses the file and
 * compares the composited frames with what was painted. Cases cover frames cropped to what changed
 * using a transparent index, and the loop and control extensions. They also cover the fixed
 * palette of each quality mode, indexed frames with their own palettes, the best-quality shared
 * palette and strip, progress reporting through a host, and failed saves. ImageMagick's identify
 * acts as a second reader of the delays. Painters give 0xRRGGBB with y = 0 at the top, and Picture
 * turns that into bottom-up raster rows.
 */
#include "export/gif/AnimatedGifWriter.h"

#include "export/WriteError.h"
#include "export/gif/GifReadBack.h"
#include "export/gif/GifTestFolder.h"
#include "imaging/Palettes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sys/stat.h>

namespace {

using Painter = std::function<uint32_t(int x, int y)>; // 0xRRGGBB, y = 0 at the top

// Painted row y goes to raster row h - 1 - y, with bytes in blue, green, red order. At 32 bits
// only the first three bytes of each pixel are set.
TDibRaster Picture(int w, int h, const Painter &paint, uint16_t bits = 24) {
    TDibRaster r;
    r.Allocate(w, h, bits);
    for (int y = 0; y < h; ++y) {
        uint8_t *row = r.Row(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const uint32_t c = paint(x, y);
            uint8_t *p = row + x * (bits / 8);
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c >> 16);
        }
    }
    return r;
}

// These are the pixels as a reader shows them, top row first, for comparison with Composite().
std::vector<uint32_t> Pixels(int w, int h, const Painter &paint) {
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(paint(x, y));
    return out;
}

// Records what the writer asks of the export dialog.
struct RecordingHost : GifWriterHost {
    std::vector<std::pair<int, int>> Ranges;
    std::vector<int> Values;
    std::vector<int> Waits;
    std::vector<bool> Busy;
    void SetProgressRange(int minimum, int maximum) override {
        Ranges.emplace_back(minimum, maximum);
    }
    void SetProgress(int value) override { Values.push_back(value); }
    void PumpDelay(int ms) override { Waits.push_back(ms); }
    void SetBusyCursor(bool busy) override { Busy.push_back(busy); }
};

AnimatedGifOptions Options(GifQuality quality, int w, int h, const char *delay = "0.1",
                           bool dither = true) {
    AnimatedGifOptions o;
    o.Quality = quality;
    o.DitherColor = dither;
    o.DelayText = delay;
    o.Width = w;
    o.Height = h;
    return o;
}

// The save must succeed before the file is parsed. The host passed here only receives the writer's
// calls.
ReadGif Write(AnimatedGifWriter &writer, const std::string &path) {
    GifWriterHost host;
    EXPECT_TRUE(writer.FinishAndSave(path, host));
    return ReadGifFile(path);
}

// Web-palette colours survive "Netscape 216 Colors" exactly, dithered or not.
const Painter kBackground = [](int x, int y) {
    // Each channel steps through multiples of 51 (0 to 255) and blue is fixed at 0x33. That keeps
    // every colour on the 216-colour web palette the comment above relies on.
    return ((x % 6) * 51) << 16 | ((y % 6) * 51) << 8 | 0x33;
};

TEST(AnimatedGifWriter, SecondNetscapeFrameIsCroppedToWhatChangedWithTransparency) {
    const int w = 30, h = 20;
    // Only pixels inside x 10 to 13 and y 5 to 7 with an even x + y turn red, so the changed area
    // is exactly 4 x 3.
    const Painter second = [](int x, int y) {
        return (x >= 10 && x < 14 && y >= 5 && y < 8 && (x + y) % 2 == 0) ? 0xFF0000u
                                                                          : kBackground(x, y);
    };
    GifTestFolder folder;
    AnimatedGifWriter writer;
    writer.Begin(Options(GifQuality::Netscape216, w, h));
    writer.AddFrame(Picture(w, h, kBackground));
    writer.AddFrame(Picture(w, h, second));
    const ReadGif gif = Write(writer, folder.File("clip.gif"));

    EXPECT_EQ(gif.Version, "GIF89a");
    EXPECT_EQ(gif.ScreenWidth, w);
    EXPECT_EQ(gif.ScreenHeight, h);
    ASSERT_EQ(gif.Frames.size(), 2u);
    EXPECT_TRUE(gif.Frames[0].HasLoop);
    EXPECT_EQ(gif.Frames[0].LoopCount, 0);
    const ReadGifFrame &f = gif.Frames[1];
    EXPECT_EQ(f.Left, 10); // changed where x + y is even: (11,5) ... (10,6) ... (13,7)
    EXPECT_EQ(f.Top, 5);
    EXPECT_EQ(f.Width, 4);
    EXPECT_EQ(f.Height, 3);
    ASSERT_GE(f.TransparentIndex, 0);
    // The crop's first index is (10, 5), where 15 is odd and the pixel is unchanged, so it must be
    // transparent.
    EXPECT_EQ(f.Indices[0], f.TransparentIndex); // (10,5) did not change
    EXPECT_NE(f.Indices[1], f.TransparentIndex); // (11,5) did
    EXPECT_EQ(f.Disposal, 0);
    for (const ReadGifFrame &frame : gif.Frames) {
        EXPECT_TRUE(frame.LocalColors.empty()); // one global table
        EXPECT_EQ(frame.DelayCs, 10);
    }
    EXPECT_EQ(gif.Composite(), (std::vector{Pixels(w, h, kBackground), Pixels(w, h, second)}));
}

// y * 16 + x gives 256 distinct greys, one per palette index. The second frame, though only two
// pixels changed, must then be written whole with no transparent index.
TEST(AnimatedGifWriter, FrameShowingAll256GreysStaysWhole) {
    const Painter all = [](int x, int y) {
        const uint32_t v = static_cast<uint32_t>(y * 16 + x);
        return v << 16 | v << 8 | v;
    };
    const Painter swapped = [&](int x, int y) { // two pixels trade places, all greys remain
        return y == 0 && x < 2 ? all(1 - x, 0) : all(x, y);
    };
    GifTestFolder folder;
    AnimatedGifWriter writer;
    writer.Begin(Options(GifQuality::Gray256, 16, 16, "0.1", false));
    writer.AddFrame(Picture(16, 16, all));
    writer.AddFrame(Picture(16, 16, swapped));
    const ReadGif gif = Write(writer, folder.File("greys.gif"));
    ASSERT_EQ(gif.Frames.size(), 2u);
    EXPECT_EQ(gif.GlobalColors.size(), 256u);
    const ReadGifFrame &f = gif.Frames[1];
    EXPECT_EQ(f.Width, 16);
    EXPECT_EQ(f.Height, 16);
    EXPECT_EQ(f.TransparentIndex, -1);
    EXPECT_EQ(gif.Composite(), (std::vector{Pixels(16, 16, all), Pixels(16, 16, swapped)}));
}

TEST(AnimatedGifWriter, UnreadableDelayWritesTenHundredthsAndReadsBackAsPointOne) {
    GifTestFolder folder;
    const std::string path = folder.File("delay.gif");
    AnimatedGifWriter writer;
    // "abc" cannot be read as a delay, so the writer falls back to 0.1 seconds. DelayText reports
    // that value, and every frame is written with 10 hundredths.
    writer.Begin(Options(GifQuality::Windows256, 8, 8, "abc"));
    for (uint32_t c : {0x000000u, 0xFFFFFFu, 0x000000u})
        writer.AddFrame(Picture(8, 8, [c](int, int) { return c; }));
    EXPECT_EQ(writer.DelayText(), "0.1");
    const ReadGif gif = Write(writer, path);
    ASSERT_EQ(gif.Frames.size(), 3u);
    for (const ReadGifFrame &f : gif.Frames)
        EXPECT_EQ(f.DelayCs, 10);

    // ImageMagick, a second reader, sees the same delays.
    FILE *identify = ::popen(("/usr/bin/identify -format '%T,' '" + path + "'").c_str(), "r");
    ASSERT_NE(identify, nullptr);
    char buffer[256] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, identify);
    ::pclose(identify);
    // The format %T prints each frame's delay in hundredths followed by a comma, once per frame.
    EXPECT_EQ(std::string(buffer, n), "10,10,10,");
}

struct ExtensionCase {
    const char *name;
    GifQuality quality;
    const char *delay;
    int frames;
    bool loop;
    bool firstControl;
    int delayCs;
};

// One frame gets neither a loop nor a control extension. A delay of 0 on several frames keeps the
// loop but drops the first frame's control extension. A delay of "2" writes 200 hundredths on
// every frame.
const ExtensionCase kExtensions[] = {
    {"one frame: no loop, no control extension", GifQuality::Gray256, "0.1", 1, false, false, 0},
    {"one best-quality frame: the same", GifQuality::BestQuality, "0.1", 1, false, false, 0},
    {"no time delay: no control extension on a whole frame", GifQuality::Gray256, "0", 3, true,
     false, 0},
    {"no time delay, best quality", GifQuality::BestQuality, "0", 3, true, false, 0},
    {"two seconds on every frame", GifQuality::Gray256, "2", 3, true, true, 200},
    {"two seconds, best quality", GifQuality::BestQuality, "2", 3, true, true, 200},
};

TEST(AnimatedGifWriter, LoopAndControlExtensionsFollowFrameCountAndDelay) {
    GifTestFolder folder;
    for (const ExtensionCase &c : kExtensions) {
        SCOPED_TRACE(c.name);
        AnimatedGifWriter writer;
        writer.Begin(Options(c.quality, 6, 4, c.delay));
        for (int k = 0; k < c.frames; ++k)
            writer.AddFrame(Picture(6, 4, [k](int x, int) { return x == k ? 0xFFFFFFu : 0u; }));
        const ReadGif gif = Write(writer, folder.File("ext.gif"));
        ASSERT_EQ(gif.Frames.size(), static_cast<size_t>(c.frames));
        EXPECT_EQ(gif.Frames[0].HasLoop, c.loop);
        EXPECT_EQ(gif.Frames[0].HasControl, c.firstControl);
        for (const ReadGifFrame &f : gif.Frames) {
            // Only the first frame may carry the loop extension.
            if (&f != &gif.Frames[0]) {
                EXPECT_FALSE(f.HasLoop);
            }
            EXPECT_EQ(f.DelayCs, c.delayCs);
        }
    }
}

struct ModeCase {
    const char *name;
    GifQuality quality;
    const ColorTable &palette;
};

// Each mode's palette becomes a set of 0xRRGGBB values. Every composited pixel must be in that set
// with dithering off and on, and no frame may carry a local table.
TEST(AnimatedGifWriter, EachFixedModeWritesOnlyItsPaletteColours) {
    const ModeCase modes[] = {
        {"Windows 256 Colors", GifQuality::Windows256, HalftonePalette()},
        {"Netscape 216 Colors", GifQuality::Netscape216, WebPalette()},
        {"GrayScale", GifQuality::Gray256, GrayPalette256()},
        {"Windows 20 Colors", GifQuality::Windows20, SystemPalette20()},
        {"Windows 4 GrayScale", GifQuality::WindowsGray4, GrayPalette4()},
        {"Monochrome B/W", GifQuality::Monochrome, MonochromePalette()},
    };
    // Red and green rise with x and y and blue with their sum, up to 252 each, a spread that each
    // mode has to reduce.
    const Painter rainbow = [](int x, int y) {
        return static_cast<uint32_t>((x * 4) << 16 | (y * 4) << 8 | ((x + y) * 2));
    };
    GifTestFolder folder;
    for (const ModeCase &m : modes)
        for (bool dither : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (dither ? ", dithered" : ""));
            std::set<uint32_t> allowed;
            for (const RgbQuad &c : m.palette)
                allowed.insert(uint32_t{c.Red} << 16 | c.Green << 8 | c.Blue);
            AnimatedGifWriter writer;
            writer.Begin(Options(m.quality, 64, 64, "0.1", dither));
            writer.AddFrame(Picture(64, 64, rainbow));
            // The second frame is the first transposed, so it differs over most of the picture.
            writer.AddFrame(Picture(64, 64, [&](int x, int y) { return rainbow(y, x); }));
            const ReadGif gif = Write(writer, folder.File("mode.gif"));
            for (const auto &shown : gif.Composite())
                for (uint32_t c : shown)
                    ASSERT_TRUE(allowed.count(c)) << std::hex << c;
            for (const ReadGifFrame &f : gif.Frames)
                EXPECT_TRUE(f.LocalColors.empty());
        }
}

// 8-bit frames come with their own palettes and are not reduced. Frames whose colours fit
// in 256 share the global table; beyond that each keeps its own, and nothing is lost.
TEST(AnimatedGifWriter, IndexedFramesKeepTheirOwnColoursInEveryTableLayout) {
    // The 800 pixels take indices below 200 only, so 200 palette entries are used.
    const int w = 40, h = 20; // enough pixels to show nearly all 200 colours of a palette
    auto indexed = [&](int seed) {
        TDibRaster r;
        r.Allocate(w, h, 8);
        // A fixed seed makes each palette repeatable, so indexed(1) twice gives identical frames.
        std::mt19937 random(static_cast<unsigned>(seed));
        for (auto &c : r.Palette)
            c = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                 static_cast<uint8_t>(random() | 1), 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                r.Row(y)[x] = static_cast<uint8_t>(random() % 200);
        return r;
    };
    auto shown = [&](const TDibRaster &r) {
        std::vector<uint32_t> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The raster is bottom-up, so row h - 1 - y holds the pixels shown at y.
                const RgbQuad c = r.Palette[r.Row(h - 1 - y)[x]];
                out.push_back(uint32_t{c.Red} << 16 | c.Green << 8 | c.Blue);
            }
        return out;
    };
    GifTestFolder folder;
    for (bool samePalette : {true, false}) {
        SCOPED_TRACE(samePalette ? "one palette" : "two palettes of 200 colours each");
        const TDibRaster first = indexed(1), second = indexed(samePalette ? 1 : 2);
        TDibRaster third = first;
        // The third frame differs from the first in one pixel, its index moved up by one within
        // the 200 in use.
        third.Row(0)[0] = static_cast<uint8_t>((third.Row(0)[0] + 1) % 200);
        AnimatedGifWriter writer;
        writer.Begin(Options(GifQuality::Netscape216, w, h));
        for (const TDibRaster *r : {&first, &second, static_cast<const TDibRaster *>(&third)})
            writer.AddFrame(*r);
        const ReadGif gif = Write(writer, folder.File("indexed.gif"));
        std::vector<std::vector<uint32_t>> expected{shown(first), shown(second), shown(third)};
        // With one seed the second frame equals the first, and it is expected not to appear as a
        // frame of its own, leaving two composites.
        if (samePalette)
            expected.erase(expected.begin() + 1); // the second frame repeats the first
        EXPECT_EQ(gif.Composite(), expected);
        for (const ReadGifFrame &f : gif.Frames)
            EXPECT_EQ(f.LocalColors.empty(), samePalette);
    }
}

// Frames whose colours together number 256 (8 x 8 in each of 4 frames) keep them exactly, with one
// palette shared by all; the dither setting changes nothing.
TEST(AnimatedGifWriter, BestQualitySharesOnePaletteAndKeepsFewColoursExactly) {
    const int w = 16, h = 12;
    std::vector<Painter> frames;
    for (int k = 0; k < 4; ++k)
        frames.push_back([k](int x, int y) {
            // Red and green take 8 values each from x % 8 and y % 8, and blue is fixed per frame
            // at k * 60. That makes 64 colours per frame and 256 across the four.
            return static_cast<uint32_t>((x % 8 * 30) << 16 | (y % 8 * 30) << 8 | k * 60);
        });
    GifTestFolder folder;
    std::vector<std::string> files;
    for (bool dither : {true, false}) {
        AnimatedGifWriter writer;
        writer.Begin(Options(GifQuality::BestQuality, w, h, "0.5", dither));
        for (const Painter &p : frames)
            writer.AddFrame(Picture(w, h, p, dither ? 24 : 32));
        files.push_back(folder.File(dither ? "dither.gif" : "plain.gif"));
        const ReadGif gif = Write(writer, files.back());
        ASSERT_EQ(gif.Frames.size(), 4u);
        std::vector<std::vector<uint32_t>> expected;
        for (const Painter &p : frames)
            expected.push_back(Pixels(w, h, p));
        EXPECT_EQ(gif.Composite(), expected);
        for (const ReadGifFrame &f : gif.Frames) {
            ASSERT_FALSE(f.LocalColors.empty());                 // each frame its own table ...
            EXPECT_EQ(f.LocalColors, gif.Frames[0].LocalColors); // ... all the same palette
            EXPECT_EQ(f.DelayCs, 50);
        }
    }
    // The two files must match exactly: neither the dither setting nor the input bit depth may
    // change the output.
    std::ifstream a(files[0], std::ios::binary), b(files[1], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}));
}

// The strip is sized from the expected frame count when the run knows it and grows when
// more frames come; either way every frame lands in its own place.
TEST(AnimatedGifWriter, BestQualityStripHoldsEveryFrameWhateverCountWasExpected) {
    const int w = 9, h = 7, frames = 11;
    auto painter = [](int k) {
        return [k](int x, int y) {
            return static_cast<uint32_t>((x % 4 * 60) << 16 | (y % 4 * 60) << 8 | k * 20);
        };
    };
    std::vector<std::vector<uint32_t>> expected;
    for (int k = 0; k < frames; ++k)
        expected.push_back(Pixels(w, h, painter(k)));
    GifTestFolder folder;
    // The expected-frame hint is unknown (0), below the 11 frames, exact, or above them. The
    // output must be the same in every case.
    for (int hint : {0, 4, 11, 20}) {
        SCOPED_TRACE(hint);
        AnimatedGifOptions options = Options(GifQuality::BestQuality, w, h);
        options.ExpectedFrames = hint;
        AnimatedGifWriter writer;
        writer.Begin(options);
        for (int k = 0; k < frames; ++k) {
            writer.AddFrame(Picture(w, h, painter(k)));
            EXPECT_EQ(writer.FrameCount(), k + 1);
        }
        EXPECT_EQ(Write(writer, folder.File("strip.gif")).Composite(), expected);
    }
}

// A picture of another size than the output is drawn at the top left, cut off or padded
// with black, as drawing it into the strip does.
TEST(AnimatedGifWriter, BestQualityFitsOddSizedPicturesIntoTheirPlace) {
    // An 8 x 5 red picture is cut to 6 x 4. A 3 x 2 green picture fills the top left, and the rest
    // is black.
    const int w = 6, h = 4;
    GifTestFolder folder;
    AnimatedGifWriter writer;
    writer.Begin(Options(GifQuality::BestQuality, w, h));
    writer.AddFrame(Picture(8, 5, [](int, int) { return 0xFF0000u; }));
    writer.AddFrame(Picture(3, 2, [](int, int) { return 0x00FF00u; }));
    const auto shown = Write(writer, folder.File("odd.gif")).Composite();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::vector<uint32_t>(w * h, 0xFF0000u));
    EXPECT_EQ(shown[1], Pixels(w, h, [](int x, int y) { return x < 3 && y < 2 ? 0x00FF00u : 0u; }));
}

TEST(AnimatedGifWriter, BestQualityWithManyColoursStillSharesOnePalette) {
    const int w = 40, h = 30;
    AnimatedGifWriter writer;
    writer.Begin(Options(GifQuality::BestQuality, w, h));
    for (int k = 0; k < 5; ++k)
        writer.AddFrame(Picture(w, h, [k](int x, int y) {
            return static_cast<uint32_t>((x * 6 + k) << 16 | (y * 8) << 8 |
                                         ((x * y + k * 40) & 255));
        }));
    GifTestFolder folder;
    const ReadGif gif = Write(writer, folder.File("many.gif"));
    ASSERT_EQ(gif.Frames.size(), 5u);
    EXPECT_EQ(gif.Frames[0].LocalColors.size(), 256u);
    for (const ReadGifFrame &f : gif.Frames)
        EXPECT_EQ(f.LocalColors, gif.Frames[0].LocalColors);
}

TEST(AnimatedGifWriter, ReportsProgressWaitsAndBusyCursorAsTheDialogShowsThem) {
    GifTestFolder folder;
    {
        SCOPED_TRACE("fixed palette");
        AnimatedGifWriter writer;
        writer.Begin(Options(GifQuality::Netscape216, 8, 8));
        for (int k = 0; k < 3; ++k)
            writer.AddFrame(Picture(8, 8, [k](int x, int) { return x == k ? 0xFFFFFFu : 0u; }));
        RecordingHost host;
        ASSERT_TRUE(writer.FinishAndSave(folder.File("a.gif"), host));
        // With a fixed palette the host sees one range, 0 to 100, with values rising from 0 to
        // 100, and the busy cursor is never set.
        EXPECT_EQ(host.Ranges, (std::vector<std::pair<int, int>>{{0, 100}}));
        ASSERT_FALSE(host.Values.empty());
        EXPECT_EQ(host.Values.front(), 0);
        EXPECT_EQ(host.Values.back(), 100);
        EXPECT_TRUE(std::is_sorted(host.Values.begin(), host.Values.end()));
        EXPECT_TRUE(host.Busy.empty());
    }
    {
        SCOPED_TRACE("best quality");
        AnimatedGifWriter writer;
        writer.Begin(Options(GifQuality::BestQuality, 8, 8));
        for (int k = 0; k < 3; ++k)
            writer.AddFrame(Picture(8, 8, [k](int x, int) { return x == k ? 0xFFFFFFu : 0u; }));
        RecordingHost host;
        ASSERT_TRUE(writer.FinishAndSave(folder.File("b.gif"), host));
        // With best quality, three frames first give a range of 0 to 2 and values 0, 0, 1, 2, then
        // the 0 to 100 save range. The waits are 0, then 10 and 50 once per frame. The busy cursor
        // is turned on once and off once.
        EXPECT_EQ(host.Ranges, (std::vector<std::pair<int, int>>{{0, 2}, {0, 100}}));
        EXPECT_EQ(std::vector<int>(host.Values.begin(), host.Values.begin() + 4),
                  (std::vector<int>{0, 0, 1, 2}));
        EXPECT_EQ(host.Values.back(), 100);
        EXPECT_EQ(host.Waits, (std::vector<int>{0, 10, 50, 10, 50, 10, 50}));
        EXPECT_EQ(host.Busy, (std::vector<bool>{true, false}));
    }
}

TEST(AnimatedGifWriter, WritesNothingWithoutFramesOrAfterDiscard) {
    GifTestFolder folder;
    GifWriterHost host;
    AnimatedGifWriter writer;
    writer.Begin(Options(GifQuality::Netscape216, 8, 8));
    EXPECT_FALSE(writer.FinishAndSave(folder.File("empty.gif"), host));

    // Begin starts again on the same writer. After Discard drops the frame, nothing is saved, and
    // the folder stays empty.
    writer.Begin(Options(GifQuality::BestQuality, 8, 8));
    writer.AddFrame(Picture(8, 8, kBackground));
    writer.Discard();
    EXPECT_FALSE(writer.FinishAndSave(folder.File("discarded.gif"), host));
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST(AnimatedGifWriter, FailedSaveRaisesWriteErrorAndKeepsTheOldFile) {
    GifTestFolder folder;
    GifWriterHost host;
    for (GifQuality quality : {GifQuality::Netscape216, GifQuality::BestQuality}) {
        AnimatedGifWriter writer;
        writer.Begin(Options(quality, 8, 8));
        writer.AddFrame(Picture(8, 8, kBackground));
        // A save into a missing folder throws WriteError in both modes and leaves the writer
        // inactive.
        EXPECT_THROW(writer.FinishAndSave(folder.File("missing/clip.gif"), host), WriteError);
        EXPECT_FALSE(writer.IsActive());
    }
    const std::string kept = folder.File("kept.gif");
    std::ofstream(kept) << "old";
    ::chmod(kept.c_str(), 0444);
    AnimatedGifWriter writer;
    writer.Begin(Options(GifQuality::Netscape216, 8, 8));
    writer.AddFrame(Picture(8, 8, kBackground));
    // A read-only existing file must survive a failed save with its old contents. The folder must
    // still hold only that one entry.
    EXPECT_THROW(writer.FinishAndSave(kept, host), WriteError);
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

} // namespace
