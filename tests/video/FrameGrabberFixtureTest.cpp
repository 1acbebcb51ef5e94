// Opening, probing and grabbing on real videos whose pictures carry their frame numbers.

#include "video/FrameGrabber.h"

#include "fixtures/VideoFixtures.h"
#include "video/VideoProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Serves as both picture sink and message pump for the grabber. It records the frame number drawn
// in each shown picture, and OnDelay lets a test act during the pauses of a forward search.
struct NumberSink : PictureSink, MessagePump {
    void ShowPicture(TDibRaster &picture) override {
        Shown.push_back(fixtures::ReadFrameNumber(picture));
    }
    void ProcessMessages() override {}
    void PumpDelay(int32_t) override {
        if (OnDelay)
            OnDelay();
    }
    std::vector<int> Shown;
    std::function<void()> OnDelay;
};

// Grabber is declared last so that it is built after the decoder, info, playback state and sink it
// is handed; moving it up would hand it members not yet constructed.
class OpenedVideo : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Decoder.LoadLibraries(fixtures::LibAVFolder())) << Decoder.LastError();
    }
    // Shown is cleared first so that it holds only what probing shows. ProbeVideo runs only when
    // the decoder opened.
    bool Open(const std::string &video) {
        Sink.Shown.clear();
        return Decoder.Open(video) && ProbeVideo(Decoder, Grabber, Info, Area, Playback, 1.0);
    }
    FFmpegDecoder Decoder;
    VideoInfo Info;
    WorkArea Area;
    PlaybackState Playback;
    NumberSink Sink;
    FrameGrabber Grabber{Decoder, Info, Playback, Sink, Sink};
};

// Probing shows one picture, frame 0, whenever a video stream exists. FramesPerSecond is a whole
// number: the 29.97 fps file reports 29. Without a video stream the size is -1 x -1 and nothing is
// drawn, yet opening and probing still succeed.
TEST_F(OpenedVideo, ProbeOfRealFiles) {
    struct Case {
        const char *name;
        std::string video;
        int32_t width, height;
        int64_t fps;
        int firstShown; // -1: nothing can be drawn
    } cases[] = {
        {"25 fps", fixtures::Mpeg4Avi(), 320, 240, 25, 0},
        {"29.97 fps", fixtures::Rate2997(), 320, 240, 29, 0},
        {"60 fps", fixtures::Rate60(), 320, 240, 25, 0},
        {"no video stream", fixtures::AudioOnly(), -1, -1, 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open(c.video)) << Decoder.LastError();
        EXPECT_EQ(Info.Width, c.width);
        EXPECT_EQ(Info.Height, c.height);
        EXPECT_EQ(Info.FramesPerSecond, c.fps);
        EXPECT_EQ(Area.StartUs, 0);
        EXPECT_EQ(Area.EndUs, Info.DurationUs);
        if (c.firstShown < 0) {
            EXPECT_TRUE(Sink.Shown.empty());
        } else {
            EXPECT_EQ(Sink.Shown, (std::vector<int>{c.firstShown}));
        }
    }
    // 2 s at 25 fps gives 50 frames of 1 000 000 / 25 = 40 000 µs. The duration prints as hours,
    // minutes, seconds and milliseconds, and 320 / 240 = 1.333 prints as "1.33 : 1" with the '.'
    // separator passed in.
    ASSERT_TRUE(Open(fixtures::Mpeg4Avi()));
    EXPECT_EQ(Info.DurationUs, 2000000);
    EXPECT_EQ(Info.TotalFrames, 50);
    EXPECT_EQ(Info.FrameIntervalUs, 40000);
    const VideoFacts facts = DescribeVideo(Info, Area, '.');
    EXPECT_EQ(facts.Duration, "00:00:02:000");
    EXPECT_EQ(facts.Size, "320 x 240");
    EXPECT_EQ(facts.Aspect, "1.33 : 1");
    EXPECT_EQ(facts.FrameRate, "25 FPS");
}

