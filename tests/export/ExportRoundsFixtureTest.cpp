// Each export round must take the same picture, to the pixel, whether or not the decoder
// leaves the pictures the round passes over undecoded or jumps over them to a key frame. Every case exports twice: through
// the decoder as it is, and through one that is never told the next target and so decodes
// every picture.

#include "export/ExportJob.h"

#include "export/ExportJobTestSupport.h"
#include "fixtures/VideoFixtures.h"
#include "video/Timing.h"
#include "video/VideoProbe.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Passes every call to a real decoder and counts the pictures it gives out; with
// `passTargets` false it keeps the targets to itself, so every picture is decoded, and
// gives no second decoder, so one decoder takes every round.
class CountingDecoder final : public VideoDecoder {
  public:
    CountingDecoder(VideoDecoder &decoder, bool passTargets,
                    std::shared_ptr<std::atomic<int>> othersDecoded)
        : D(decoder), PassTargets(passTargets), OthersDecoded(std::move(othersDecoded)) {}

    bool LibrariesLoaded() const override { return D.LibrariesLoaded(); }
    bool LoadLibraries(const std::string &f) override { return D.LoadLibraries(f); }
    bool Open(const std::string &f) override { return D.Open(f); }
    void Close() override { D.Close(); }
    FileStreamInfo FileInfo() const override { return D.FileInfo(); }
    VideoStreamInfo VideoInfo() const override { return D.VideoInfo(); }
    bool Seek(int64_t t) override { return D.Seek(t); }
    bool SeekToKeyFrameShownBy(int64_t t) override { return D.SeekToKeyFrameShownBy(t); }
    std::vector<int64_t> KeyFrameTimes() const override {
        return PassTargets ? D.KeyFrameTimes() : std::vector<int64_t>{};
    }
    // The other decoders count what they decode into OthersDecoded.
    DecoderOpener AnotherOpener() const override {
        DecoderOpener real = PassTargets ? D.AnotherOpener() : DecoderOpener{};
        if (!real)
            return {};
        return [real, counter = OthersDecoded]() -> std::unique_ptr<VideoDecoder> {
            std::unique_ptr<VideoDecoder> opened = real();
            if (!opened)
                return nullptr;
            auto counted = std::make_unique<CountingDecoder>(*opened, true, nullptr);
            counted->Owned = std::move(opened);
            counted->Counter = counter;
            return counted;
        };
    }
    std::unique_ptr<VideoDecoder> Sibling() const override { return D.Sibling(); }
    bool Decode() override {
        const bool decoded = D.Decode();
        Pictures += decoded ? 1 : 0;
        if (decoded && Counter)
            ++*Counter;
        return decoded;
    }
    void SkipPicturesBefore(int64_t t) override {
        if (PassTargets)
            D.SkipPicturesBefore(t);
    }
    int64_t FrameTime() const override { return D.FrameTime(); }
    bool FrameHasTimeStamp() const override { return D.FrameHasTimeStamp(); }
    bool PictureReady() const override { return D.PictureReady(); }
    bool KeyFrame() const override { return D.KeyFrame(); }
    void SetOutputDepth(int b) override { D.SetOutputDepth(b); }
    int OutputDepth() const override { return D.OutputDepth(); }
    bool CopyPicture(TDibRaster &t) override { return D.CopyPicture(t); }
    std::string LastError() const override { return D.LastError(); }
    int VideoStreamCount() const override { return D.VideoStreamCount(); }

    std::shared_ptr<const DecodedPicture> HoldPicture() override { return D.HoldPicture(); }

    int Pictures = 0;

  private:
    VideoDecoder &D;
    const bool PassTargets;
    std::shared_ptr<std::atomic<int>> OthersDecoded;
    std::unique_ptr<VideoDecoder> Owned;       // of a second decoder
    std::shared_ptr<std::atomic<int>> Counter;   // of a second decoder
};

// FNV-1a over the picture's bytes: equal pictures, and in practice only they, agree.
uint64_t Digest(const TDibRaster &picture) {
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t byte : picture.Pixels)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// Keeps every written picture in memory, as written, or only its frame number and digest
// where the pictures would be too many to hold.
struct KeptPictures : ExportOutput {
    explicit KeptPictures(bool keepPixels) : KeepPixels(keepPixels) {}
    void BeginAnimation(const AnimationSetup &) override {}
    void Submit(ExportTask task, const std::function<void()> &) override {
        Outcomes.push_back({task.Sequence, true, {}});
        task.Source->ToBgr(task.Picture);
        Frames.push_back(fixtures::ReadFrameNumber(task.Picture));
        Digests.push_back(Digest(task.Picture));
        if (KeepPixels)
            Pictures.push_back(std::move(task.Picture));
    }
    std::vector<ExportTaskOutcome> TakeOutcomes(int) override {
        return std::exchange(Outcomes, {});
    }
    void FinishAnimation(const std::string &, ExistingFile, GifWriterHost &) override {}
    void DiscardAnimation() override {}
    const bool KeepPixels;
    std::vector<TDibRaster> Pictures;
    std::vector<int> Frames;
    std::vector<uint64_t> Digests;
    std::vector<ExportTaskOutcome> Outcomes;
};

