// The opened video's output size, preview and capture on real videos whose pictures do not
// show at their stored size.

#include "app/VideoSession.h"

#include "fixtures/VideoFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Size = std::pair<int, int>;

// Screen is handed to the session as both its picture sink and its message pump. It records only
// the width and row count of each picture shown. Its pump calls do nothing, so a test never waits.
struct Screen : PictureSink, MessagePump {
    void ShowPicture(TDibRaster &picture) override {
        Shown.push_back({picture.Width, picture.RowCount});
    }
    void ProcessMessages() override {}
    void PumpDelay(int32_t) override {}
    std::vector<Size> Shown;
};

// Members are built in the order they are declared. Display comes first, so the session's
// references to it point at a live object. Outcome comes after Session, so Open runs on a finished
// session.
struct OpenedFile {
    // The real FFmpegDecoder is used here, reading the named video from the fixtures, with
    // LibAVFolder as the first argument to Open.
    explicit OpenedFile(const std::string &video)
        : Session(std::make_unique<FFmpegDecoder>(), Display, Display),
          Outcome(Session.Open(fixtures::LibAVFolder(), video)) {}
    Screen Display;
    VideoSession Session;
    OpenOutcome Outcome;
};

// The fixture's stored picture is not the size it shows at. Output, preview, the one picture shown
// on opening and the capture all use the shown size, 1024 x 576. The caption's ratio is 1024 / 576
// = 1.777..., written as 1.78.
TEST(VideoSessionOnFiles, WidePixelsGiveTheOutputSizeTheyShowAt) {
    OpenedFile video(fixtures::AnamorphicMpeg2());
    ASSERT_EQ(video.Outcome, OpenOutcome::Opened);
    VideoSession &s = video.Session;
    EXPECT_EQ(Size(s.OutputWidth(), s.OutputHeight()), Size(1024, 576));
    EXPECT_EQ(s.ConstraintCaption(), "  Constrain Proportion  1.78 : 1");
    EXPECT_EQ(video.Display.Shown, (std::vector<Size>{{1024, 576}}));
    EXPECT_EQ(Size(s.PreviewBitmap().Width, s.PreviewBitmap().RowCount), Size(1024, 576));

    TDibRaster picture;
    ASSERT_TRUE(s.TakeCapture(ResizeFilter::Sharpen, EffectKind::None, picture));
    EXPECT_EQ(Size(picture.Width, picture.RowCount), Size(1024, 576));
    // ReadFrameNumber reads the frame number the fixture's picture carries. 0 means the capture
    // took the first picture, the one opening showed.
    EXPECT_EQ(fixtures::ReadFrameNumber(picture), 0);

    // The proportion is still constrained, so halving the width halves the height: 576 * 512 /
    // 1024 = 288.
    s.SetOutputWidth(512);
    ASSERT_TRUE(s.TakeCapture(ResizeFilter::Smooth, EffectKind::None, picture));
    EXPECT_EQ(Size(picture.Width, picture.RowCount), Size(512, 288));
}

TEST(VideoSessionOnFiles, CaptureAfterAResolutionChangeIsScaledFromThePicture) {
    // The same check runs on a video whose pictures grow partway through and on one whose pictures
    // shrink.
    for (const bool grows : {true, false}) {
        SCOPED_TRACE(grows ? "grows" : "shrinks");
        OpenedFile video(fixtures::ResolutionChange("mpeg2video", grows));
        ASSERT_EQ(video.Outcome, OpenOutcome::Opened);
        VideoSession &s = video.Session;
        // Moving the start to 1.5 s shows a picture after the resolution change. Either of two
        // neighbouring frame numbers is accepted below.
        ASSERT_TRUE(s.SetStartAt(1500000));
        TDibRaster picture;
        ASSERT_TRUE(s.TakeCapture(ResizeFilter::Sharpen, EffectKind::None, picture))
            << s.Decoder().LastError();
        // The capture keeps the 320 x 240 output size probed at opening, whether the picture on
        // screen became 480 x 360 or 160 x 120. The capture is scaled from whatever picture is
        // current.
        EXPECT_EQ(Size(picture.Width, picture.RowCount), Size(320, 240));
        const int number = fixtures::ReadFrameNumber(picture);
        EXPECT_TRUE(number == 38 || number == 39) << number;
        // The last picture shown is the one the start change displayed, at its new stored size.
        EXPECT_EQ(video.Display.Shown.back(), grows ? Size(480, 360) : Size(160, 120));
    }
}

