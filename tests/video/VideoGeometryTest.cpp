// Pictures of the size and shape they show at: pixels that are not square, and streams
// whose resolution changes midway.

#include "video/FrameGrabber.h"

#include "fixtures/VideoFixtures.h"
#include "video/VideoProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Size = std::pair<int, int>;

struct ShapeSink : PictureSink, MessagePump {
    void ShowPicture(TDibRaster &picture) override {
        Sizes.push_back({picture.Width, picture.RowCount});
        Numbers.push_back(fixtures::ReadFrameNumber(picture));
    }
    void ProcessMessages() override {}
    void PumpDelay(int32_t) override {}
    std::vector<Size> Sizes;
    std::vector<int> Numbers;
};

class VideoGeometry : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Decoder.LoadLibraries(fixtures::LibAVFolder())) << Decoder.LastError();
    }
    void Open(const std::string &video) {
        Sink = {};
        ASSERT_TRUE(Decoder.Open(video)) << Decoder.LastError();
        ASSERT_TRUE(ProbeVideo(Decoder, Grabber, Info, Area, Playback, 1.0));
    }
    FFmpegDecoder Decoder;
    VideoInfo Info;
    WorkArea Area;
    PlaybackState Playback;
    ShapeSink Sink;
    FrameGrabber Grabber{Decoder, Info, Playback, Sink, Sink};
};

TEST_F(VideoGeometry, PixelsOfSixteenByNineShowWide) {
    Open(fixtures::AnamorphicMpeg2());
    EXPECT_EQ(Info.SampleAspect, (SampleAspectRatio{64, 45}));
    const VideoFacts facts = DescribeVideo(Info, Area, '.');
    EXPECT_EQ(facts.Size, "1024 x 576");
    EXPECT_EQ(facts.Aspect, "1.78 : 1");

    ASSERT_TRUE(Grabber.ShowNextFrame());
    EXPECT_EQ(Sink.Numbers, (std::vector<int>{0, 1}));
    EXPECT_EQ(Sink.Sizes, (std::vector<Size>{{1024, 576}, {1024, 576}}));
    // Stretched across the width, not set at its left: the gradient under the number
    // reaches full red at the right edge.
    const TDibRaster &preview = Grabber.PreviewBitmap();
    EXPECT_GT(preview.Row(10)[4 * (preview.Width - 2) + 2], 230);

    // Capture and export resample from the stored picture themselves.
    TDibRaster stored;
    ASSERT_TRUE(Grabber.CopyToFramePicture(stored));
    EXPECT_EQ(Size(stored.Width, stored.RowCount), Size(720, 576));
    EXPECT_EQ(fixtures::ReadFrameNumber(stored), 1);
    const auto held = Decoder.HoldPicture();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(Size(held->Width(), held->Height()), Size(720, 576));
}

TEST_F(VideoGeometry, SquarePixelsSayOneToOne) {
    Open(fixtures::Mpeg4Avi());
    EXPECT_EQ(Info.SampleAspect.Text(), "1:1");
    EXPECT_EQ(Size(Info.Width, Info.Height), Size(320, 240));
}

struct ChangeCase {
    const char *codec;
    bool grows;
    Size after;
};
const ChangeCase kChanges[] = {
    {"mpeg2video", true, {480, 360}},
    {"mpeg2video", false, {160, 120}},
    {"libx264", true, {480, 360}},
    {"libx264", false, {160, 120}},
};

TEST_F(VideoGeometry, EveryPictureOfAResolutionChangeComesAtItsOwnSize) {
    for (const ChangeCase &c : kChanges) {
        const std::string video = fixtures::ResolutionChange(c.codec, c.grows);
        if (video.empty())
            continue; // no such encoder here
        SCOPED_TRACE(video);
        Open(video);
        EXPECT_EQ(Size(Info.Width, Info.Height), Size(320, 240));
        while (Grabber.ShowNextFrame()) {
        }
        std::vector<int> expected(50);
        std::vector<Size> sizes(50, Size{320, 240});
        for (int n = 0; n < 50; ++n) {
            expected[n] = n;
            if (n >= 25)
                sizes[n] = c.after;
        }
        EXPECT_EQ(Sink.Numbers, expected);
        EXPECT_EQ(Sink.Sizes, sizes);

        // Seeking into the second part finds its pictures, and what capture and export
        // take is the picture's own size. Which of the two pictures about the time shows
        // depends on how long the codec holds a picture back, not on the size.
        Sink = {};
        ASSERT_TRUE(Grabber.SeekAndShow(1500000));
        ASSERT_EQ(Sink.Numbers.size(), 1u);
        const int shown = Sink.Numbers[0];
        EXPECT_TRUE(shown == 38 || shown == 39) << shown;
        EXPECT_EQ(Sink.Sizes[0], c.after);
        const auto held = Decoder.HoldPicture();
        ASSERT_NE(held, nullptr) << Decoder.LastError();
        EXPECT_EQ(Size(held->Width(), held->Height()), c.after);
        TDibRaster copied;
        ASSERT_TRUE(Grabber.CopyToFramePicture(copied)) << Decoder.LastError();
        EXPECT_EQ(fixtures::ReadFrameNumber(copied), shown);
    }
}

} // namespace
