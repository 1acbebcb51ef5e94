/*
 * The tests drive AnimatedWebpWriter through one whole run each: Begin with options (canvas size,
 * quality and lossless flag, delay text), AddFrame for each picture, then FinishAndSave. The
 * results are read back through the webpmux info and decode helpers. Each frame's duration is the
 * delay text in force when it was added, with unchanged frames lengthening the one before. Frames
 * of other sizes or depths are drawn onto the canvas. The tests also cover skipped bad frames,
 * runs with no output and failed saves.
 */
#include "export/writers/AnimatedWebpWriter.h"

#include <filesystem>

#include "export/WriteError.h"
#include "export/writers/WebpReadBack.h"
#include "export/writers/WriterTestSupport.h"

using namespace writer_test;

namespace {

constexpr int W = 32, H = 24;

// A colour of its own for every pixel of the canvas, yet smooth enough for lossy coding.
Rgb Background(int x, int y) {
    // x * 8 reaches 248 and y * 10 reaches 230, so both fit in a byte on the 32 x 24 canvas.
    return {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 10), 128};
}

// Frame k: the background with a small square that moves and changes colour, so each frame
// differs from the one before in part of the picture only.
Rgb FrameColour(int k, int x, int y) {
    // The 6 x 5 square moves 5 right and 3 down per frame; for k = 3 it covers x 18 to 23 and y 11
    // to 15, inside the canvas.
    const int left = 3 + 5 * k, top = 2 + 3 * k;
    if (x >= left && x < left + 6 && y >= top && y < top + 5)
        return {static_cast<uint8_t>(40 * k), 255, static_cast<uint8_t>(200 - 30 * k)};
    return Background(x, y);
}

std::function<Rgb(int, int)> Frame(int k) {
    return [k](int x, int y) { return FrameColour(k, x, y); };
}

AnimatedWebpOptions Options(bool lossless, const char *delay = "0.1", int quality = 80) {
    AnimatedWebpOptions o;
    // The braces set quality first, then the lossless flag.
    o.Encoding = {quality, lossless};
    o.DelayText = delay;
    o.Width = W;
    o.Height = H;
    return o;
}

using AnimatedWebpWriterTest = ScratchFolder;

} // namespace

TEST_F(AnimatedWebpWriterTest, LosslessFramesComeBackExactlyAndLoopForever) {
    AnimatedWebpWriter writer;
    // A delay text of "0.25" is 25 hundredths, which shows up as 250 ms for each frame.
    writer.Begin(Options(true, "0.25"));
    for (int k = 0; k < 4; ++k)
        writer.AddFrame(MakePicture(W, H, Frame(k)));
    EXPECT_EQ(writer.FrameCount(), 4);
    const std::string path = PathOf("exact.webp");
    ASSERT_TRUE(writer.FinishAndSave(path));
    // A successful save ends the run.
    EXPECT_FALSE(writer.IsActive());

    const WebpAnimationInfo info = ReadWebpmuxInfo(path);
    EXPECT_TRUE(info.Animated);
    EXPECT_EQ(info.CanvasWidth, W);
    EXPECT_EQ(info.CanvasHeight, H);
    EXPECT_EQ(info.LoopCount, 0) << "0 loops forever";
    EXPECT_EQ(info.Durations(), (std::vector<int>{250, 250, 250, 250}));
    for (const WebpFrameInfo &f : info.Frames)
        EXPECT_EQ(f.Compression, "lossless");
    ASSERT_EQ(info.Frames.size(), 4u);
    // The second frame's stored rectangle is smaller than the canvas, because only the square's
    // old and new places changed.
    EXPECT_LT(info.Frames[1].Width * info.Frames[1].Height, W * H)
        << "a frame stores only what changed since the one before";

    const std::vector<Decoded> frames = ReadWebpFrames(path);
    ASSERT_EQ(frames.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        // Lossless frames must decode to exactly the pixels that were added.
        ExpectPixels(frames[static_cast<size_t>(k)], W, H, Frame(k));
    }
}

