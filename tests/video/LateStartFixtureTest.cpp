// Transport and program streams stamp their first picture well after 0, and demuxers that
// seek in them by time stamp land near the time rather than on a key frame. The pictures'
// drawn frame numbers tell whether time 0 is the first picture and whether a seek reaches
// every time from a key frame before it.

#include "video/FFmpegDecoder.h"

#include "fixtures/VideoFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kFrameUs = 40000; // 25 pictures a second

class LateStart : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(decoder.LoadLibraries(fixtures::LibAVFolder())) << decoder.LastError();
    }

    // Opens the kind's fixture; false, with nothing to test, when its encoder is missing.
    bool Open(const fixtures::MuxedStreamKind &kind) {
        const std::string video = fixtures::MuxedStream(kind);
        if (video.empty())
            return false;
        EXPECT_TRUE(decoder.Open(video)) << decoder.LastError();
        return true;
    }

    int FrameNumber() {
        TDibRaster picture;
        EXPECT_TRUE(decoder.CopyPicture(picture)) << decoder.LastError();
        return fixtures::ReadFrameNumber(picture);
    }

    FFmpegDecoder decoder;
};

} // namespace

TEST_F(LateStart, EveryPictureIsTimedFromTheFirst) {
    for (const fixtures::MuxedStreamKind &kind : fixtures::MuxedStreamKinds()) {
        SCOPED_TRACE(kind.name);
        if (!Open(kind))
            continue;
        // The file's duration counts from the same picture: about the 4 s written.
        EXPECT_NEAR(decoder.FileInfo().DurationUs, 4000000, 2 * kFrameUs);
        for (int n = 0; n < 100; ++n) {
            ASSERT_TRUE(decoder.Decode()) << "frame " << n << ": " << decoder.LastError();
            ASSERT_EQ(FrameNumber(), n);
            // MPEG-2 holds each picture until the next begins: the last one, given out as
            // the stream ends, may come without a stamp when its packet had none.
            if (n < 99 || decoder.FrameHasTimeStamp()) {
                ASSERT_EQ(decoder.FrameTime(), n * kFrameUs);
            }
        }
        EXPECT_FALSE(decoder.Decode());
    }
}

TEST_F(LateStart, SeekReachesEachTimeFromAKeyFrameShownByIt) {
    // At the start, inside the first group of pictures, on a key frame, between them, and
    // past the last key frame, near the end.
    const int64_t times[] = {0, 400000, 2000000, 2600000, 960000, 3920000};
    for (const fixtures::MuxedStreamKind &kind : fixtures::MuxedStreamKinds()) {
        SCOPED_TRACE(kind.name);
        if (!Open(kind))
            continue;
        for (const int64_t time : times) {
            SCOPED_TRACE(time);
            ASSERT_TRUE(decoder.Seek(time)) << decoder.LastError();
            ASSERT_TRUE(decoder.Decode()) << decoder.LastError();
            EXPECT_LE(decoder.FrameTime(), time);
            while (decoder.FrameTime() < time)
                ASSERT_TRUE(decoder.Decode()) << decoder.LastError();
            EXPECT_EQ(decoder.FrameTime(), time);
            EXPECT_EQ(FrameNumber(), time / kFrameUs);

            // What the other decoders of an export start from.
            ASSERT_TRUE(decoder.SeekToKeyFrameShownBy(time)) << decoder.LastError();
            ASSERT_TRUE(decoder.Decode()) << decoder.LastError();
            EXPECT_TRUE(decoder.KeyFrame());
            EXPECT_LE(decoder.FrameTime(), time);
            EXPECT_EQ(FrameNumber() * kFrameUs, decoder.FrameTime());
        }
        // The index, which seeking in such streams fills, is on the same clock.
        for (const int64_t key : decoder.KeyFrameTimes()) {
            EXPECT_GE(key, -4 * kFrameUs);
            EXPECT_LT(key, 4000000);
        }
    }
}

// Time 0 is the first picture shown, not the first packet: here the packets before the
// first key frame are dropped, and the file's duration counts from the same picture.
TEST_F(LateStart, ACutStreamCountsFromItsFirstWholePicture) {
    const std::string video = fixtures::CutTransportStream();
    if (video.empty())
        GTEST_SKIP() << "no H.264 encoder";
    ASSERT_TRUE(decoder.Open(video)) << decoder.LastError();
    ASSERT_TRUE(decoder.Decode()) << decoder.LastError();
    EXPECT_EQ(decoder.FrameTime(), 0);
    const int first = FrameNumber();
    ASSERT_GT(first, 0);
    ASSERT_LT(first, 50);
    EXPECT_NEAR(decoder.FileInfo().DurationUs, (100 - first) * kFrameUs, 2 * kFrameUs);
    while (decoder.Decode())
        ASSERT_EQ(decoder.FrameTime(), (FrameNumber() - first) * kFrameUs);

    const int64_t time = 1000000;
    ASSERT_TRUE(decoder.Seek(time)) << decoder.LastError();
    while (decoder.Decode() && decoder.FrameTime() < time) {
    }
    EXPECT_EQ(FrameNumber(), first + time / kFrameUs);
}