// Probing already showed frame 0, so two steps show 1 and 2. The clock counts three decodes, 3 x
// 40 000, while EffectiveFrameTime is frame 2's own time.
TEST_F(OpenedVideo, ShowNextFrameStepsThroughTheVideo) {
    ASSERT_TRUE(Open(fixtures::Mpeg4Avi()));
    EXPECT_TRUE(Grabber.ShowNextFrame());
    EXPECT_TRUE(Grabber.ShowNextFrame());
    EXPECT_EQ(Sink.Shown, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Playback.DecodePositionUs, 3 * 40000);
    EXPECT_EQ(Grabber.EffectiveFrameTime(), 2 * 40000);
}

// Worked cases: 1 010 000 µs is frame 25.25, so frame 26 is the first at or after it and 27 is
// shown. 2 040 001 µs puts frame 52 first, so 53 is shown. Frame 299 at 11 960 000 has nothing
// after it.
struct SeekCase {
    const char *name;
    int64_t timeUs;
    int shown;
};
// numbered-long.avi: 40 ms frames, a key frame every 25. The picture left on screen is
// the one after the first picture at or after the time.
const SeekCase kSeeks[] = {
    {"start shows the second picture", 0, 1}, {"exact frame time", 1000000, 26},
    {"between two frames", 1010000, 27},      {"on a key frame", 2000000, 51},
    {"just after a key frame", 2040001, 53},  {"the last frame has none after it", 11960000, -1},
};

// After each seek, CopyToFramePicture must return a full-size 24-bit copy of the same picture the
// sink received.
TEST_F(OpenedVideo, SeekAndShowLandsOnTheFrameAfterTheTime) {
    ASSERT_TRUE(Open(fixtures::Mpeg4AviLong()));
    for (const auto &c : kSeeks) {
        SCOPED_TRACE(c.name);
        Sink.Shown.clear();
        EXPECT_TRUE(Grabber.SeekAndShow(c.timeUs));
        if (c.shown < 0) {
            EXPECT_TRUE(Sink.Shown.empty()) << "the last frame has no picture after it";
            continue;
        }
        EXPECT_EQ(Sink.Shown, (std::vector<int>{c.shown}));
        if (c.shown > 0) {
            EXPECT_EQ(Decoder.FrameTime(), c.shown * 40000);
        }
        TDibRaster picture;
        ASSERT_TRUE(Grabber.CopyToFramePicture(picture));
        EXPECT_EQ(picture.BitsPerPixel, 24);
        EXPECT_EQ(picture.Width, 320);
        EXPECT_EQ(picture.Height, 240);
        EXPECT_EQ(fixtures::ReadFrameNumber(picture), c.shown);
    }
}

// A seek into the first group of pictures lands on the picture at 0, a real time: the
// forward search goes on from there as from any other key frame.
TEST_F(OpenedVideo, SeekIntoTheFirstGroupOfPicturesSearchesForward) {
    // 1.5 s is frame 37.5, so the search from key frame 0 stops at 38 and shows 39. 0.2 s is frame
    // 5, so 6 is shown.
    ASSERT_TRUE(Open(fixtures::Mpeg4AviSparseKeys())); // key frames at 0, 2 and 4 s
    const SeekCase cases[] = {
        {"a click on the bar at 1.5 s", 1500000, 39},
        {"0.2 s", 200000, 6},
        {"the start", 0, 1},
        {"just before the second key frame", 1990000, 51},
        {"the second group", 2500000, 64},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sink.Shown.clear();
        EXPECT_TRUE(Grabber.SeekAndShow(c.timeUs));
        EXPECT_EQ(Sink.Shown, (std::vector<int>{c.shown}));
        EXPECT_EQ(Decoder.FrameTime(), c.shown * 40000);
    }
}

// A seek past the end still returns true but shows nothing, so the picture from 1 s stays on
// screen.
TEST_F(OpenedVideo, SeekPastTheEndLeavesThePicture) {
    ASSERT_TRUE(Open(fixtures::Mpeg4AviLong()));
    ASSERT_TRUE(Grabber.SeekAndShow(1000000));
    Sink.Shown.clear();
    EXPECT_TRUE(Grabber.SeekAndShow(30000000));
    EXPECT_TRUE(Sink.Shown.empty());
}

