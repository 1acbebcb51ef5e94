// Videos stored on their side come out upright: in the facts, on screen and in the picture
// handed to capture and export.

#include "video/FrameGrabber.h"

#include "fixtures/VideoFixtures.h"
#include "video/VideoProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the width and row count of each shown picture along with its frame number, so each case
// can check that every picture came out upright.
struct UprightSink : PictureSink, MessagePump {
    void ShowPicture(TDibRaster &picture) override {
        Sizes.push_back({picture.Width, picture.RowCount});
        Numbers.push_back(fixtures::ReadFrameNumber(picture));
    }
    void ProcessMessages() override {}
    void PumpDelay(int32_t) override {}
    std::vector<std::pair<int, int>> Sizes;
    std::vector<int> Numbers;
};

// Grabber is declared after everything it references, so those members are built before it.
class RotatedVideo : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Decoder.LoadLibraries(fixtures::LibAVFolder())) << Decoder.LastError();
    }
    FFmpegDecoder Decoder;
    VideoInfo Info;
    WorkArea Area;
    PlaybackState Playback;
    UprightSink Sink;
    FrameGrabber Grabber{Decoder, Info, Playback, Sink, Sink};
};

struct RotationCase {
    const char *name;
    std::string video;
    int degrees;
    bool mirrored;
};

} // namespace

// The orientation's degrees run opposite to the rotate tag: 90 gives 270, and 270 gives 90. Every
// fixture comes out 180 x 320, and 180 / 320 = 0.5625 prints as ".56 : 1". Assigning Sink = {}
// clears the records but keeps the object the grabber holds.
TEST_F(RotatedVideo, EveryPictureStandsUpright) {
    const RotationCase cases[] = {
        {"not turned", fixtures::TurnedMp4Upright(), 0, false},
        {"rotate tag 90", fixtures::RotatedMp4(90), 270, false},
        {"rotate tag 180", fixtures::RotatedMp4(180), 180, false},
        {"rotate tag 270", fixtures::RotatedMp4(270), 90, false},
        {"mirrored", fixtures::MirroredMp4(false), 0, true},
        {"transposed", fixtures::MirroredMp4(true), 270, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sink = {};
        ASSERT_TRUE(Decoder.Open(c.video)) << Decoder.LastError();
        ASSERT_TRUE(ProbeVideo(Decoder, Grabber, Info, Area, Playback, 1.0));
        EXPECT_EQ(Info.Orientation.Degrees(), c.degrees);
        EXPECT_EQ(Info.Orientation.Mirrored, c.mirrored);
        const VideoFacts facts = DescribeVideo(Info, Area, '.');
        EXPECT_EQ(facts.Size, "180 x 320");
        EXPECT_EQ(facts.Aspect, ".56 : 1");

        ASSERT_TRUE(Grabber.ShowNextFrame());
        ASSERT_TRUE(Grabber.ShowNextFrame());
        EXPECT_EQ(Sink.Numbers, (std::vector<int>{0, 1, 2}));
        for (const auto &size : Sink.Sizes)
            EXPECT_EQ(size, (std::pair<int, int>{180, 320}));

        TDibRaster picture;
        ASSERT_TRUE(Grabber.CopyToFramePicture(picture));
        EXPECT_EQ(picture.Width, 180);
        EXPECT_EQ(picture.RowCount, 320);
        EXPECT_EQ(picture.BitsPerPixel, 24);
        EXPECT_EQ(fixtures::ReadFrameNumber(picture), 2);
    }
}

// The creation time is given in seconds and multiplied by 1 000 000 into microseconds. An AVI
// without these tags gives no creation time and an empty location.
TEST_F(RotatedVideo, ContainerTagsReachTheFacts) {
    ASSERT_TRUE(Decoder.Open(fixtures::TaggedMp4())) << Decoder.LastError();
    ASSERT_TRUE(ProbeVideo(Decoder, Grabber, Info, Area, Playback, 1.0));
    EXPECT_EQ(Info.CreationTimeUs, std::optional<int64_t>(1714979289LL * 1000000));
    // As the MP4 muxer wrote it.
    EXPECT_EQ(Info.Location, "+48.8584+002.2945+35.000000/");

    ASSERT_TRUE(Decoder.Open(fixtures::Mpeg4Avi())) << Decoder.LastError();
    ASSERT_TRUE(ProbeVideo(Decoder, Grabber, Info, Area, Playback, 1.0));
    EXPECT_EQ(Info.CreationTimeUs, std::nullopt);
    EXPECT_EQ(Info.Location, "");
}
