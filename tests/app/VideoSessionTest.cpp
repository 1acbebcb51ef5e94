// The opened video's rules, without a window: a scripted decoder whose pictures carry their
// frame numbers stands in for FFmpeg.

#include "app/VideoSession.h"

#include "video/ScriptedDecoder.h"
#include "video/Timing.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// RecordingScreen keeps the frame number each shown picture carries, through ScriptedFrameOf.
// Tests can then compare plain lists of numbers.
struct RecordingScreen : PictureSink, MessagePump {
    void ShowPicture(TDibRaster &picture) override { Shown.push_back(ScriptedFrameOf(picture)); }
    void ProcessMessages() override {}
    void PumpDelay(int32_t) override {}
    std::vector<int> Shown;
};

// 250 frames of 40 ms at 25 frames per second, 640 x 480 unless the script says otherwise.
struct Opened {
    // The folder and file names are only handed to the scripted decoder. Every test gets a session
    // opened on the script.
    explicit Opened(DecoderScript script = Script(640, 480))
        : Session(std::make_unique<TScriptedDecoder>(script), Screen, Screen),
          Outcome(Session.Open("LibAV", "clip.avi")) {}
    // Only the size is set. The other script fields keep their defaults, which the tests rely on
    // for 250 frames of 40 ms.
    static DecoderScript Script(int32_t width, int32_t height) {
        DecoderScript script;
        script.Width = width;
        script.Height = height;
        return script;
    }
    RecordingScreen Screen;
    VideoSession Session;
    OpenOutcome Outcome;
};

// 250 frames * 40000 us gives the 10000000 us end. The default rate yields 10 exports over those
// 10 s. 640 / 480 = 1.333 is captioned as 1.33.
TEST(VideoSession, OpeningProbesAndShowsTheFirstPicture) {
    Opened video;
    ASSERT_EQ(video.Outcome, OpenOutcome::Opened);
    const VideoSession &s = video.Session;
    EXPECT_TRUE(s.Loaded());
    EXPECT_EQ(s.Info().TotalFrames, 250);
    EXPECT_EQ(s.Info().FrameIntervalUs, 40000);
    EXPECT_EQ(s.Area().StartUs, 0);
    EXPECT_EQ(s.Area().EndUs, 10000000);
    EXPECT_EQ(s.Area().ExportCount, 10);
    // Opening shows exactly one picture, frame 0.
    EXPECT_EQ(video.Screen.Shown, (std::vector<int>{0}));
    EXPECT_EQ(s.OutputWidth(), 640);
    EXPECT_EQ(s.OutputHeight(), 480);
    EXPECT_TRUE(s.ConstrainProportion());
    EXPECT_EQ(s.ConstraintCaption(), "  Constrain Proportion  1.33 : 1");
}

// An export seeks before its first picture: opening for it probes the same facts and leaves
// the first picture undecoded.
TEST(VideoSession, OpeningWithoutTheFirstPictureProbesTheSameFacts) {
    RecordingScreen screen;
    // The session is built by hand so Open can be called with FirstPicture::NotNeeded.
    VideoSession s(std::make_unique<TScriptedDecoder>(Opened::Script(640, 480)), screen, screen);
    ASSERT_EQ(s.Open("LibAV", "clip.avi", FirstPicture::NotNeeded), OpenOutcome::Opened);
    // A second session, opened the normal way, serves as the reference for the probed facts.
    const Opened shown;
    EXPECT_TRUE(s.Loaded());
    EXPECT_EQ(s.Info().TotalFrames, shown.Session.Info().TotalFrames);
    EXPECT_EQ(s.Info().FrameIntervalUs, shown.Session.Info().FrameIntervalUs);
    EXPECT_EQ(s.Area().EndUs, shown.Session.Area().EndUs);
    EXPECT_EQ(s.OutputWidth(), 640);
    EXPECT_TRUE(screen.Shown.empty());
    EXPECT_FALSE(s.Decoder().PictureReady());
    // The first picture shown is the one after 2 s: 2000000 / 40000 = 50, so frame 51.
    s.SeekAndShow(2000000);
    EXPECT_EQ(screen.Shown, (std::vector<int>{51})) << "the picture after the one at 2 s";
}

