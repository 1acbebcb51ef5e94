// A picture held for later conversion must convert to exactly what the decoder would have
// given at the time it was taken, however far the decoder has moved on since.

#include "video/DecodedPicture.h"

#include "fixtures/VideoFixtures.h"
#include "imaging/ResampleOutput.h"
#include "video/FrameGrabber.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Grabber needs a picture sink and a message pump; these do nothing, so the tests see only what
// CopyToFramePicture fills in.
struct NoSink : PictureSink, MessagePump {
    void ShowPicture(TDibRaster &) override {}
    void ProcessMessages() override {}
    void PumpDelay(int32_t) override {}
};

// The first row (from the top) where the pixels differ, -1 when none do.
int FirstDifferentRow(const TDibRaster &a, const TDibRaster &b) {
    // The loop reads from the last stored row back, so y counts from the top of these bottom-up
    // rasters; only the used bytes of each row are compared.
    for (int y = 0; y < a.RowCount; ++y)
        if (std::memcmp(a.Row(a.RowCount - 1 - y), b.Row(b.RowCount - 1 - y),
                        static_cast<size_t>(a.Width) * a.BytesPerPixel()) != 0)
            return y;
    return -1;
}

// The ASSERTs end the check when shape or depth differ, because comparing rows of different
// lengths would read past the smaller raster.
void ExpectSamePicture(const TDibRaster &actual, const TDibRaster &expected) {
    ASSERT_EQ(actual.Width, expected.Width);
    ASSERT_EQ(actual.Height, expected.Height);
    ASSERT_EQ(actual.BitsPerPixel, expected.BitsPerPixel);
    EXPECT_EQ(FirstDifferentRow(actual, expected), -1);
}

class HeldPicture : public ::testing::Test {
  protected:
    // Each test opens files through Decoder, which needs its libraries loaded first; a failed load
    // stops the test here with the reason.
    void SetUp() override {
        ASSERT_TRUE(Decoder.LoadLibraries(fixtures::LibAVFolder())) << Decoder.LastError();
    }
    FFmpegDecoder Decoder;
    VideoInfo Info;
    PlaybackState Playback;
    NoSink Sink;
    // Grabber is built from the members declared above it, which are initialised first because
    // members initialise in declaration order.
    FrameGrabber Grabber{Decoder, Info, Playback, Sink, Sink};
};

std::string LosslessVideo(const std::string &pixelFormat, int width, int height,
                          const std::string &range = "tv") {
    // The file name carries format, range and size so each variant gets its own file. FFV1 is
    // lossless, so the decoded picture is exactly what was written. Six frames are enough for the
    // two decodes before holding and four after.
    return fixtures::WriteVideo(
        {.fileName = "held-" + pixelFormat + "-" + range + "-" + std::to_string(width) + "x" +
                     std::to_string(height) + ".mkv",
         .codec = "ffv1",
         .width = width,
         .height = height,
         .frames = 6,
         .extraArguments = {"-pix_fmt", pixelFormat, "-color_range", range}});
}