TEST_F(AnimatedWebpWriterTest, LossyFramesStayCloseToThePictures) {
    AnimatedWebpWriter writer;
    writer.Begin(Options(false, "0.04", 90));
    for (int k = 0; k < 3; ++k)
        writer.AddFrame(MakePicture(W, H, Frame(k)));
    const std::string path = PathOf("lossy.webp");
    ASSERT_TRUE(writer.FinishAndSave(path));

    const WebpAnimationInfo info = ReadWebpmuxInfo(path);
    EXPECT_EQ(info.Durations(), (std::vector<int>{40, 40, 40}));
    for (const WebpFrameInfo &f : info.Frames)
        EXPECT_EQ(f.Compression, "lossy");
    const std::vector<Decoded> frames = ReadWebpFrames(path);
    ASSERT_EQ(frames.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        // Chroma is coded at half resolution, so the saturated square's edges blur a little;
        // the frame must still look like its own picture and not like its neighbours.
        const Decoded &frame = frames[static_cast<size_t>(k)];
        const double error = MeanAbsoluteError(frame, Frame(k));
        // The error bound is 6 on average, and the frame must sit at less than half its distance
        // from the neighbouring frames' pictures.
        EXPECT_LT(error, 6);
        for (int other : {k - 1, k + 1})
            EXPECT_LT(2 * error, MeanAbsoluteError(frame, Frame(other))) << "frame " << other;
    }
}