TEST(VideoSession, AFileNoTimingCanBeMadeOfIsNotLoaded) {
    DecoderScript script;
    // A zero rate denominator leaves no frame interval to compute. Open reports Unrecognized and
    // every fact stays at zero.
    script.RateDenominator = 0;
    Opened video(script);
    EXPECT_EQ(video.Outcome, OpenOutcome::Unrecognized);
    EXPECT_FALSE(video.Session.Loaded());
    EXPECT_EQ(video.Session.Info().Width, 0);
    EXPECT_EQ(video.Session.Area().EndUs, 0);
    int64_t shown = 0;
    // With nothing loaded, both jumping on the bar and setting a start are refused.
    EXPECT_FALSE(video.Session.JumpToBar(100, shown)) << "nothing to jump in";
    EXPECT_FALSE(video.Session.SetStartAt(1000000));
}

TEST(VideoSession, OutputSizeKeepsItsProportionsWhileConstrained) {
    struct Step {
        const char *name;
        enum { Width, Height, Uncheck, Check, VideoSize } action;
        int value;
        int width, height;
        const char *caption;
    };
    // Traced in order: 800 * 480 / 640 = 600. Then 100 * 640 / 480 = 133.3, kept as 133.
    // Unchecking drops the ratio from the caption. The height 50 is then free. Checking again
    // adopts 133 / 50 = 2.66. Width 266 / 2.66 = 100. The video's size restores 640 x 480 with no
    // ratio until checked, and checking then gives 1.33.
    const Step steps[] = {
        {"width 800 gives height 600", Step::Width, 800, 800, 600,
         "  Constrain Proportion  1.33 : 1"},
        {"height 100 gives width 133", Step::Height, 100, 133, 100,
         "  Constrain Proportion  1.33 : 1"},
        {"unchecked, the sides are free", Step::Uncheck, 0, 133, 100, "  Constrain Proportion"},
        {"a free height", Step::Height, 50, 133, 50, "  Constrain Proportion"},
        {"checked again takes the present ratio", Step::Check, 0, 133, 50,
         "  Constrain Proportion  2.66 : 1"},
        {"which the width now follows", Step::Width, 266, 266, 100,
         "  Constrain Proportion  2.66 : 1"},
        {"the video's size releases the constraint", Step::VideoSize, 0, 640, 480,
         "  Constrain Proportion"},
        {"until it is applied", Step::Check, 0, 640, 480, "  Constrain Proportion  1.33 : 1"},
    };
    Opened video;
    VideoSession &s = video.Session;
    // The steps share one session, so each expectation depends on every step before it.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        switch (step.action) {
        case Step::Width:
            s.SetOutputWidth(step.value);
            break;
        case Step::Height:
            s.SetOutputHeight(step.value);
            break;
        case Step::Uncheck:
            s.ApplyConstraint(false);
            break;
        case Step::Check:
            s.ApplyConstraint(true);
            break;
        case Step::VideoSize:
            s.UseVideoSize();
            break;
        }
        EXPECT_EQ(s.OutputWidth(), step.width);
        EXPECT_EQ(s.OutputHeight(), step.height);
        EXPECT_EQ(s.ConstraintCaption(), step.caption);
    }
}

TEST(VideoSession, StartAndEndFromThePictureOnScreen) {
    Opened video;
    VideoSession &s = video.Session;
    // SetEndFromPicture takes the time of the shown picture, frame 101 at 101 * 40000 = 4040000
    // us, rather than the requested 4 s.
    ASSERT_TRUE(s.SeekAndShow(4000000)); // shows the picture after 4 s: 4.04 s
    EXPECT_TRUE(s.SetEndFromPicture());
    EXPECT_EQ(s.Area().EndUs, 4040000);
    EXPECT_EQ(s.Playback().FrameIndex, 101);
    // The start must lie before the end: the picture at the end is refused.
    EXPECT_FALSE(s.SetStartFromPicture());
    EXPECT_EQ(s.Area().StartUs, 0);
    // The seek moved the position even though the start was refused.
    EXPECT_EQ(s.Playback().PositionUs, 4040000) << "the position moves either way";
    ASSERT_TRUE(s.SeekAndShow(1000000));
    EXPECT_TRUE(s.SetStartFromPicture());
    EXPECT_EQ(s.Area().StartUs, 1040000);
    // The work area runs 4.04 s - 1.04 s = 3.0 s, giving 3 exports at the default rate.
    EXPECT_DOUBLE_EQ(s.Area().WorkSeconds, 3.0);
    EXPECT_EQ(s.Area().ExportCount, 3);
    // An end at or before the start is refused.
    ASSERT_TRUE(s.SeekAndShow(400000));
    // The seek shows 440000 us, which is before the 1.04 s start, so the end is kept.
    EXPECT_FALSE(s.SetEndFromPicture());
    EXPECT_EQ(s.Area().EndUs, 4040000);
}