TEST_F(HeldPicture, ConvertsAsTheDecoderDidWhenItWasTaken) {
    struct Case {
        const char *name;
        std::string video;
    };
    std::vector<Case> cases = {
        {"4:2:0", LosslessVideo("yuv420p", 320, 240)},
        {"4:2:0 of odd size", LosslessVideo("yuv420p", 161, 91)},
        {"4:2:2", LosslessVideo("yuv422p", 320, 240)},
        {"4:4:4 full range", LosslessVideo("yuv444p", 320, 240, "pc")},
        {"planar RGB through the general converter", LosslessVideo("gbrp", 320, 240)},
        // Deep colour is held for swscale to convert later.
        {"4:2:0 10-bit", LosslessVideo("yuv420p10le", 320, 240)},
        {"4:2:0 10-bit of odd size, untagged high definition",
         LosslessVideo("yuv420p10le", 161, 721)},
        {"4:2:2 10-bit full range", LosslessVideo("yuv422p10le", 161, 91, "pc")},
        {"4:4:4 10-bit", LosslessVideo("yuv444p10le", 320, 240)},
    };
    // Frame threads hand out buffers they reuse once nobody holds them.
    if (const std::string bFrames = fixtures::H264BFrames(); !bFrames.empty())
        cases.push_back({"H.264 with B-frames", bFrames});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Decoder.Open(c.video)) << Decoder.LastError();
        // The depth is set before decoding so that both expected and later are copied at 32 bits.
        Decoder.SetOutputDepth(32);
        ASSERT_TRUE(Decoder.Decode()) << Decoder.LastError();
        ASSERT_TRUE(Decoder.Decode()) << Decoder.LastError();
        TDibRaster expected;
        ASSERT_TRUE(Grabber.CopyToFramePicture(expected));
        const std::shared_ptr<const DecodedPicture> held = Decoder.HoldPicture();
        ASSERT_TRUE(held) << Decoder.LastError();

        // Four more decodes reach the sixth, last picture. The check that later differs from
        // expected shows the decoder's own picture really changed, so a held picture still tied to
        // its buffer would fail below.
        for (int n = 0; n < 4; ++n)
            ASSERT_TRUE(Decoder.Decode()) << Decoder.LastError();
        TDibRaster later;
        ASSERT_TRUE(Grabber.CopyToFramePicture(later));
        ASSERT_NE(FirstDifferentRow(later, expected), -1) << "the decoder moved on";

        TDibRaster converted;
        held->ToBgr(converted);
        ExpectSamePicture(converted, expected);

        // For each filter, resizing the held picture to 97x61 must equal resampling the full-size
        // expected copy with ResampleOutput.
        for (const auto &filter : kResizeFilters) {
            SCOPED_TRACE(filter.Caption);
            TDibRaster resized;
            held->ToBgrResized(resized, 97, 61, filter.Value);
            TDibRaster reference = expected;
            ResampleOutput(reference, 97, 61, filter.Value);
            ExpectSamePicture(resized, reference);
        }
        // After Close the file and decoder state are gone, yet held must still convert to the same
        // pixels.
        Decoder.Close();
        // The held picture outlives the file it came from.
        held->ToBgr(converted);
        ExpectSamePicture(converted, expected);
    }
}

// The export's workers convert the pictures of one decoder side by side.
TEST_F(HeldPicture, DeepColourConvertsAlikeOnSeveralThreadsAtOnce) {
    ASSERT_TRUE(Decoder.Open(LosslessVideo("yuv420p10le", 320, 240))) << Decoder.LastError();
    ASSERT_TRUE(Decoder.Decode()) << Decoder.LastError();
    TDibRaster expected;
    ASSERT_TRUE(Grabber.CopyToFramePicture(expected));
    const std::shared_ptr<const DecodedPicture> held = Decoder.HoldPicture();
    ASSERT_TRUE(held) << Decoder.LastError();

    // One raster per thread, each converted three times from the same held picture; the threads
    // share only held, reached through a const pointer.
    std::vector<TDibRaster> converted(4);
    std::vector<std::thread> threads;
    for (auto &picture : converted)
        threads.emplace_back([&held, &picture] {
            for (int round = 0; round < 3; ++round)
                held->ToBgr(picture);
        });
    for (auto &thread : threads)
        thread.join();
    for (const auto &picture : converted)
        ExpectSamePicture(picture, expected);
}

// Open alone decodes nothing, so HoldPicture has no picture to return and must leave a reason in
// LastError.
TEST_F(HeldPicture, NothingToHoldBeforeTheFirstPicture) {
    ASSERT_TRUE(Decoder.Open(LosslessVideo("yuv420p", 320, 240))) << Decoder.LastError();
    EXPECT_FALSE(Decoder.HoldPicture());
    EXPECT_FALSE(Decoder.LastError().empty());
}

} // namespace
