/*
 * Tests FFmpegDecoder against fixture videos: loading its libraries from a folder, opening files,
 * decoding pictures in order with their times and key-frame flags, copying them into rasters at 24
 * or 32 bits, seeking, colour conversion and failing on bad input. Each fixture frame has its
 * number drawn in, which fixtures::ReadFrameNumber reads back, so a test can tell which picture
 * the decoder gave. The libraries must load before Open succeeds; after a failed load or open,
 * Decode fails and LastError says why.
 */
#include "video/FFmpegDecoder.h"

#include "fixtures/VideoFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

// Under AddressSanitizer: the decoder's tests load FFmpeg from LibAV and, on purpose, fail
// to. The libraries FFmpeg pulls in allocate in their initialisers and are unloaded again
// after a failed load, so their blocks look lost; tests/lsan.supp suppresses exactly the
// blocks allocated under dlopen, which only a full stack shows: the fast unwinder stops at
// the first frame of a library built without frame pointers.
extern "C" const char *__asan_default_options() {
    // With the fast unwinder off, the sanitizer walks the full stack of each allocation, which is
    // slower but crosses frames of libraries without frame pointers.
    return "fast_unwind_on_malloc=0";
}

namespace {

class Decoder : public ::testing::Test {
  protected:
    // Loading in SetUp makes each fixture test stop early, with the loader's reason, when the
    // libraries cannot be loaded.
    void SetUp() override {
        ASSERT_TRUE(decoder.LoadLibraries(fixtures::LibAVFolder())) << decoder.LastError();
    }

    // -2 marks a failed Decode, so a test comparing the result with an expected frame number n
    // sees a mismatch rather than a picture.
    int DecodeAndReadNumber() {
        if (!decoder.Decode())
            return -2;
        TDibRaster picture;
        // EXPECT rather than ASSERT: a failed copy is reported, and the number read from the
        // unfilled raster still goes back to the caller.
        EXPECT_TRUE(decoder.CopyPicture(picture)) << decoder.LastError();
        return fixtures::ReadFrameNumber(picture);
    }

    FFmpegDecoder decoder;
};

// A LibAV folder made of chosen copies, to show how loading fails.
std::string PartialLibAV(const std::string &name, const std::vector<std::string> &skip,
                         const std::vector<std::pair<std::string, std::string>> &renames = {}) {
    // The copy goes into a subfolder of the fixture folder named by the case, overwriting files
    // left by an earlier run.
    const fs::path folder = fs::path(fixtures::FixtureFolder()) / name;
    fs::create_directories(folder);
    for (const auto &entry : fs::directory_iterator(fixtures::LibAVFolder())) {
        const std::string file = entry.path().filename().string();
        bool skipped = false;
        // A file is skipped when its name contains any skip entry, so "libswscale" drops every
        // swscale file whatever version suffix it has.
        for (const auto &s : skip)
            skipped = skipped || file.find(s) != std::string::npos;
        if (!skipped)
            fs::copy_file(entry.path(), folder / file, fs::copy_options::overwrite_existing);
    }
    // Each rename copies a library under another file name, so the loader finds a file by the name
    // it looks for that holds other functions.
    for (const auto &[from, to] : renames)
        fs::copy_file(fs::path(fixtures::LibAVFolder()) / from, folder / to,
                      fs::copy_options::overwrite_existing);
    return folder.string();
}

} // namespace

