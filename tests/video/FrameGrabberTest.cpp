/*
 * Drives FrameGrabber against a scripted decoder whose frames, time stamps, key frames and decode
 * failures come from a DecoderScript. This lets stepping, seeking, the forward search after a
 * seek, picture times and captures be checked frame by frame. RecordingSink collects the shown
 * frame numbers and counts pump pauses, and Rig wires one decoder, info, playback state and sink
 * to a grabber, opening the decoder as it is built.
 */
#include "video/FrameGrabber.h"

#include "video/ScriptedDecoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Checks that every picture handed to the screen is 32 bits and that every pause of the search
// asks for 1 ms.
struct RecordingSink : PictureSink, MessagePump {
    void ShowPicture(TDibRaster &picture) override {
        EXPECT_EQ(picture.BitsPerPixel, 32);
        Shown.push_back(ScriptedFrameOf(picture));
    }
    void ProcessMessages() override {}
    void PumpDelay(int32_t ms) override {
        EXPECT_EQ(ms, 1);
        ++Delays;
        if (OnDelay)
            OnDelay();
    }
    std::vector<int> Shown;
    int Delays = 0;
    std::function<void()> OnDelay;
};

// The script's frame interval is copied into Info before any call, since the grabber reads it from
// there. Grabber comes last so the members it references already exist.
struct Rig {
    explicit Rig(DecoderScript script = {}) : Decoder(script) {
        Info.FrameIntervalUs = script.IntervalUs;
        Decoder.Open("scripted");
    }
    TScriptedDecoder Decoder;
    VideoInfo Info;
    PlaybackState Playback;
    RecordingSink Sink;
    FrameGrabber Grabber{Decoder, Info, Playback, Sink, Sink};
};

// With the default script the clock moves 40 000 µs per shown picture, reaching 80 000 after two,
// and the decoder is set to give 32-bit output.
TEST(FrameGrabber, ShowNextFrameStepsClockAndShows) {
    Rig rig;
    ASSERT_TRUE(rig.Grabber.ShowNextFrame());
    ASSERT_TRUE(rig.Grabber.ShowNextFrame());
    EXPECT_EQ(rig.Sink.Shown, (std::vector<int>{0, 1}));
    EXPECT_EQ(rig.Playback.DecodePositionUs, 80000);
    EXPECT_EQ(rig.Decoder.OutputDepth(), 32);
}

// With a one-frame script the second step fails and changes neither the shown list nor the clock.
TEST(FrameGrabber, ShowNextFrameAtEndChangesNothing) {
    DecoderScript script;
    script.Frames = 1;
    Rig rig(script);
    ASSERT_TRUE(rig.Grabber.ShowNextFrame());
    EXPECT_FALSE(rig.Grabber.ShowNextFrame());
    EXPECT_EQ(rig.Sink.Shown, (std::vector<int>{0}));
    EXPECT_EQ(rig.Playback.DecodePositionUs, 40000);
}

struct SeekCase {
    const char *name;
    int64_t timeUs;
    int shownFrame;           // -1: nothing shown
    int64_t decodePositionUs; // the clock afterwards
};
// 40 ms frames, a key frame every 12: a seek lands on frame 0, 12, 24, ...
const SeekCase kSeeks[] = {
    // The picture at 0 is a timed picture like any other: searched from, clock and all.
    {"start shows the second picture", 0, 1, 3 * 40000},
    {"inside the first group: searched from the picture at 0", 300000, 9, 300000 + 11 * 40000},
    {"exact frame time: the picture after it", 1000000, 26, 1000000 + 4 * 40000},
    {"between frames: after the first one past it", 1010000, 27, 1010000 + 5 * 40000},
    {"on a key frame", 960000, 25, 960000 + 3 * 40000},
    {"past the end shows nothing", 20000000, -1, 20000000 + 2 * 40000},
};

// Worked case: 300 000 µs is frame 7.5 and lies before key frame 12. The seek lands on frame 0,
// the search stops at frame 8, the first at or after the time, and frame 9 is shown.
TEST(FrameGrabber, SeekAndShowLandsAfterTheTime) {
    for (const auto &c : kSeeks) {
        SCOPED_TRACE(c.name);
        Rig rig;
        EXPECT_TRUE(rig.Grabber.SeekAndShow(c.timeUs));
        if (c.shownFrame < 0) {
            EXPECT_TRUE(rig.Sink.Shown.empty());
        } else {
            ASSERT_EQ(rig.Sink.Shown.size(), 1u);
            EXPECT_EQ(rig.Sink.Shown[0], c.shownFrame);
        }
        EXPECT_EQ(rig.Playback.DecodePositionUs, c.decodePositionUs);
    }
}

// Seeking past the end shows nothing new, so frame 0 stays the only picture shown.
TEST(FrameGrabber, SeekPastEndLeavesThePicture) {
    Rig rig;
    ASSERT_TRUE(rig.Grabber.ShowNextFrame());
    EXPECT_TRUE(rig.Grabber.SeekAndShow(60000000));
    EXPECT_EQ(rig.Sink.Shown, (std::vector<int>{0}));
}