TEST(VideoSession, TypedTimesKeepTheStartBeforeTheEnd) {
    struct Case {
        const char *name;
        bool end;
        int64_t timeUs;
        bool taken;
        int64_t startUs, endUs;
    };
    // The cases run in order on one session, and each starts from the area the previous ones left.
    const Case cases[] = {
        {"start inside", false, 2000000, true, 2000000, 10000000},
        {"end after the start", true, 6000000, true, 2000000, 6000000},
        {"start at the end refused", false, 6000000, false, 2000000, 6000000},
        {"end at the start refused", true, 2000000, false, 2000000, 6000000},
        {"end before the start refused", true, 1000000, false, 2000000, 6000000},
    };
    Opened video;
    VideoSession &s = video.Session;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Shown is emptied so the check sees only what this case displayed.
        video.Screen.Shown.clear();
        EXPECT_EQ(c.end ? s.SetEndAt(c.timeUs) : s.SetStartAt(c.timeUs), c.taken);
        EXPECT_EQ(s.Area().StartUs, c.startUs);
        EXPECT_EQ(s.Area().EndUs, c.endUs);
        // A taken time is shown: the picture after the first one that reaches it.
        EXPECT_EQ(video.Screen.Shown.empty(), !c.taken);
        if (c.taken) {
            // For example, 2000000 / 40000 + 1 = 51 and 6000000 / 40000 + 1 = 151.
            EXPECT_EQ(video.Screen.Shown.back(), static_cast<int>(c.timeUs / 40000) + 1);
        }
    }
    // Kept inside the video: past its end a time is the end it opened with, so a start
    // there is refused; a time before it ("-5" seconds typed) is its beginning.
    EXPECT_TRUE(s.SetEndAt(15000000));
    // The 15 s end is clamped to the opened 10 s end and accepted.
    EXPECT_EQ(s.Area().EndUs, 10000000);
    // A 15 s start clamps to 10 s, which equals the end, so it is refused.
    EXPECT_FALSE(s.SetStartAt(15000000));
    EXPECT_EQ(s.Area().StartUs, 2000000);
    EXPECT_TRUE(s.SetStartAt(-5000000));
    EXPECT_EQ(s.Area().StartUs, 0);
}

TEST(VideoSession, RateChangesRecountTheWorkArea) {
    Opened video;
    VideoSession &s = video.Session;
    // The count is the work seconds times the rate: 10 * 2.5 = 25.
    s.SetImagesPerSecond(2.5);
    EXPECT_EQ(s.Area().ExportCount, 25);
    s.SetImagesPerSecond(0.15); // 1.5 rounds to 2, ties to even
    EXPECT_EQ(s.Area().ExportCount, 2);
}

TEST(VideoSession, DroppedMarkersStayInsideTheVideo) {
    Opened video;
    VideoSession &s = video.Session;
    // Dropping the start marker at pixel 0 commits 1 us, not 0. Dropping the end marker at
    // BarTravelPixels commits the duration less 1.
    EXPECT_EQ(s.CommitStartMarker(0), 1) << "never 0";
    EXPECT_EQ(s.Area().StartUs, 1);
    EXPECT_EQ(s.CommitEndMarker(BarTravelPixels), 9999999) << "at most the duration less 1";
    EXPECT_EQ(s.Area().EndUs, 9999999);
    // 103 of 207 pixels is frame Round(124.4) = 124 of 250.
    EXPECT_EQ(s.CommitStartMarker(103), 4960000);
    EXPECT_EQ(s.Area().ExportCount, 5);
    // Mapping back gives 4960000 / 10000000 * 207 = 102.7 pixels, rounded to 103.
    EXPECT_EQ(s.MarkerPixelsFor(4960000), 103);
}

