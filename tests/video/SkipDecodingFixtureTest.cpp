// Leaving unreferenced pictures undecoded, or jumping to a key frame before the target,
// must never change which picture a forward search reaches, nor a pixel of it. Each case
// decodes the same video twice, once telling the decoder the target and once not, and
// compares what the two reach.

#include "video/FFmpegDecoder.h"

#include "fixtures/VideoFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Reached {
    int Frame = -1;   // read from the picture
    int Pictures = 0; // pictures the decoder gave out on the way
    bool AtTarget = false;
    TDibRaster Picture;
};

// Seeks to `startUs` and decodes until a picture at or after `targetUs`, or to the end.
Reached DecodeTo(const std::string &video, int64_t startUs, int64_t targetUs, bool tellTarget) {
    FFmpegDecoder decoder;
    Reached reached;
    if (!decoder.LoadLibraries(fixtures::LibAVFolder()) || !decoder.Open(video)) {
        ADD_FAILURE() << decoder.LastError();
        return reached;
    }
    decoder.Seek(startUs);
    if (tellTarget)
        decoder.SkipPicturesBefore(targetUs);
    while (!reached.AtTarget && decoder.Decode()) {
        ++reached.Pictures;
        reached.AtTarget = decoder.FrameHasTimeStamp() && decoder.FrameTime() >= targetUs;
    }
    decoder.SetOutputDepth(24);
    decoder.CopyPicture(reached.Picture);
    reached.Frame = fixtures::ReadFrameNumber(reached.Picture);
    return reached;
}

TEST(SkipDecoding, ReachesTheSamePictureWithFewerDecoded) {
    struct Case {
        const char *name;
        std::string video;
        int64_t startUs, targetUs;
        bool fewer; // whether the video has unreferenced pictures before the target
        // When a key frame lies at or before the target, the decoder goes on from there:
        // at most this many pictures come out (0: no bound).
        int mostPictures = 0;
    };
    const std::string bFrames = fixtures::H264BFrames();
    const std::string openGop = fixtures::H264OpenGop();
    const std::string variable = fixtures::H264VariableRate();
    const std::string layers = fixtures::Vp8Layers();
    if (bFrames.empty() || layers.empty())
        GTEST_SKIP() << "needs the libx264 and libvpx encoders";
    const Case cases[] = {
        {"B-frames, inside the first group", bFrames, 0, 1500000, true},
        {"B-frames, across a key frame", bFrames, 1000000, 2700000, true},
        {"B-frames, a target on a B-frame's own time", bFrames, 0, 1160000, true},
        {"B-frames, past the end", bFrames, 4000000, 9000000, true},
        // Key frames every 2 s: from 4 s to 4.5 s, 12 pictures and the key frame at most.
        {"B-frames, two key frames passed", bFrames, 0, 4500000, true, 13},
        {"B-frames, a target on a key frame", bFrames, 500000, 2000000, true, 1},
        {"open groups, across a key frame", openGop, 1000000, 2100000, true},
        {"open groups, right after a key frame", openGop, 2000000, 2040000, false},
        // The pictures shown before a key frame but coded after it come out damaged when
        // decoding starts at the key frame: one must never be the picture reached.
        {"open groups, a target on a key frame", openGop, 500000, 4000000, true, 4},
        {"open groups, a target shown just before a key frame", openGop, 500000, 3960000, true},
        {"variable rate, a target in a gap", variable, 0, 1450000, true},
        {"variable rate, past the end", variable, 3000000, 9000000, true},
        {"unreferenced pictures every other frame", layers, 0, 1500000, true},
        {"an unreferenced last picture", layers, 1000000, 9000000, true},
        {"no time stamps", fixtures::NoTimestamps(), 0, 1500000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Reached everything = DecodeTo(c.video, c.startUs, c.targetUs, false);
        const Reached told = DecodeTo(c.video, c.startUs, c.targetUs, true);
        ASSERT_GE(everything.Frame, 0);
        EXPECT_EQ(told.Frame, everything.Frame);
        EXPECT_EQ(told.AtTarget, everything.AtTarget);
        EXPECT_TRUE(told.Picture.Pixels == everything.Picture.Pixels) << "the pixels differ";
        if (c.mostPictures > 0) {
            EXPECT_LE(told.Pictures, c.mostPictures);
        }
        if (c.fewer) {
            EXPECT_LT(told.Pictures, everything.Pictures);
        } else {
            EXPECT_EQ(told.Pictures, everything.Pictures);
        }
    }
}

} // namespace