struct ExportedRun {
    std::vector<TDibRaster> Pictures; // only when kept
    std::vector<int> Frames;
    std::vector<uint64_t> Digests;
    int Decoded = 0;
    int DecodedByAnother = 0; // pictures a second decoder gave out
};

// Opens the video as the main window does, seeks to the work-area start as the run
// button does, and runs the export.
ExportedRun Export(const std::string &video, int64_t startUs, int64_t endUs, double imagesPerSecond,
                   bool passTargets, bool keepPixels = true) {
    FFmpegDecoder real;
    EXPECT_TRUE(real.LoadLibraries(fixtures::LibAVFolder())) << real.LastError();
    auto othersDecoded = std::make_shared<std::atomic<int>>(0);
    CountingDecoder decoder(real, passTargets, othersDecoded);
    EXPECT_TRUE(decoder.Open(video)) << decoder.LastError();
    VideoInfo info;
    WorkArea area;
    PlaybackState playback;
    TestHost host{fixtures::ReadFrameNumber};
    FrameGrabber grabber(decoder, info, playback, host, host);
    if (!ProbeVideo(decoder, grabber, info, area, playback, imagesPerSecond)) {
        // A raw stream gives no duration, which the probe refuses; give it the state a
        // container saying 25 frames per second would have led to.
        info.Width = decoder.VideoInfo().Width;
        info.Height = decoder.VideoInfo().Height;
        info.DurationUs = endUs;
        info.FramesPerSecond = 25;
        info.TotalFrames = TotalFramesFor(25, endUs);
        info.FrameIntervalUs = FrameIntervalFor(endUs, info.TotalFrames);
        grabber.ShowNextFrame();
    }
    area.StartUs = startUs;
    area.EndUs = endUs;
    KeptPictures output(keepPixels);
    ExportJob job(decoder, info, area, playback, host, output);
    job.SeekToWorkAreaStart();

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "stillreel-export-rounds";
    std::filesystem::create_directories(folder);
    ExportRequest request;
    request.VideoPath = video;
    request.OriginalFolder = false;
    request.FolderText = folder.string();
    request.ImagesPerSecond = imagesPerSecond;
    request.OutputWidth = info.Width;
    request.OutputHeight = info.Height;
    request.Format = ExportFormat::Bmp; // nothing is written: the output keeps the pictures
    // Other decoders on the first stretches they may take from the start, whatever the run
    // then measures.
    request.OtherDecodersAtStart = passTargets ? 2 : 0;
    job.RunExport(request);

    ExportedRun run;
    run.Pictures = std::move(output.Pictures);
    run.Frames = std::move(output.Frames);
    run.Digests = std::move(output.Digests);
    run.Decoded = decoder.Pictures;
    run.DecodedByAnother = *othersDecoded;
    return run;
}