// The next file is tried before the open one is given up: a file that is no video leaves the
// facts, the work area, the position and the decoder's picture as they were.
TEST(VideoSessionOnFiles, AFileThatIsNoVideoLeavesTheOpenOneAsItWas) {
    // Each case is a file that fails to open, paired with the outcome Open must return for it.
    const struct {
        const char *name;
        std::string file;
        OpenOutcome outcome;
    } cases[] = {
        {"random bytes", fixtures::RandomBytes(), OpenOutcome::Unrecognized},
        {"zero bytes", fixtures::ZeroByte(), OpenOutcome::EmptyFile},
        {"a folder", fixtures::FixtureFolder(), OpenOutcome::Folder},
        {"no such file", fixtures::FixtureFolder() + "/not-here.avi", OpenOutcome::NoSuchFile},
    };
    // From the assertions below, this video has 300 frames and a work area ending at 12 s.
    OpenedFile video(fixtures::Mpeg4AviLong());
    ASSERT_EQ(video.Outcome, OpenOutcome::Opened);
    VideoSession &s = video.Session;
    // The start and output width are changed before the failed opens, so the loop can check that
    // they survive.
    ASSERT_TRUE(s.SetStartAt(2000000));
    s.SetOutputWidth(160);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.Open(fixtures::LibAVFolder(), c.file), c.outcome);
        EXPECT_FALSE(s.LastOpenError().empty());
        EXPECT_EQ(s.Info().TotalFrames, 300);
        EXPECT_EQ(s.Area().StartUs, 2000000);
        EXPECT_EQ(s.Area().EndUs, 12000000);
        EXPECT_EQ(s.Playback().PositionUs, 2000000);
        EXPECT_EQ(Size(s.OutputWidth(), s.OutputHeight()), Size(160, 120));
        TDibRaster picture;
        // A capture still succeeds after each failed open, so the decoder kept its picture. Frame
        // 51 follows the picture at 2 s (2000000 / 40000 = 50).
        ASSERT_TRUE(s.TakeCapture(ResizeFilter::Sharpen, EffectKind::None, picture));
        EXPECT_EQ(fixtures::ReadFrameNumber(picture), 51) << "the picture after the one at 2 s";
    }
    // And it plays on from there.
    int64_t shown = 0;
    // Stepping from frame 51 shows frame 52, reported as 52 * 40000 = 2080000 us.
    ASSERT_TRUE(s.StepForward(shown));
    EXPECT_EQ(shown, 52 * 40000);

    // A video after them opens as the first did.
    EXPECT_EQ(s.Open(fixtures::LibAVFolder(), fixtures::Mpeg4Avi()), OpenOutcome::Opened);
    // A successful open clears the error left by the failures and replaces the facts: 50 frames
    // and a 2 s work area.
    EXPECT_TRUE(s.LastOpenError().empty());
    EXPECT_EQ(s.Info().TotalFrames, 50);
    EXPECT_EQ(s.Area().StartUs, 0);
    EXPECT_EQ(s.Area().EndUs, 2000000);
    EXPECT_EQ(fixtures::ReadFrameNumber(s.PreviewBitmap()), 0);
}

// The time and frame a capture records are those of the picture it takes.
TEST(VideoSessionOnFiles, ProvenanceNamesThePictureTaken) {
    // Each case moves the session somewhere before its provenance is read.
    const struct {
        const char *name;
        std::string video;
        std::function<void(VideoSession &)> move;
    } cases[] = {
        {"the first picture", fixtures::Mpeg4AviLong(), [](VideoSession &) {}},
        {"a step", fixtures::Mpeg4AviLong(),
         [](VideoSession &s) {
             int64_t shown = 0;
             s.StepForward(shown);
         }},
        {"a seek", fixtures::Mpeg4AviLong(), [](VideoSession &s) { s.SeekAndShow(4000000); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenedFile video(c.video);
        ASSERT_EQ(video.Outcome, OpenOutcome::Opened);
        VideoSession &s = video.Session;
        c.move(s);
        // Provenance is read before the capture and compared with the frame number found in the
        // captured picture.
        const PictureProvenance p = s.ProvenanceOfPicture(c.video);
        TDibRaster picture;
        ASSERT_TRUE(s.TakeCapture(ResizeFilter::Sharpen, EffectKind::None, picture));
        const int frame = fixtures::ReadFrameNumber(picture);
        EXPECT_EQ(p.FrameNumber, frame);
        // The recorded time is the frame number times the interval, e.g. frame 51 * 40000 =
        // 2040000 us.
        EXPECT_EQ(p.PictureTimeUs, frame * s.Info().FrameIntervalUs);
    }
}

} // namespace