TEST(VideoSession, PlayingEndsAtTheEndOfTheWorkArea) {
    Opened video;
    VideoSession &s = video.Session;
    // The end is 400000 us. Seeking to 0 shows frame 1, and playing continues until frame 10,
    // whose time 10 * 40000 reaches the end.
    ASSERT_TRUE(s.SetEndAt(400000));
    ASSERT_TRUE(s.SeekAndShow(0));
    video.Screen.Shown.clear();
    while (s.PlayTurn()) {
    }
    // Pictures until the first one at or after the end.
    EXPECT_EQ(video.Screen.Shown, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Rewind shows frame 1 again with the position back at 0.
    s.Rewind();
    EXPECT_EQ(video.Screen.Shown.back(), 1);
    EXPECT_EQ(s.Playback().PositionUs, 0);
}

TEST(VideoSession, StepsBackAndForth) {
    Opened video;
    VideoSession &s = video.Session;
    int64_t shown = -1;
    // At the first picture there is no 0.8 s to step back over.
    EXPECT_FALSE(s.StepBack(shown)) << "within the first 0.8 s";
    ASSERT_TRUE(s.SeekAndShow(5000000));
    ASSERT_TRUE(s.StepBack(shown));
    // The seek shows 5040000 us. Stepping back 800000 us lands on 4240000, which displays frame
    // 107, the one after 4240000 / 40000 = 106.
    EXPECT_EQ(shown, 5040000 - 800000);
    EXPECT_EQ(video.Screen.Shown.back(), 107);
    ASSERT_TRUE(s.StepForward(shown));
    EXPECT_EQ(shown, 108 * 40000);
    EXPECT_EQ(s.Playback().FrameIndex, 108);
    // The far end of the bar, 207 pixels, is the 10 s duration.
    ASSERT_TRUE(s.JumpToBar(207, shown));
    EXPECT_EQ(shown, 10000000);
}

TEST(VideoSession, CaptureTakesThePictureOnScreenAtTheOutputSize) {
    Opened video(Opened::Script(720, 576));
    VideoSession &s = video.Session;
    ASSERT_TRUE(s.SeekAndShow(2000000));
    // The constraint is turned off so width and height can be set independently to 360 x 288.
    s.ApplyConstraint(false);
    s.SetOutputWidth(360);
    s.SetOutputHeight(288);
    TDibRaster picture;
    ASSERT_TRUE(s.TakeCapture(ResizeFilter::Sawtooth, EffectKind::Invert, picture));
    EXPECT_EQ(picture.Width, 360);
    EXPECT_EQ(picture.Height, 288);
    EXPECT_EQ(picture.BitsPerPixel, 24);
    // The scripted picture carries its frame number in its first byte. Invert turns 51 into 255 -
    // 51.
    EXPECT_EQ(picture.Row(0)[0], 255 - 51) << "frame 51, inverted";
    EXPECT_TRUE(s.FramePicture().IsEmpty()) << "the holder is emptied for the next";
}

TEST(VideoSession, CaptureBeforeAnyPictureSaysWhy) {
    Opened video;
    VideoSession &s = video.Session;
    // The seek's result is ignored here. Past the end nothing is decoded, so there is no picture
    // to capture.
    s.SeekAndShow(20000000); // past the end: nothing decodes
    TDibRaster picture;
    EXPECT_FALSE(s.TakeCapture(ResizeFilter::Sharpen, EffectKind::None, picture));
    EXPECT_TRUE(picture.IsEmpty());
    // The refusal leaves the output empty and the decoder's reason in LastError.
    EXPECT_FALSE(s.Decoder().LastError().empty());
}

TEST(VideoSession, AnEffectChangeShowsThePictureOnScreenAgain) {
    Opened video;
    VideoSession &s = video.Session;
    ASSERT_TRUE(s.SeekAndShow(2000000));
    video.Screen.Shown.clear();
    // Showing again displays the current picture, not the next one decoded.
    EXPECT_TRUE(s.ShowPictureAgain());
    EXPECT_EQ(video.Screen.Shown, (std::vector<int>{51})) << "the same picture, not the next";
}

TEST(VideoSession, ReleasedSessionKeepsItsFactsButNoDecoder) {
    Opened video;
    VideoSession &s = video.Session;
    ASSERT_TRUE(s.SetEndAt(4000000));
    // Release drops the decoder but keeps the probed facts and the area.
    s.Release();
    EXPECT_FALSE(s.HasDecoder());
    EXPECT_TRUE(s.Loaded()) << "the facts stay readable";
    EXPECT_EQ(s.Area().EndUs, 4000000);
    EXPECT_TRUE(s.FramePicture().IsEmpty());

    RecordingScreen screen;
    // A session built with no decoder has neither a decoder nor a loaded video.
    VideoSession without(nullptr, screen, screen);
    EXPECT_FALSE(without.HasDecoder());
    EXPECT_FALSE(without.Loaded());
}

} // namespace
