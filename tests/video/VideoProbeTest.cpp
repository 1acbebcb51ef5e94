/*
 * Runs ProbeVideo on a scripted decoder and checks what it fills in: the video facts, the work
 * area, the playback position and the first picture shown. Probe builds the decoder, grabber and
 * state together and seeds the state with non-zero leftovers, so each test can see them
 * overwritten or cleared. Tests cover a normal video, a file without a video stream and a table of
 * inputs that must make the probe fail.
 */
#include "video/VideoProbe.h"

#include "video/ScriptedDecoder.h"

#include <gtest/gtest.h>

namespace {

// Records, in order, the frame number each shown scripted picture carries; the message pump does
// nothing.
struct NullSink : PictureSink, MessagePump {
    void ShowPicture(TDibRaster &picture) override { Shown.push_back(ScriptedFrameOf(picture)); }
    void ProcessMessages() override {}
    void PumpDelay(int32_t) override {}
    std::vector<int> Shown;
};

struct Probe {
    explicit Probe(DecoderScript script) : Decoder(script) {
        Decoder.Open("scripted");
        Playback.PositionUs = 777;
        Playback.FrameIndex = 9;
        Playback.DecodePositionUs = 555;
        Area.StartUs = 1;
        Area.EndUs = 2;
    }
    // The ips value feeds the export count: at 2.0, a 10 s work area gives 20 images.
    bool Run(double ips = 1.0) { return ProbeVideo(Decoder, Grabber, Info, Area, Playback, ips); }
    TScriptedDecoder Decoder;
    VideoInfo Info;
    WorkArea Area;
    PlaybackState Playback;
    NullSink Sink;
    FrameGrabber Grabber{Decoder, Info, Playback, Sink, Sink};
};

TEST(VideoProbe, FillsStateAndShowsFirstPicture) {
    DecoderScript script;
    script.Width = 640;
    script.Height = 480;
    Probe p(script);
    ASSERT_TRUE(p.Run(2.0));
    EXPECT_EQ(p.Info.DurationUs, 10000000);
    EXPECT_EQ(p.Info.Width, 640);
    EXPECT_EQ(p.Info.Height, 480);
    EXPECT_EQ(p.Info.FramesPerSecond, 25);
    EXPECT_EQ(p.Info.TotalFrames, 250);
    EXPECT_EQ(p.Info.FrameIntervalUs, 40000);
    EXPECT_EQ(p.Area.StartUs, 0);
    EXPECT_EQ(p.Area.EndUs, 10000000);
    EXPECT_DOUBLE_EQ(p.Area.WorkSeconds, 10.0);
    EXPECT_EQ(p.Area.ExportCount, 20);
    EXPECT_EQ(p.Playback.PositionUs, 0);
    EXPECT_EQ(p.Playback.FrameIndex, 0);
    // After showing frame 0, the decode position has moved one 40 000 µs interval on.
    EXPECT_EQ(p.Playback.DecodePositionUs, 40000);
    EXPECT_EQ(p.Sink.Shown, (std::vector<int>{0}));

    const VideoFacts facts = DescribeVideo(p.Info, p.Area, '.');
    EXPECT_EQ(facts.Duration, "00:00:10:000");
    EXPECT_EQ(facts.Frames, "250");
    EXPECT_EQ(facts.Size, "640 x 480");
    EXPECT_EQ(facts.Aspect, "1.33 : 1");
    EXPECT_EQ(facts.FrameRate, "25 FPS");
    EXPECT_EQ(facts.WorkArea, "00:00:10:000");
}

TEST(VideoProbe, NoVideoStreamShowsMinusOneAtOneFps) {
    DecoderScript script;
    script.Width = -1;
    script.Height = -1;
    script.RateNumerator = -1;
    script.RateDenominator = -1;
    script.Frames = 0; // nothing to decode
    Probe p(script);
    ASSERT_TRUE(p.Run());
    EXPECT_EQ(p.Info.FramesPerSecond, 1);
    // With the -1/-1 rate read as 1 fps, the 10 s file duration still counts 10 frames, though the
    // script has none to show.
    EXPECT_EQ(p.Info.TotalFrames, 10);
    EXPECT_TRUE(p.Sink.Shown.empty());
    const VideoFacts facts = DescribeVideo(p.Info, p.Area, '.');
    EXPECT_EQ(facts.Size, "-1 x -1");
    EXPECT_EQ(facts.FrameRate, "1 FPS");
}

struct FailureCase {
    const char *name;
    int32_t denominator;
    int64_t fileDurationUs;
    int32_t height;
};
// Each row must fail: a zero rate denominator, a missing duration, a zero height, and 19 999 µs,
// which is under half a 40 000 µs frame at 25 fps and so counts no frames.
const FailureCase kFailures[] = {
    {"zero frame-rate denominator", 0, 10000000, 480},
    {"no duration", 1, -1, 480},
    {"shorter than half a frame", 1, 19999, 480},
    {"picture without height", 1, 10000000, 0},
};

TEST(VideoProbe, FailuresLeaveNothingLoaded) {
    for (const auto &c : kFailures) {
        SCOPED_TRACE(c.name);
        DecoderScript script;
        script.RateDenominator = c.denominator;
        script.FileDurationUs = c.fileDurationUs;
        script.Height = c.height;
        Probe p(script);
        EXPECT_FALSE(p.Run());
        EXPECT_EQ(p.Info.TotalFrames, 0);
        EXPECT_EQ(p.Info.FramesPerSecond, 0);
        // EndUs and PositionUs were seeded with 2 and 777, so zero shows that a failed probe
        // clears them as well.
        EXPECT_EQ(p.Area.EndUs, 0);
        EXPECT_EQ(p.Playback.PositionUs, 0);
        EXPECT_TRUE(p.Sink.Shown.empty());
    }
}

} // namespace