// 1 800 000 µs is frame 45, reached from key frame 25. The third pause sets AbortSeek, so
// SeekAndShow returns false with nothing shown, and the decoder keeps frame 28, three decodes past
// the key frame.
TEST_F(OpenedVideo, EscapeEndsTheForwardSearch) {
    ASSERT_TRUE(Open(fixtures::Mpeg4AviLong()));
    Sink.Shown.clear();
    int delays = 0;
    Sink.OnDelay = [&] {
        if (++delays == 3)
            Playback.AbortSeek = true;
    };
    EXPECT_FALSE(Grabber.SeekAndShow(1800000)); // key frame 25, target frame 45
    EXPECT_TRUE(Sink.Shown.empty());
    TDibRaster picture;
    ASSERT_TRUE(Grabber.CopyToFramePicture(picture));
    EXPECT_EQ(fixtures::ReadFrameNumber(picture), 28) << "the decoder stays where it stopped";
}

} // namespace

namespace {

// Each case builds its own decoder, info, state and grabber. TotalFrames is nonzero exactly when
// the outcome is Opened, and only the video file shows a picture, because the audio-only file
// opens without one.
TEST(OpenVideo, OutcomesOfOpening) {
    struct Case {
        const char *name;
        std::string libav;
        std::string video;
        OpenOutcome outcome;
    } cases[] = {
        {"a video", fixtures::LibAVFolder(), fixtures::Mpeg4Avi(), OpenOutcome::Opened},
        {"no video stream still opens", fixtures::LibAVFolder(), fixtures::AudioOnly(),
         OpenOutcome::Opened},
        {"zero bytes", fixtures::LibAVFolder(), fixtures::ZeroByte(), OpenOutcome::EmptyFile},
        {"random bytes", fixtures::LibAVFolder(), fixtures::RandomBytes(),
         OpenOutcome::Unrecognized},
        {"a folder", fixtures::LibAVFolder(), fixtures::FixtureFolder(), OpenOutcome::Folder},
        {"no such file", fixtures::LibAVFolder(), fixtures::FixtureFolder() + "/not-here.avi",
         OpenOutcome::NoSuchFile},
        {"no LibAV folder", fixtures::FixtureFolder() + "/no-LibAV-here", fixtures::Mpeg4Avi(),
         OpenOutcome::LibrariesMissing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FFmpegDecoder decoder;
        VideoInfo info;
        WorkArea area;
        PlaybackState playback;
        NumberSink sink;
        FrameGrabber grabber(decoder, info, playback, sink, sink);
        EXPECT_EQ(OpenVideo(decoder, c.libav, c.video, grabber, info, area, playback, 1.0),
                  c.outcome);
        EXPECT_EQ(info.TotalFrames != 0, c.outcome == OpenOutcome::Opened);
        EXPECT_EQ(sink.Shown.size(),
                  c.video == fixtures::Mpeg4Avi() && c.outcome == OpenOutcome::Opened ? 1u : 0u);
    }
}

// A failed open after a good one must not leave the old video behind: the frame count and work
// area go back to 0 and the decoder can no longer decode.
TEST(OpenVideo, AFailedOpenLeavesNoVideoLoaded) {
    FFmpegDecoder decoder;
    VideoInfo info;
    WorkArea area;
    PlaybackState playback;
    NumberSink sink;
    FrameGrabber grabber(decoder, info, playback, sink, sink);
    ASSERT_EQ(OpenVideo(decoder, fixtures::LibAVFolder(), fixtures::Mpeg4Avi(), grabber, info, area,
                        playback, 1.0),
              OpenOutcome::Opened);
    EXPECT_EQ(OpenVideo(decoder, fixtures::LibAVFolder(), fixtures::ZeroByte(), grabber, info, area,
                        playback, 1.0),
              OpenOutcome::EmptyFile);
    EXPECT_EQ(info.TotalFrames, 0);
    EXPECT_EQ(area.EndUs, 0);
    EXPECT_FALSE(decoder.Decode()) << "the previous video is closed";
}

} // namespace