// 2 000 000 µs is frame 50 and key frame 48 is before it. Decoding 49 and 50 pauses once each, and
// then 51 is shown.
TEST(FrameGrabber, ForwardSearchPumpsOncePerDecode) {
    Rig rig;
    rig.Grabber.SeekAndShow(2000000); // key frame 48, search 49 and 50
    EXPECT_EQ(rig.Sink.Delays, 2);
    EXPECT_EQ(rig.Sink.Shown, (std::vector<int>{51}));
}

// Aborting at the first pause leaves the decoder on frame 49, the only frame searched, with
// nothing shown and a false result.
TEST(FrameGrabber, EscapeAbortsTheSearch) {
    Rig rig;
    rig.Sink.OnDelay = [&] { rig.Playback.AbortSeek = true; };
    EXPECT_FALSE(rig.Grabber.SeekAndShow(2000000));
    EXPECT_TRUE(rig.Sink.Shown.empty());
    EXPECT_EQ(rig.Decoder.CurrentFrame(), 49);
}

// When frames carry no stamp, whether the decoder reports NoFrameTime or 0 as the time, no search
// by time is made. The picture after key frame 24 is shown, and there are no pauses.
TEST(FrameGrabber, WithoutTimeStampsShowsThePictureAfterTheKeyFrame) {
    for (int64_t noStamp : {NoFrameTime, int64_t{0}}) {
        SCOPED_TRACE(noStamp);
        DecoderScript script;
        script.TimeStamps = false;
        script.TimeWithoutStamp = noStamp;
        Rig rig(script);
        EXPECT_TRUE(rig.Grabber.SeekAndShow(1000000));
        EXPECT_EQ(rig.Sink.Shown, (std::vector<int>{25}));
        EXPECT_EQ(rig.Sink.Delays, 0);
    }
}

// Up to ten failed decodes after the seek still end on frame 26; with eleven, frame 24 is shown
// instead.
TEST(FrameGrabber, TenFailedDecodesAreToleratedAfterASeek) {
    struct Case {
        int failures;
        int shown;
    } cases[] = {{0, 26}, {9, 26}, {10, 26}, {11, 24}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failures);
        DecoderScript script;
        script.FailuresAfterSeek = c.failures;
        Rig rig(script);
        EXPECT_TRUE(rig.Grabber.SeekAndShow(1000000));
        EXPECT_EQ(rig.Sink.Shown, (std::vector<int>{c.shown}));
    }
}

// With unstamped frames reporting 0, EffectiveFrameTime is NoFrameTime before any decode and the
// clock, 123 + 40 000, after one step. A stamped frame keeps its own time, 26 x 40 000.
TEST(FrameGrabber, EffectiveFrameTimeReplacesOnlyZero) {
    DecoderScript script;
    script.TimeStamps = false;
    script.TimeWithoutStamp = 0;
    Rig zero(script);
    zero.Playback.DecodePositionUs = 123;
    EXPECT_EQ(zero.Grabber.EffectiveFrameTime(), NoFrameTime); // nothing decoded yet
    zero.Grabber.ShowNextFrame();
    EXPECT_EQ(zero.Grabber.EffectiveFrameTime(), 123 + 40000);

    Rig stamped;
    stamped.Grabber.SeekAndShow(1000000);
    EXPECT_EQ(stamped.Grabber.EffectiveFrameTime(), 26 * 40000);
}

// A capture records the time of the picture it takes: the first picture's stamp of 0 is a
// time like any other, and an unstamped picture keeps the clock it was shown at.
TEST(FrameGrabber, PictureTimeIsThatOfThePictureHeld) {
    // PictureTime is the time of the picture held: 0 for the first picture, while
    // EffectiveFrameTime already shows the clock one frame on.
    Rig stamped;
    stamped.Grabber.ShowNextFrame();
    EXPECT_EQ(stamped.Grabber.PictureTime(), 0);
    EXPECT_EQ(stamped.Grabber.EffectiveFrameTime(), 40000) << "the clock, already moved on";
    stamped.Grabber.SeekAndShow(1000000);
    EXPECT_EQ(stamped.Grabber.PictureTime(), 26 * 40000);

    DecoderScript script;
    script.TimeStamps = false;
    Rig unstamped(script);
    unstamped.Playback.DecodePositionUs = 123;
    unstamped.Grabber.ShowNextFrame();
    EXPECT_EQ(unstamped.Grabber.PictureTime(), 123);
    unstamped.Grabber.ShowNextFrame();
    EXPECT_EQ(unstamped.Grabber.PictureTime(), 123 + 40000);
}

// Copying fails before any picture has been shown. Afterwards the copy keeps the 5 x 3 size at 24
// bits, and index 3 x 4 + 2 is the third byte of pixel 4 at 3 bytes a pixel.
TEST(FrameGrabber, CopyToFramePictureIsFullSizeAt24Bits) {
    DecoderScript script;
    script.Width = 5;
    script.Height = 3;
    Rig rig(script);
    TDibRaster picture;
    EXPECT_FALSE(rig.Grabber.CopyToFramePicture(picture));
    rig.Grabber.SeekAndShow(1000000);
    ASSERT_TRUE(rig.Grabber.CopyToFramePicture(picture));
    EXPECT_EQ(picture.BitsPerPixel, 24);
    EXPECT_EQ(picture.Width, 5);
    EXPECT_EQ(picture.Height, 3);
    EXPECT_EQ(ScriptedFrameOf(picture), 26);
    EXPECT_EQ(picture.Row(2)[3 * 4 + 2], 0x5A);
}

} // namespace