TEST_F(AnimatedWebpWriterTest, EachFrameWaitsTheDelayReadWhenItWasAdded) {
    struct Case {
        const char *name;
        std::vector<std::string> boxTexts; // the delay box before each frame
        std::vector<int> durations;
        std::string lastText;
    };
    // "0.125" rounds to 12 hundredths, which is 120 ms; "0.004" rounds to 0; "655.36" is capped at
    // 65535 hundredths, which is 655350 ms. Text that is not a number counts as 0.1 s, which is
    // 100 ms.
    const Case cases[] = {
        {"edited during the run", {"0.25", "0.05", "1.5"}, {250, 50, 1500}, "1.5"},
        {"not a number stands for a tenth", {"abc", "", "2"}, {100, 100, 2000}, "2"},
        {"hundredths as an animated GIF has them",
         {"0.125", "0.004", "655.36"},
         {120, 0, 655350},
         "655.36"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnimatedWebpWriter writer;
        writer.Begin(Options(true));
        for (size_t k = 0; k < c.boxTexts.size(); ++k) {
            writer.SetDelayText(c.boxTexts[k]);
            writer.AddFrame(MakePicture(W, H, Frame(static_cast<int>(k))));
        }
        // DelayText returns the last text set, exactly as given, not its rewritten form.
        EXPECT_EQ(writer.DelayText(), c.lastText);
        const std::string path = PathOf("delays.webp");
        ASSERT_TRUE(writer.FinishAndSave(path));
        EXPECT_EQ(ReadWebpmuxInfo(path).Durations(), c.durations);
    }
}

TEST_F(AnimatedWebpWriterTest, AnUnchangedFrameLengthensTheOneBefore) {
    AnimatedWebpWriter writer;
    writer.Begin(Options(false, "0.1"));
    // The three copies of frame 1 merge into one frame of 3 x 100 = 300 ms, yet FrameCount still
    // counts all five frames added.
    for (int k : {0, 1, 1, 1, 2})
        writer.AddFrame(MakePicture(W, H, Frame(k)));
    EXPECT_EQ(writer.FrameCount(), 5);
    const std::string path = PathOf("held.webp");
    ASSERT_TRUE(writer.FinishAndSave(path));
    EXPECT_EQ(ReadWebpmuxInfo(path).Durations(), (std::vector<int>{100, 300, 100}));
}

TEST_F(AnimatedWebpWriterTest, FramesOfAnotherSizeOrDepthAreDrawnOntoTheCanvas) {
    const std::vector<Rgb> palette{{255, 0, 0}, {0, 0, 255}};
    auto stripes = [&](int x, int) { return palette[static_cast<size_t>(x % 2)]; };
    AnimatedWebpWriter writer;
    writer.Begin(Options(true));
    // The larger picture is cut to the canvas, and the smaller one leaves black where it does not
    // reach.
    writer.AddFrame(MakePicture(W + 9, H + 5, Gradient));  // cut off at the right and bottom
    writer.AddFrame(MakePicture(W - 10, H - 7, Frame(1))); // black where it does not reach
    // An indexed raster is turned into colours through its palette, so the file shows red and blue
    // stripes.
    writer.AddFrame(MakeIndexed(W, H, palette, [](int x, int) { return x % 2; }).Raster);
    const std::string path = PathOf("sizes.webp");
    ASSERT_TRUE(writer.FinishAndSave(path));

    const std::vector<Decoded> frames = ReadWebpFrames(path);
    ASSERT_EQ(frames.size(), 3u);
    ExpectPixels(frames[0], W, H, Gradient);
    ExpectPixels(frames[1], W, H, [](int x, int y) {
        return x < W - 10 && y < H - 7 ? FrameColour(1, x, y) : Rgb{0, 0, 0};
    });
    ExpectPixels(frames[2], W, H, stripes);
}

TEST_F(AnimatedWebpWriterTest, ABadFrameIsSkippedAndTheRunGoesOn) {
    AnimatedWebpWriter writer;
    writer.Begin(Options(true));
    writer.AddFrame(MakePicture(W, H, Frame(0)));
    // An empty raster throws WriteError and is not counted, and the run carries on; both saved
    // frames keep the default 100 ms.
    EXPECT_THROW(writer.AddFrame(TDibRaster()), WriteError);
    writer.AddFrame(MakePicture(W, H, Frame(1)));
    EXPECT_EQ(writer.FrameCount(), 2);
    const std::string path = PathOf("skipped.webp");
    ASSERT_TRUE(writer.FinishAndSave(path));
    EXPECT_EQ(ReadWebpmuxInfo(path).Durations(), (std::vector<int>{100, 100}));
    const std::vector<Decoded> frames = ReadWebpFrames(path);
    ASSERT_EQ(frames.size(), 2u);
    ExpectPixels(frames[1], W, H, Frame(1));
}

TEST_F(AnimatedWebpWriterTest, WritesNothingWithoutFramesOrAfterDiscard) {
    const std::string path = PathOf("none.webp");
    AnimatedWebpWriter writer;
    // Without Begin, FinishAndSave returns false and AddFrame throws.
    EXPECT_FALSE(writer.FinishAndSave(path));
    EXPECT_THROW(writer.AddFrame(MakePicture(W, H, Gradient)), WriteError) << "not begun";

    writer.Begin(Options(false));
    // A run that was begun but has no frames saves nothing and returns false.
    EXPECT_FALSE(writer.FinishAndSave(path));

    writer.Begin(Options(false));
    writer.AddFrame(MakePicture(W, H, Gradient));
    // Discard drops the frames and ends the run, so nothing is written at the path.
    writer.Discard();
    EXPECT_FALSE(writer.IsActive());
    EXPECT_FALSE(writer.FinishAndSave(path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AnimatedWebpWriterTest, RefusesACanvasWebpCannotHold) {
    AnimatedWebpWriter writer;
    // A zero side and one pixel past WebpMaxDimension are both refused, and the writer stays
    // inactive.
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{WebpMaxDimension + 1, 1}}) {
        AnimatedWebpOptions o = Options(false);
        o.Width = w;
        o.Height = h;
        EXPECT_THROW(writer.Begin(o), WriteError) << w << " x " << h;
        EXPECT_FALSE(writer.IsActive());
    }
}

TEST_F(AnimatedWebpWriterTest, AFailedSaveKeepsTheOldFile) {
    const std::string path = PathOf("old.webp");
    {
        std::ofstream old(path);
        old << "old";
    }
    // Leaving only owner read permission makes the file unwritable, so the save must fail.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    AnimatedWebpWriter writer;
    writer.Begin(Options(false));
    writer.AddFrame(MakePicture(W, H, Gradient));
    EXPECT_THROW(writer.FinishAndSave(path), WriteError);
    EXPECT_FALSE(writer.IsActive()) << "the frames are released either way";
    // The failed save leaves the old three bytes in place.
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
}