TEST(DecoderLibraries, LoadFailsCleanlyAndSaysWhy) {
    struct Case {
        const char *name;
        std::string folder;
        const char *mentioned;
    };
    // The third case copies the swresample library in under the swscale name. The file is found
    // but lacks swscale's functions, so the error must name swscale.
    const Case cases[] = {
        {"missing folder", fixtures::FixtureFolder() + "/no-such-LibAV", "no-such-LibAV"},
        {"missing library", PartialLibAV("without-swscale", {"libswscale"}), "libswscale"},
        {"library without the functions",
         PartialLibAV("wrong-swscale", {"libswscale"}, {{"libswresample.so.4", "libswscale.so.6"}}),
         "swscale"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FFmpegDecoder decoder;
        EXPECT_FALSE(decoder.LoadLibraries(c.folder));
        EXPECT_FALSE(decoder.LibrariesLoaded());
        EXPECT_NE(decoder.LastError().find(c.mentioned), std::string::npos) << decoder.LastError();
        // After a failed load, Open must fail too, even on a file that opens normally.
        EXPECT_FALSE(decoder.Open(fixtures::Mpeg4Avi()));
    }
}

TEST_F(Decoder, NothingOpenMeansNoStreamsAndNoPicture) {
    // -1 streams means nothing is open, apart from 0, which a file without video gives.
    EXPECT_EQ(decoder.VideoStreamCount(), -1);
    EXPECT_FALSE(decoder.Decode());
    EXPECT_EQ(decoder.FrameTime(), NoFrameTime);
    TDibRaster picture;
    EXPECT_FALSE(decoder.CopyPicture(picture));
    EXPECT_EQ(decoder.LastError(), "picture not ready, please decode first");
}

TEST_F(Decoder, DecodesEveryPictureInOrderThenReportsEnd) {
    ASSERT_TRUE(decoder.Open(fixtures::Mpeg4Avi())) << decoder.LastError();
    EXPECT_EQ(decoder.VideoStreamCount(), 1);
    EXPECT_FALSE(decoder.PictureReady());
    const VideoStreamInfo info = decoder.VideoInfo();
    EXPECT_EQ(info.Width, 320);
    EXPECT_EQ(info.Height, 240);
    EXPECT_EQ(info.FrameRateNumerator, 25);
    EXPECT_EQ(info.FrameRateDenominator, 1);
    // Two seconds for 50 pictures at 25 a second, within one picture's 40000 µs.
    EXPECT_NEAR(static_cast<double>(decoder.FileInfo().DurationUs), 2000000.0, 40000.0);

    // At 25 pictures a second picture n starts at n * 40000 µs; picture 30, for instance, at
    // 1200000.
    for (int n = 0; n < 50; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(DecodeAndReadNumber(), n);
        EXPECT_EQ(decoder.FrameTime(), n * 40000);
        EXPECT_EQ(decoder.KeyFrame(), n % 25 == 0); // written with a key frame every 25
    }
    // After the 50th picture the next Decode fails with this exact end-of-stream text.
    EXPECT_FALSE(decoder.Decode());
    EXPECT_EQ(decoder.LastError(), "stream eof reached.");

    // The end of the stream keeps the last picture: the export writes it again and a
    // capture after a seek past the end takes it.
    EXPECT_TRUE(decoder.PictureReady());
    TDibRaster last;
    ASSERT_TRUE(decoder.CopyPicture(last)) << decoder.LastError();
    EXPECT_EQ(fixtures::ReadFrameNumber(last), 49);
}

TEST_F(Decoder, CopiesBottomUpAtTheOutputDepth) {
    ASSERT_TRUE(decoder.Open(fixtures::FfV1Mkv()));
    ASSERT_TRUE(decoder.Decode());
    // DrawFrame's raster has 3 bytes a pixel, hence 3 * x against bpp * x in the decoded one. The
    // tolerance of 6 levels allows for rounding in the colour conversion.
    const TDibRaster expected = fixtures::DrawFrame(fixtures::Content::Numbered, 320, 240, 0);
    for (int depth : {32, 24}) {
        SCOPED_TRACE(depth);
        // The depth changes after Decode, so the same decoded picture is copied at 32 and then 24
        // bits without decoding again.
        decoder.SetOutputDepth(depth);
        TDibRaster picture;
        ASSERT_TRUE(decoder.CopyPicture(picture));
        EXPECT_EQ(picture.BitsPerPixel, depth);
        EXPECT_EQ(picture.Width, 320);
        EXPECT_EQ(picture.Height, 240);
        // Stored row 0 is the bottom of the picture: the gradient strip, not the blocks.
        const int bpp = depth / 8;
        for (int x : {0, 160, 319}) {
            EXPECT_NEAR(picture.Row(0)[bpp * x + 2], expected.Row(0)[3 * x + 2], 6) << x;
            EXPECT_NEAR(picture.Row(239)[bpp * x], expected.Row(239)[3 * x], 6) << x;
        }
    }
}

TEST_F(Decoder, SeekLandsBeforeTheTimeSoDecodingReachesItExactly) {
    ASSERT_TRUE(decoder.Open(fixtures::Mpeg4AviLong()));
    // Each target is a whole number of 40000 µs pictures, so decoding can land on it exactly and
    // target / 40000 is the frame number: 1960000 gives 49. The targets go backwards as well as
    // forwards.
    for (int64_t target : {int64_t{5000000}, int64_t{1960000}, int64_t{0}, int64_t{11000000}}) {
        SCOPED_TRACE(target);
        // A seek drops the current picture: no time and no picture until the next Decode.
        decoder.Seek(target);
        EXPECT_EQ(decoder.FrameTime(), NoFrameTime);
        EXPECT_FALSE(decoder.PictureReady());
        ASSERT_TRUE(decoder.Decode());
        // The first picture after a seek is at or before the target, so stepping forward by Decode
        // reaches it.
        EXPECT_LE(decoder.FrameTime(), target);
        while (decoder.FrameTime() < target)
            ASSERT_TRUE(decoder.Decode());
        EXPECT_EQ(decoder.FrameTime(), target);
        TDibRaster picture;
        ASSERT_TRUE(decoder.CopyPicture(picture));
        EXPECT_EQ(fixtures::ReadFrameNumber(picture), target / 40000);
    }
}

TEST_F(Decoder, OpensEveryFixtureFormat) {
    struct Case {
        const char *name;
        std::string path;
        int rateNumerator, rateDenominator, frames;
    };
    const Case cases[] = {
        {"MPEG-4 in AVI", fixtures::Mpeg4Avi(), 25, 1, 50},
        {"FFV1 in MKV", fixtures::FfV1Mkv(), 25, 1, 50},
        {"MJPEG in MKV", fixtures::MjpegMkv(), 25, 1, 50},
        {"H.264 in MP4", fixtures::H264Mp4(), 25, 1, 50},
        {"29.97 fps", fixtures::Rate2997(), 30000, 1001, 60},
        {"60 fps", fixtures::Rate60(), 60, 1, 120},
        {"spaces and accents", fixtures::SpacesAndAccents(), 25, 1, 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty path means no encoder could write the fixture; this records a failure rather
        // than a skip and goes on to the next case.
        if (c.path.empty()) {
            ADD_FAILURE() << "no encoder for this fixture on this machine";
            continue;
        }
        ASSERT_TRUE(decoder.Open(c.path)) << decoder.LastError();
        EXPECT_EQ(decoder.VideoInfo().FrameRateNumerator, c.rateNumerator);
        EXPECT_EQ(decoder.VideoInfo().FrameRateDenominator, c.rateDenominator);
        int n = 0;
        // The loop stops at the first picture whose number is not n, including a failed decode's
        // -2, so n is how many came in order.
        while (n < c.frames && DecodeAndReadNumber() == n)
            ++n;
        EXPECT_EQ(n, c.frames) << "picture " << n << " is not the expected one";
    }
}

TEST_F(Decoder, PicturesWithoutTimeStampsHaveTheMinimumFrameTime) {
    ASSERT_TRUE(decoder.Open(fixtures::NoTimestamps())) << decoder.LastError();
    ASSERT_EQ(DecodeAndReadNumber(), 0);
    // Without time stamps every picture reports NoFrameTime, not a time worked out from its
    // position.
    EXPECT_EQ(decoder.FrameTime(), NoFrameTime);
    ASSERT_EQ(DecodeAndReadNumber(), 1);
    EXPECT_EQ(decoder.FrameTime(), NoFrameTime);
}

TEST_F(Decoder, BadFilesFailCleanly) {
    struct Case {
        const char *name;
        std::string path;
    };
    const Case cases[] = {
        {"zero bytes", fixtures::ZeroByte()},
        {"random bytes", fixtures::RandomBytes()},
        {"missing file", fixtures::FixtureFolder() + "/missing.avi"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decoder.Open(c.path));
        EXPECT_FALSE(decoder.LastError().empty());
        // A failed Open leaves the decoder as if nothing were open: -1 streams and no decoding.
        EXPECT_EQ(decoder.VideoStreamCount(), -1);
        EXPECT_FALSE(decoder.Decode());
    }
}

TEST_F(Decoder, AudioOnlyFileOpensWithoutVideo) {
    ASSERT_TRUE(decoder.Open(fixtures::AudioOnly())) << decoder.LastError();
    EXPECT_EQ(decoder.VideoStreamCount(), 0);
    const VideoStreamInfo info = decoder.VideoInfo();
    // Every field is -1 when there is no video stream to describe.
    EXPECT_EQ(info.Width, -1);
    EXPECT_EQ(info.Height, -1);
    EXPECT_EQ(info.FrameRateNumerator, -1);
    EXPECT_EQ(info.FrameRateDenominator, -1);
    EXPECT_EQ(info.DurationUs, -1);
    EXPECT_FALSE(decoder.Decode());
}

TEST_F(Decoder, TruncatedFileDecodesWhatItHoldsThenEnds) {
    ASSERT_TRUE(decoder.Open(fixtures::Truncated())) << decoder.LastError();
    int decoded = 0;
    // The cap of 1000 ends the loop if the end is never reported; 10 to 300 pictures shows
    // decoding got partway and then stopped.
    while (decoder.Decode() && decoded < 1000)
        ++decoded;
    EXPECT_GT(decoded, 10);
    EXPECT_LT(decoded, 300);
    // A seek after the stream ran out must still give a picture.
    decoder.Seek(1000000);
    EXPECT_TRUE(decoder.Decode());
}

// Colour bars encoded with a tagged matrix come back as the colours that were drawn; the
// other matrix would shift saturated bars by tens of levels.
TEST_F(Decoder, ConvertsWithTheFramesColourMatrixAndRange) {
    struct Case {
        const char *name;
        const char *matrix;
        const char *range;
        const char *pixelFormat;
    };
    const Case cases[] = {
        {"BT.709 limited", "bt709", "tv", "yuv444p"},
        {"BT.601 limited", "bt470bg", "tv", "yuv444p"},
        {"BT.709 full", "bt709", "pc", "yuv444p"},
        {"BT.709 limited 4:2:0", "bt709", "tv", "yuv420p"},
        {"BT.601 limited 4:2:2", "smpte170m", "tv", "yuv422p"},
        {"planar RGB through the general converter", "bt709", "pc", "gbrp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string colorspace = c.matrix;
        const std::string file =
            "bars-" + colorspace + "-" + c.range + "-" + c.pixelFormat + ".mkv";
        // The scale filter draws the bars with the chosen matrix and range, and the stream is
        // tagged with the same ones, so a decoder reading the tags inverts exactly that
        // conversion.
        const std::string path = fixtures::WriteVideo(
            {.fileName = file,
             .codec = "ffv1",
             .width = 256,
             .height = 64,
             .frames = 2,
             .content = fixtures::Content::ColourBars,
             .extraArguments = {"-vf",
                                "scale=out_color_matrix=" +
                                    std::string(colorspace == "bt709" ? "bt709" : "bt601") +
                                    ":out_range=" + c.range,
                                "-pix_fmt", c.pixelFormat, "-colorspace", colorspace,
                                "-color_range", c.range}});
        ASSERT_TRUE(decoder.Open(path)) << decoder.LastError();
        ASSERT_TRUE(decoder.Decode());
        decoder.SetOutputDepth(24);
        TDibRaster picture;
        ASSERT_TRUE(decoder.CopyPicture(picture));
        const TDibRaster drawn = fixtures::DrawFrame(fixtures::Content::ColourBars, 256, 64, 0);
        // Eight bars 32 pixels wide fill the 256 columns. x = bar * 32 + 16 is the middle of each
        // bar, away from the edges where 4:2:0 and 4:2:2 chroma is shared with the next bar. Row
        // 32 is mid-height.
        for (int bar = 0; bar < 8; ++bar) {
            const int x = bar * 32 + 16;
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(picture.Row(32)[3 * x + channel], drawn.Row(32)[3 * x + channel], 3)
                    << "bar " << bar << " channel " << channel;
        }
    }
}

// A raw stream has no index to seek in; going back to the start must still work, and a
// failed seek must not leave the decoder unable to deliver pictures.
TEST_F(Decoder, RawStreamWithoutIndexStillRewinds) {
    ASSERT_TRUE(decoder.Open(fixtures::NoTimestamps())) << decoder.LastError();
    for (int n = 0; n < 30; ++n)
        ASSERT_EQ(DecodeAndReadNumber(), n);
    // Without an index, a seek to the start must still bring back picture 0.
    decoder.Seek(0);
    EXPECT_EQ(DecodeAndReadNumber(), 0);
    decoder.Seek(1000000);
    // A seek to one second may not land on picture 25 in a raw stream, so the test asks only that
    // some picture still decodes.
    const int after = DecodeAndReadNumber();
    EXPECT_GE(after, 0) << "a failed seek must leave a decodable stream";
}