TEST(ExportRounds, SkippingPicturesChangesNoRound) {
    const std::string bFrames = fixtures::H264BFrames();
    const std::string layers = fixtures::Vp8Layers();
    if (bFrames.empty() || layers.empty())
        GTEST_SKIP() << "needs the libx264 and libvpx encoders";
    // Demuxed by time stamp alone, from stamps that start well after 0.
    using fixtures::StreamCodec, fixtures::StreamContainer;
    const std::string transport =
        fixtures::MuxedStream({"", StreamContainer::Transport, StreamCodec::H264, true});
    const std::string program =
        fixtures::MuxedStream({"", StreamContainer::ProgramStream, StreamCodec::Mpeg2, true});
    struct Case {
        const char *name;
        std::string video;
        int64_t startUs, endUs;
        double imagesPerSecond;
        bool fewer; // whether pictures are left undecoded
        // Whether a second decoder takes a stretch: the rounds span three key frames or more.
        bool ahead = false;
    };
    const Case cases[] = {
        {"B-frames at 1 a second", bFrames, 300000, 5000000, 1.0, true, true},
        {"B-frames at 2.5 a second", bFrames, 1100000, 4300000, 2.5, true},
        {"B-frames at 2.5 a second, to the end", bFrames, 1100000, 5000000, 2.5, true, true},
        {"B-frames at 25 a second, to the end", bFrames, 4000000, 5000000, 25.0, false},
        {"B-frames sought at 0.3 a second", bFrames, 0, 5000000, 0.3, true},
        {"open groups at 1 a second", fixtures::H264OpenGop(), 500000, 5000000, 1.0, true},
        {"open groups at 1 a second, targets on key frames", fixtures::H264OpenGop(), 0, 5000000,
         1.0, true, true},
        {"variable rate at 3 a second", fixtures::H264VariableRate(), 0, 4900000, 3.0, true},
        {"every other frame unreferenced, past the end", layers, 240000, 2400000, 6.25, true},
        {"no time stamps", fixtures::NoTimestamps(), 0, 2000000, 2.0, false},
        // A transport stream has no index of key frames to plan stretches by.
        {"transport stream with B-frames at 1 a second", transport, 0, 3960000, 1.0, true},
        {"program stream, open groups at 2.5 a second", program, 300000, 3900000, 2.5, true,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ExportedRun everything =
            Export(c.video, c.startUs, c.endUs, c.imagesPerSecond, false);
        const ExportedRun skipping = Export(c.video, c.startUs, c.endUs, c.imagesPerSecond, true);
        ASSERT_FALSE(everything.Frames.empty());
        EXPECT_EQ(skipping.Frames, everything.Frames);
        ASSERT_EQ(skipping.Pictures.size(), everything.Pictures.size());
        for (size_t i = 0; i < everything.Pictures.size(); ++i)
            EXPECT_TRUE(skipping.Pictures[i].Pixels == everything.Pictures[i].Pixels)
                << "round " << i;
        if (c.fewer) {
            EXPECT_LT(skipping.Decoded, everything.Decoded);
        } else {
            EXPECT_EQ(skipping.Decoded, everything.Decoded);
        }
        EXPECT_EQ(skipping.DecodedByAnother > 0, c.ahead);
        EXPECT_EQ(everything.DecodedByAnother, 0);
    }
}

// 1080p, a key frame every 11 pictures: big pictures, each stretch between key frames
// held whole by the decoder that found it.
std::string FullHdShortGroups() {
    return fixtures::WriteVideo({.fileName = "numbered-1080p-groups-of-11.avi",
                                 .width = 1920,
                                 .height = 1080,
                                 .frames = 55,
                                 .extraArguments = {"-q:v", "5", "-g", "11"}});
}

// Dense rates: whatever the spacing of the key frames, and whether the stretches between
// them go to other decoders or stay with the job's, every round takes the picture one
// decoder alone takes.
TEST(ExportRounds, DenseRatesTakeTheSameRoundsWhoeverDecodes) {
    enum class Ahead { No, Yes, Either };
    struct Case {
        const char *name;
        std::string video;
        int64_t startUs, endUs;
        double imagesPerSecond;
        Ahead ahead;
    };
    const Case cases[] = {
        {"key frame every second, 10 a second", fixtures::Mpeg4AviLong(), 300000, 11000000, 10.0,
         Ahead::Yes},
        {"key frame every 2 s, every picture", fixtures::Mpeg4AviSparseKeys(), 0, 5000000, 25.0,
         Ahead::Yes},
        {"B-frames, key frame every 2 s, 10 a second", fixtures::H264BFrames(), 0, 5000000, 10.0,
         Ahead::Yes},
        {"within one group of pictures", fixtures::Mpeg4AviSparseKeys(), 500000, 1900000, 25.0,
         Ahead::No},
        {"portrait, stored turned", fixtures::RotatedMp4(90), 0, 1000000, 25.0, Ahead::Yes},
        {"1080p pictures, every one", FullHdShortGroups(), 0, 2200000, 25.0, Ahead::Yes},
        {"lost pictures in the middle", fixtures::DamagedMiddle(), 0, 12000000, 10.0,
         Ahead::Either},
        {"download cut short", fixtures::CutDownload(), 0, 12000000, 10.0, Ahead::Either},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.video.empty()) // no H.264 encoder
            continue;
        const ExportedRun alone =
            Export(c.video, c.startUs, c.endUs, c.imagesPerSecond, false, false);
        const ExportedRun shared =
            Export(c.video, c.startUs, c.endUs, c.imagesPerSecond, true, false);
        ASSERT_FALSE(alone.Frames.empty());
        EXPECT_EQ(shared.Frames, alone.Frames);
        EXPECT_EQ(shared.Digests, alone.Digests);
        if (c.ahead != Ahead::Either) {
            EXPECT_EQ(shared.DecodedByAnother > 0, c.ahead == Ahead::Yes);
        }
    }
}

} // namespace
