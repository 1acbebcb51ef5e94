// The export job on real videos, decoded by FFmpeg and written by the program's writers.
// Every picture of a fixture video carries its frame number, so each exported file is
// read back with ImageMagick and checked for the frame it must hold.

#include "export/ExportJob.h"

#include "export/ExportJobTestSupport.h"
#include "export/ExportPipeline.h"
#include "export/writers/WebpReadBack.h"
#include "fixtures/VideoFixtures.h"
#include "video/Timing.h"
#include "video/VideoProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A picture file as ImageMagick reads it, -1 when it cannot be read.
TDibRaster ReadWithImageMagick(const std::string &fileName) {
    const std::string ppm = fileName + ".check.ppm";
    TDibRaster picture;
    if (fixtures::RunProgram({"convert", fileName + "[0]", "-depth", "8", "ppm:" + ppm}) != 0)
        return picture;
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255)
        return picture;
    picture.Allocate(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = picture.Row(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            char rgb[3];
            in.read(rgb, 3);
            row[3 * x] = static_cast<uint8_t>(rgb[2]);
            row[3 * x + 1] = static_cast<uint8_t>(rgb[1]);
            row[3 * x + 2] = static_cast<uint8_t>(rgb[0]);
        }
    }
    fs::remove(ppm);
    return picture;
}

int FrameInFile(const std::string &fileName) {
    const TDibRaster picture = ReadWithImageMagick(fileName);
    return picture.IsEmpty() ? -2 : fixtures::ReadFrameNumber(picture);
}

// Frames of the GIF animation in order, read back by ImageMagick frame by frame after
// undoing the optimisation (-coalesce), so each is the picture a viewer shows.
std::vector<int> FramesInAnimation(const std::string &fileName, const fs::path &scratch) {
    std::vector<int> frames;
    const std::string pattern = (scratch / "frame-%03d.ppm").string();
    if (fixtures::RunProgram({"convert", fileName, "-coalesce", "-depth", "8", pattern}) != 0)
        return frames;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%03d.ppm", i);
        const fs::path path = scratch / name;
        if (!fs::exists(path))
            break;
        frames.push_back(FrameInFile(path.string()));
    }
    return frames;
}

class FixtureExport : public ::testing::Test {
  protected:
    // `workers` 0 is the plain serial path of `--jobs 1`; more spread the pictures over
    // worker threads.
    explicit FixtureExport(int workers = 0)
        : Output(workers, PictureWriterParameters{}, Animation) {}

    void SetUp() override {
        ASSERT_TRUE(Decoder.LoadLibraries(fixtures::LibAVFolder())) << Decoder.LastError();
        Folder = fs::temp_directory_path() /
                 ("stillreel-fixture-job-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        Request.OriginalFolder = false;
        Request.FolderText = Folder.string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }

    // Opens the video as the main window does, sets the work area and seeks to its start
    // as the run button does, then runs the job.
    ExportResult Export(const std::string &video, int64_t startUs, int64_t endUs,
                        double imagesPerSecond, bool seekToStart = true) {
        Request.VideoPath = video;
        Request.ImagesPerSecond = imagesPerSecond;
        EXPECT_TRUE(Decoder.Open(video)) << Decoder.LastError();
        if (!ProbeVideo(Decoder, Grabber, Info, Area, Playback, imagesPerSecond)) {
            // A raw stream gives no duration, which the probe refuses; give it the state
            // a container saying 25 frames per second would have led to.
            EXPECT_LT(Decoder.FileInfo().DurationUs, 0) << "only a raw stream may fail";
            Info.Width = Decoder.VideoInfo().Width;
            Info.Height = Decoder.VideoInfo().Height;
            Info.DurationUs = endUs;
            Info.FramesPerSecond = 25;
            Info.TotalFrames = TotalFramesFor(25, endUs);
            Info.FrameIntervalUs = FrameIntervalFor(endUs, Info.TotalFrames);
            Playback.DecodePositionUs = 0;
            Grabber.ShowNextFrame();
        }
        if (Request.OutputWidth == 0) {
            Request.OutputWidth = Info.Width;
            Request.OutputHeight = Info.Height;
        }
        Area.StartUs = startUs;
        Area.EndUs = endUs;
        if (seekToStart)
            Job.SeekToWorkAreaStart();
        Host.Shown.clear();
        return Job.RunExport(Request, List);
    }

    std::string File(const std::string &name) const { return (Folder / name).string(); }

    // The frames in the first `count` files of a run of `total` pictures.
    std::vector<int> FramesInFiles(const std::string &base, const std::string &key, int count,
                                   int total = 0) {
        std::vector<int> frames;
        for (int i = 0; i < count; ++i) {
            const std::string name =
                File(base + FrameNumberText(i, total ? total : count) + "." + key);
            frames.push_back(fs::exists(name) ? FrameInFile(name) : -1);
        }
        return frames;
    }

    FFmpegDecoder Decoder;
    VideoInfo Info;
    WorkArea Area;
    PlaybackState Playback;
    TestHost Host{fixtures::ReadFrameNumber};
    FrameGrabber Grabber{Decoder, Info, Playback, Host, Host};
    ExportAnimation Animation;
    ExportPipeline Output;
    ExportJob Job{Decoder, Info, Area, Playback, Host, Output};
    ExportRequest Request;
    PictureListFile *List = nullptr; // the run's picture list, when it has one
    fs::path Folder;
};

struct RunCase {
    const char *name;
    int64_t startUs, endUs;
    double ips;
    std::vector<int> frames;
};
// numbered-long.avi: 25 frames per second, 300 frames, a key frame every 25. The first
// picture is the one the run button's seek left on screen: the one after the first frame
// at the start time. Each later one is the first frame at or after its own time, or, at
// 0.3 per second and below, the one a seek to that time leaves.
const RunCase kRuns[] = {
    {"0-10 s at 1 per second", 0, 10000000, 1.0, {1, 25, 50, 75, 100, 125, 150, 175, 200, 225}},
    {"0-10 s at 2 per second", 0, 10000000, 2.0, {1,   13,  25,  38,  50,  63,  75,
                                                  88,  100, 113, 125, 138, 150, 163,
                                                  175, 188, 200, 213, 225, 238}},
    {"1.25 s at 2 per second rounds 2.5 to 2", 0, 1250000, 2.0, {1, 13}},
    {"1.25 s at 3 per second rounds 3.75 to 4", 0, 1250000, 3.0, {1, 9, 17, 25}},
    {"0.3 per second seeks", 0, 10000000, 0.3, {1, 85, 168}},
    {"0.5 per second decodes forward", 0, 10000000, 0.5, {1, 50, 100, 150, 200}},
    {"start off a key frame", 2100000, 4100000, 1.0, {54, 78}},
};

TEST_F(FixtureExport, EveryPictureIsTheFrameOfItsTime) {
    for (const auto &c : kRuns) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        Host.Questions.clear();
        const ExportResult result = Export(fixtures::Mpeg4AviLong(), c.startUs, c.endUs, c.ips);
        const int count = static_cast<int>(c.frames.size());
        EXPECT_EQ(result.FrameCount, count);
        EXPECT_EQ(result.Written, count);
        EXPECT_EQ(result.Failed, 0);
        EXPECT_EQ(FramesInFiles("numbered-long", "jpg", count), c.frames);
        EXPECT_FALSE(fs::exists(File("numbered-long" + FrameNumberText(count, count) + ".jpg")));
        EXPECT_EQ(Host.Questions, (std::vector<std::string>{FinishedText}));
    }
}

TEST_F(FixtureExport, SeekingRatesShowEachReachedPicture) {
    Export(fixtures::Mpeg4AviLong(), 0, 10000000, 0.3);
    // The advance after the last round seeks too.
    EXPECT_EQ(Host.Shown, (std::vector<int>{85, 168, 251}));
    Host.Shown.clear();
    Export(fixtures::Mpeg4AviLong(), 0, 10000000, 0.5);
    EXPECT_TRUE(Host.Shown.empty());
}

TEST_F(FixtureExport, VideoWithoutTimeStampsIsSteppedByTheDecodeClock) {
    // A raw stream has no index to seek by, so the run starts from the first picture the
    // opening put on screen rather than from a seek to the start.
    const ExportResult result = Export(fixtures::NoTimestamps(), 0, 2000000, 1.0, false);
    ASSERT_EQ(result.FrameCount, 2);
    EXPECT_EQ(result.Written, 2) << result.FirstError;
    // The clock counts the picture just decoded as done, so it runs one frame ahead of
    // the time stamps a stamped stream would give (frame 25).
    EXPECT_EQ(FramesInFiles("numbered", "jpg", 2), (std::vector<int>{0, 24}));
}

TEST_F(FixtureExport, DeclinedOverwriteKeepsFileAndNumbering) {
    std::ofstream(File("numbered-long1.bmp")) << "keep me";
    Request.Format = ExportFormat::Bmp;
    Host.OverwriteAnswers = {OverwriteAnswer::No};
    const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 3000000, 1.0);
    EXPECT_EQ(result.Declined, 1);
    EXPECT_EQ(ReadText(File("numbered-long1.bmp")), "keep me");
    EXPECT_EQ(FrameInFile(File("numbered-long0.bmp")), 1);
    EXPECT_EQ(FrameInFile(File("numbered-long2.bmp")), 50);
    EXPECT_EQ(Host.Overwrites,
              (std::vector<std::string>{"numbered-long1.bmp\ralready exist,overwrite currently "
                                        "file?"}));
    EXPECT_EQ(Host.Questions.size(), 1u);
}

// The list is there before the user is asked to go and look, in the rounds' order, with the
// picture kept at its name marked as kept: its time and frame are its round's.
TEST_F(FixtureExport, PictureListListsKeptPicturesBeforeTheQuestion) {
    std::ofstream(File("numbered-long1.bmp")) << "keep me";
    Request.Format = ExportFormat::Bmp;
    Host.OverwriteAnswers = {OverwriteAnswer::No};
    PictureListFile list(File("list.csv"));
    List = &list;
    std::string listAtQuestion;
    Host.OnQuestion = [&] {
        std::ifstream in(File("list.csv"));
        listAtQuestion.assign(std::istreambuf_iterator<char>(in), {});
    };
    const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 3000000, 1.0);

    ASSERT_EQ(result.Pictures.size(), 3u);
    const int frames[] = {1, 25, 50};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(result.Pictures[i].FileName, File("numbered-long" + std::to_string(i) + ".bmp"));
        EXPECT_EQ(result.Pictures[i].FrameNumber, frames[i]);
        EXPECT_EQ(result.Pictures[i].Kept, i == 1);
    }
    EXPECT_EQ(Host.Questions.size(), 1u);
    EXPECT_EQ(listAtQuestion, ManifestText(result.Pictures, ManifestFormat::Csv));
    EXPECT_TRUE(result.PictureListProblem.empty());
}

TEST_F(FixtureExport, ClosingTheQuestionWindowAnswersNo) {
    std::ofstream(File("numbered-long0.png")) << "keep me";
    Request.Format = ExportFormat::Png;
    Host.OverwriteAnswers = {OverwriteAnswer::Closed};
    Export(fixtures::Mpeg4AviLong(), 0, 2000000, 1.0);
    EXPECT_EQ(ReadText(File("numbered-long0.png")), "keep me");
    EXPECT_EQ(FrameInFile(File("numbered-long1.png")), 25);
}

TEST_F(FixtureExport, CancelledOverwriteEndsTheRunKeepingWhatWasWritten) {
    std::ofstream(File("numbered-long1.jpg")) << "keep me";
    Host.OverwriteAnswers = {OverwriteAnswer::Cancel};
    const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 3000000, 1.0);
    EXPECT_EQ(result.Written, 1);
    EXPECT_EQ(FrameInFile(File("numbered-long0.jpg")), 1);
    EXPECT_EQ(ReadText(File("numbered-long1.jpg")), "keep me");
    EXPECT_FALSE(fs::exists(File("numbered-long2.jpg")));
}

TEST_F(FixtureExport, YesToAllCoversTheRestOfTheRunOnly) {
    for (int i = 0; i < 5; ++i)
        std::ofstream(File("numbered-long" + std::to_string(i) + ".jpg")) << "old";
    Host.OverwriteAnswers = {OverwriteAnswer::Yes, OverwriteAnswer::Yes, OverwriteAnswer::YesToAll};
    Export(fixtures::Mpeg4AviLong(), 0, 5000000, 1.0);
    EXPECT_EQ(Host.Overwrites.size(), 3u);
    EXPECT_EQ(FramesInFiles("numbered-long", "jpg", 5), (std::vector<int>{1, 25, 50, 75, 100}));

    Host.Overwrites.clear();
    Host.OverwriteAnswers = {OverwriteAnswer::Cancel};
    Export(fixtures::Mpeg4AviLong(), 0, 5000000, 1.0);
    EXPECT_EQ(Host.Overwrites.size(), 1u) << "a new run asks again";
}

TEST_F(FixtureExport, CloseButtonDuringARunStopsAfterTheCurrentRound) {
    Host.OnPump = [&] {
        if (!Host.Progress.empty() && Host.Progress.back() == 3)
            Job.RequestCancel(); // what the dialog's close button does while running
    };
    const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 10000000, 1.0);
    EXPECT_EQ(result.Outcome, ExportOutcome::Cancelled);
    EXPECT_EQ(FramesInFiles("numbered-long", "jpg", 3, 10), (std::vector<int>{1, 25, 50}));
    EXPECT_FALSE(fs::exists(File("numbered-long03.jpg")));
    EXPECT_TRUE(Host.Questions.empty());
    EXPECT_TRUE(Host.Notices.empty());
}

TEST_F(FixtureExport, UnwritableDestinationIsReportedNotSwallowed) {
    // Permission bits do not stop the superuser; a folder of the process file system
    // refuses new files to everyone.
    std::string destination = File("locked");
    fs::create_directory(destination);
    fs::permissions(destination, fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream(destination + "/probe"))
        destination = "/proc/self";
    Request.FolderText = destination;
    const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 3000000, 1.0);
    fs::permissions(File("locked"), fs::perms::owner_all);
    EXPECT_EQ(result.Written, 0);
    EXPECT_EQ(result.Failed, 3);
    EXPECT_TRUE(Host.Questions.empty());
    ASSERT_EQ(Host.Notices.size(), 1u);
    EXPECT_EQ(Host.Notices[0].rfind("          Error! no picture could be written!\r", 0), 0u)
        << Host.Notices[0];
    EXPECT_NE(Host.Notices[0].find("numbered-long0.jpg"), std::string::npos) << Host.Notices[0];
    EXPECT_FALSE(Host.Busy);
    EXPECT_FALSE(Job.Running());
}

TEST_F(FixtureExport, ResizedAndEffectedPicturesKeepTheirFrames) {
    Request.OutputWidth = 160;
    Request.OutputHeight = 120;
    Request.Effect = EffectKind::Invert;
    Request.Format = ExportFormat::Bmp;
    Export(fixtures::Mpeg4AviLong(), 0, 2000000, 1.0);
    const TDibRaster picture = ReadWithImageMagick(File("numbered-long1.bmp"));
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.Width, 160);
    EXPECT_EQ(picture.Height, 120);
    // Inverted back, the number reads again.
    TDibRaster restored = picture;
    for (auto &byte : restored.Pixels)
        byte = static_cast<uint8_t>(255 - byte);
    EXPECT_EQ(fixtures::ReadFrameNumber(restored), 25);
}

TEST_F(FixtureExport, AnimatedGifEndToEnd) {
    Request.Format = ExportFormat::AnimatedGif;
    Request.OutputWidth = 160;
    Request.OutputHeight = 120;
    Request.Gif.Quality = GifQuality::Windows256;
    Host.AnswerQuestion = true;
    const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 4000000, 1.0);
    EXPECT_TRUE(result.AnimationSaved);
    EXPECT_EQ(Host.Questions, (std::vector<std::string>{FinishedText}));
    EXPECT_EQ(Host.Opened, (std::vector<std::string>{Folder.string() + "/"}));
    const fs::path scratch = Folder / "frames";
    fs::create_directory(scratch);
    EXPECT_EQ(FramesInAnimation(File("numbered-long.gif"), scratch),
              (std::vector<int>{1, 25, 50, 75}));

    // A second run asks once before overwriting, then writes the animation again.
    Host.Questions.clear();
    Host.OverwriteAnswers = {OverwriteAnswer::Yes};
    const ExportResult again = Export(fixtures::Mpeg4AviLong(), 1000000, 3000000, 1.0);
    EXPECT_EQ(Host.Overwrites.size(), 1u);
    EXPECT_TRUE(again.AnimationSaved);
    fs::remove_all(scratch);
    fs::create_directory(scratch);
    EXPECT_EQ(FramesInAnimation(File("numbered-long.gif"), scratch), (std::vector<int>{26, 50}));
}

} // namespace

namespace {

TEST_F(FixtureExport, AnimationThatCannotBeSavedIsReported) {
    struct Case {
        ExportFormat format;
        const char *notice;
    };
    for (const Case &c : {Case{ExportFormat::AnimatedGif,
                               "          Error! the animated GIF could not be saved!\r"},
                          Case{ExportFormat::AnimatedWebp,
                               "          Error! the animated WebP could not be saved!\r"}}) {
        SCOPED_TRACE(c.notice);
        Host.Notices.clear();
        Request.Format = c.format;
        Request.Gif.Quality = GifQuality::Netscape216;
        Request.FolderText = "/proc/self"; // refuses new files, even to the superuser
        const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 2000000, 1.0);
        EXPECT_EQ(result.Written, 2);
        EXPECT_FALSE(result.AnimationSaved);
        EXPECT_TRUE(Host.Questions.empty());
        ASSERT_EQ(Host.Notices.size(), 1u);
        EXPECT_EQ(Host.Notices[0].rfind(c.notice, 0), 0u) << Host.Notices[0];
        EXPECT_FALSE(Host.Busy);
        EXPECT_FALSE(Job.Running());
    }
}

TEST_F(FixtureExport, AnimatedWebpEndToEnd) {
    Request.Format = ExportFormat::AnimatedWebp;
    Request.OutputWidth = 160;
    Request.OutputHeight = 120;
    Request.AniWebp.Encoding.Lossless = true; // so every frame's number reads back exactly
    Request.AniWebp.DelayText = "0.5";
    Host.AnswerQuestion = true;
    const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 4000000, 1.0);
    EXPECT_TRUE(result.AnimationSaved);
    EXPECT_EQ(Host.Questions, (std::vector<std::string>{FinishedText}));
    const std::string file = File("numbered-long.webp");
    const fs::path scratch = Folder / "frames";
    fs::create_directory(scratch);
    EXPECT_EQ(FramesInAnimation(file, scratch), (std::vector<int>{1, 25, 50, 75}));
    const writer_test::WebpAnimationInfo info = writer_test::ReadWebpmuxInfo(file);
    EXPECT_EQ(info.CanvasWidth, 160);
    EXPECT_EQ(info.CanvasHeight, 120);
    EXPECT_EQ(info.LoopCount, 0);
    EXPECT_EQ(info.Durations(), (std::vector<int>{500, 500, 500, 500}));
}

} // namespace

// Exiftool's reading of the named tags of a file, one line each, "-" for a missing one.
std::string TagsOf(const std::string &fileName, const std::string &tags) {
    const std::string out = fileName + ".tags";
    fixtures::RunProgram({"sh", "-c", "exiftool -f -s3 " + tags + " \"$0\"", fileName}, out);
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A video that shows at another shape than its pictures are stored at, turned by its
// display matrix or made of pixels that are not square, is exported at the shape it shows.
TEST_F(FixtureExport, PicturesTakeTheShapeTheVideoShowsAt) {
    struct Case {
        const char *name;
        std::string (*video)();
        const char *baseName;
        double width, height; // 0: the video's own size as shown
        ExportFormat format;
        int shownWidth, shownHeight;
    } cases[] = {
        {"turned, own size", [] { return fixtures::RotatedMp4(90); }, "rotate-90", 0, 0,
         ExportFormat::Png, 180, 320},
        {"turned, resized in the upright proportions", [] { return fixtures::RotatedMp4(90); },
         "rotate-90", 90, 160, ExportFormat::Jpeg, 90, 160},
        {"turned, animated", [] { return fixtures::RotatedMp4(90); }, "rotate-90", 0, 0,
         ExportFormat::AnimatedGif, 180, 320},
        {"wide pixels, own size", fixtures::AnamorphicMpeg2, "anamorphic", 0, 0, ExportFormat::Png,
         1024, 576},
        {"wide pixels, resized", fixtures::AnamorphicMpeg2, "anamorphic", 512, 288,
         ExportFormat::Bmp, 512, 288},
        {"wide pixels, animated", fixtures::AnamorphicMpeg2, "anamorphic", 0, 0,
         ExportFormat::AnimatedGif, 1024, 576},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        Request.OutputWidth = c.width;
        Request.OutputHeight = c.height;
        Request.Format = c.format;
        Request.Gif.Quality = GifQuality::Windows256;
        const ExportResult result = Export(c.video(), 0, 1000000, 2.0);
        EXPECT_EQ(result.Written, 2);
        const std::string key(DescribeFormat(c.format).Key);
        const bool animated = c.format == ExportFormat::AnimatedGif;
        const std::string name =
            std::string(c.baseName) + (animated ? "" : FrameNumberText(0, 2)) + "." + key;
        const TDibRaster first = ReadWithImageMagick(File(name));
        EXPECT_EQ(first.Width, c.shownWidth);
        EXPECT_EQ(first.RowCount, c.shownHeight);
        if (animated)
            EXPECT_EQ(FramesInAnimation(File(name), Folder), (std::vector<int>{1, 13}));
        else
            EXPECT_EQ(FramesInFiles(c.baseName, key, 2), (std::vector<int>{1, 13}));
    }
}

// Pictures of the second part are scaled from their own size to the output size: none is
// cut to the top-left corner of the first size, or left out.
TEST_F(FixtureExport, AResolutionChangeKeepsEveryPictureWhole) {
    const std::vector<int> frames = {1, 7, 13, 19, 25, 32, 38, 44};
    struct Case {
        const char *codec;
        bool grows;
    } cases[] = {
        {"mpeg2video", true}, {"mpeg2video", false}, {"libx264", true}, {"libx264", false}};
    for (const auto &c : cases)
        for (const ExportFormat format :
             {ExportFormat::Png, ExportFormat::AnimatedGif, ExportFormat::AnimatedWebp}) {
            const std::string video = fixtures::ResolutionChange(c.codec, c.grows);
            if (video.empty())
                continue; // no such encoder here
            const std::string base = fs::path(video).stem().string();
            SCOPED_TRACE(base + " to " + std::string(DescribeFormat(format).Key));
            fs::remove_all(Folder);
            fs::create_directories(Folder);
            Request.OutputWidth = Request.OutputHeight = 0;
            Request.Format = format;
            Request.Gif.Quality = GifQuality::Windows256;
            Request.AniWebp.Encoding.Lossless = true;
            const ExportResult result = Export(video, 0, 2000000, 4.0);
            EXPECT_EQ(result.Written, 8) << result.FirstError;
            EXPECT_EQ(result.Failed, 0) << result.FirstError;
            if (format == ExportFormat::Png) {
                EXPECT_EQ(FramesInFiles(base, "png", 8), frames);
                const TDibRaster last = ReadWithImageMagick(File(base + "7.png"));
                EXPECT_EQ(last.Width, 320);
                EXPECT_EQ(last.RowCount, 240);
                continue;
            }
            const fs::path scratch = Folder / "frames";
            fs::create_directory(scratch);
            const std::string file =
                File(base + (format == ExportFormat::AnimatedGif ? ".gif" : ".webp"));
            EXPECT_EQ(FramesInAnimation(file, scratch), frames);
        }
}

TEST_F(FixtureExport, PicturesSayWhereTheyCameFrom) {
    const std::string video = fixtures::TaggedMp4();
    const ExportResult result = Export(video, 0, 1000000, 4.0);
    ASSERT_EQ(result.Written, 4);
    const std::vector<ManifestRow> &rows = result.Pictures;
    ASSERT_EQ(rows.size(), 4u);
    // Frames 1, 7, 13 and 19 of a video with a key frame every 7.
    const bool keyFrames[] = {false, true, false, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ManifestRow &row = rows[static_cast<size_t>(i)];
        EXPECT_EQ(row.FileName, File("tagged" + FrameNumberText(i, 4) + ".jpg"));
        EXPECT_EQ(row.FrameNumber, FrameInFile(row.FileName));
        EXPECT_EQ(row.PictureTimeUs, row.FrameNumber * 40000);
        EXPECT_EQ(row.KeyFrame, keyFrames[i]);
        EXPECT_EQ(row.SourceFile, video);
    }
    // The second picture, frame 7 at 0.28 s, taken 0.28 s after the video was made.
    EXPECT_EQ(TagsOf(rows[1].FileName, "-ImageDescription -DateTimeOriginal -SubSecTimeOriginal "
                                       "-Make"),
              "tagged.mp4, 00:00:00.280, frame 7\n2024:05:06 07:08:09\n280\nBrio\n");
    EXPECT_EQ(TagsOf(rows[1].FileName, "-n -GPSLatitude -GPSLongitude"), "48.8584\n2.2945\n");
}

namespace {

// The same runs with resizing, effects and encoding on three worker threads.
class ParallelFixtureExport : public FixtureExport {
  protected:
    ParallelFixtureExport() : FixtureExport(3) {}
};

TEST_F(ParallelFixtureExport, FilesKeepTheFramesOfTheirTimes) {
    for (const auto &c : {kRuns[1], kRuns[4]}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        const ExportResult result = Export(fixtures::Mpeg4AviLong(), c.startUs, c.endUs, c.ips);
        const int count = static_cast<int>(c.frames.size());
        EXPECT_EQ(result.Written, count);
        EXPECT_EQ(result.Failed, 0);
        EXPECT_EQ(FramesInFiles("numbered-long", "jpg", count), c.frames);
    }
}

TEST_F(ParallelFixtureExport, AWorkerThatFailsIsCountedAndReported) {
    // A folder where the third picture belongs: the question is answered Yes, and the
    // worker that writes it fails.
    fs::create_directory(File("numbered-long2.jpg"));
    const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 5000000, 1.0);
    EXPECT_EQ(result.Outcome, ExportOutcome::Completed);
    EXPECT_EQ(result.Written, 4);
    EXPECT_EQ(result.Failed, 1);
    EXPECT_NE(result.FirstError.find("numbered-long2.jpg"), std::string::npos) << result.FirstError;
    EXPECT_EQ(Host.Questions,
              (std::vector<std::string>{"                 Generation process finish!\r         "
                                        "1 of 5 pictures could not be written.\r         " +
                                        result.FirstError +
                                        "\r         Do you want to open destination folder?"}));
    EXPECT_EQ(FramesInFiles("numbered-long", "jpg", 5), (std::vector<int>{1, 25, -2, 75, 100}));
}

TEST_F(ParallelFixtureExport, CancelInMidRunCountsWhatWasWritten) {
    Host.OnPump = [&] {
        if (!Host.Progress.empty() && Host.Progress.back() == 4)
            Job.RequestCancel();
    };
    const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 10000000, 1.0);
    EXPECT_EQ(result.Outcome, ExportOutcome::Cancelled);
    // The pictures handed over before the cancel are finished, and only they.
    EXPECT_EQ(result.Written, 4);
    EXPECT_EQ(result.Failed, 0);
    EXPECT_EQ(FramesInFiles("numbered-long", "jpg", 4, 10), (std::vector<int>{1, 25, 50, 75}));
    EXPECT_FALSE(fs::exists(File("numbered-long04.jpg")));
    EXPECT_TRUE(Host.Questions.empty());
}

TEST_F(ParallelFixtureExport, AnimationFramesJoinInOrder) {
    for (GifQuality quality : {GifQuality::Windows256, GifQuality::BestQuality}) {
        SCOPED_TRACE(static_cast<int>(quality));
        Request.Format = ExportFormat::AnimatedGif;
        Request.OutputWidth = 160;
        Request.OutputHeight = 120;
        Request.Gif.Quality = quality;
        Host.OverwriteAnswers = {OverwriteAnswer::Yes};
        const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 6000000, 1.0);
        EXPECT_TRUE(result.AnimationSaved);
        EXPECT_EQ(result.Written, 6);
        const fs::path scratch = Folder / "frames";
        fs::remove_all(scratch);
        fs::create_directory(scratch);
        EXPECT_EQ(FramesInAnimation(File("numbered-long.gif"), scratch),
                  (std::vector<int>{1, 25, 50, 75, 100, 125}));
    }
}

TEST_F(ParallelFixtureExport, PictureListKeepsTheRunsOrder) {
    const RunCase &c = kRuns[1];
    const ExportResult result = Export(fixtures::Mpeg4AviLong(), c.startUs, c.endUs, c.ips);
    const int count = static_cast<int>(c.frames.size());
    ASSERT_EQ(result.Pictures.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const ManifestRow &row = result.Pictures[static_cast<size_t>(i)];
        EXPECT_EQ(row.FileName, File("numbered-long" + FrameNumberText(i, count) + ".jpg"));
        EXPECT_EQ(row.FrameNumber, c.frames[static_cast<size_t>(i)]);
        EXPECT_EQ(row.KeyFrame, row.FrameNumber % 25 == 0);
    }
}

} // namespace

namespace {

// The frames the ffmpeg tool decodes from a video, as an independent count of what it holds.
int FramesTheToolDecodes(const std::string &video, const fs::path &scratch) {
    const std::string log = (scratch / "count.txt").string();
    fixtures::RunProgram({"ffprobe", "-v", "quiet", "-count_frames", "-select_streams", "v:0",
                          "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", video},
                         log);
    std::ifstream in(log);
    int frames = -1;
    in >> frames;
    return frames;
}

// Videos that hold fewer pictures than their header claims, exported with no worker and
// with three workers and other decoders searching ahead.
class ShortVideoExport : public FixtureExport, public ::testing::WithParamInterface<int> {
  protected:
    ShortVideoExport() : FixtureExport(GetParam()) {}
    void SetUp() override {
        FixtureExport::SetUp();
        Request.DecodeAhead = GetParam() > 0;
        Request.OtherDecodersAtStart = GetParam() > 0 ? 2 : 0;
        Host.AnswerQuestion = false;
    }
};

TEST_P(ShortVideoExport, StopsAtTheLastPictureAndSaysWhereTheVideoEnds) {
    struct Case {
        const char *name;
        std::string (*video)();
        int64_t startUs, endUs;
        double ips;
        std::vector<int> frames; // in the files, in order
        int64_t videoEndUs;
    };
    const Case cases[] = {
        {"cut download, decoding forward",
         fixtures::CutDownload,
         0,
         12000000,
         1.0,
         {1, 25, 50, 75, 100, 117},
         4680000},
        {"cut download, seeking", fixtures::CutDownload, 0, 12000000, 0.25, {1, 101, 117}, 4680000},
        {"lying header, decoding forward",
         fixtures::LyingDuration,
         0,
         60000000,
         2.0,
         {1, 13, 25, 38, 49},
         1960000},
        {"lying header, seeking", fixtures::LyingDuration, 0, 60000000, 0.25, {1, 49}, 1960000},
        {"lying header, start past the end",
         fixtures::LyingDuration,
         30000000,
         60000000,
         1.0,
         {},
         1960000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        Host.Questions.clear();
        Host.Notices.clear();
        const ExportResult result = Export(c.video(), c.startUs, c.endUs, c.ips);
        const int written = static_cast<int>(c.frames.size());
        EXPECT_EQ(result.Outcome, ExportOutcome::Completed);
        EXPECT_EQ(result.Written, written);
        EXPECT_EQ(result.Failed, 0);
        EXPECT_TRUE(result.EndedEarly);
        EXPECT_EQ(result.VideoEndUs, c.videoEndUs);
        EXPECT_EQ(result.VideoEndUs,
                  (FramesTheToolDecodes(c.video(), Folder) - 1) * Info.FrameIntervalUs)
            << "the last picture the video holds";
        const std::string base = fs::path(c.video()).stem().string();
        EXPECT_EQ(FramesInFiles(base, "jpg", written, result.FrameCount), c.frames);
        EXPECT_FALSE(fs::exists(File(base + FrameNumberText(written, result.FrameCount) + ".jpg")));
        const std::string note = VideoEndedText(c.videoEndUs, written, result.FrameCount);
        if (written > 0) {
            EXPECT_EQ(Host.Questions,
                      (std::vector<std::string>{
                          "                 Generation process finish!\r         " + note +
                          ".\r         Do you want to open destination folder?"}));
        } else {
            EXPECT_EQ(Host.Notices, (std::vector<std::string>{NothingWrittenText(note)}));
        }
    }
}

TEST_P(ShortVideoExport, AnimationsStopAtTheLastPicture) {
    for (ExportFormat format : {ExportFormat::AnimatedGif, ExportFormat::AnimatedWebp}) {
        SCOPED_TRACE(DescribeFormat(format).Key);
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        Request.Format = format;
        Request.Gif.Quality = GifQuality::Windows256;
        Request.AniWebp.Encoding.Lossless = true;
        const ExportResult result = Export(fixtures::LyingDuration(), 0, 60000000, 2.0);
        EXPECT_TRUE(result.AnimationSaved);
        EXPECT_TRUE(result.EndedEarly);
        EXPECT_EQ(result.Written, 5);
        const fs::path scratch = Folder / "frames";
        fs::create_directory(scratch);
        const std::string extension = format == ExportFormat::AnimatedGif ? ".gif" : ".webp";
        EXPECT_EQ(FramesInAnimation(File("lying-duration" + extension), scratch),
                  (std::vector<int>{1, 13, 25, 38, 49}));
    }
}

TEST_P(ShortVideoExport, AWholeVideoOutrunAboveItsFrameRateIsNotCutShort) {
    Host.AnswerQuestion = false;
    const ExportResult result = Export(fixtures::Mpeg4AviLong(), 0, 12000000, 30.0);
    EXPECT_EQ(result.FrameCount, 360);
    EXPECT_EQ(result.Written, 299); // every frame after the first, each once
    EXPECT_FALSE(result.EndedEarly);
    EXPECT_EQ(result.VideoEndUs, 11960000);
    EXPECT_EQ(FramesInFiles("numbered-long", "jpg", 2, 360), (std::vector<int>{1, 2}));
    EXPECT_EQ(FrameInFile(File("numbered-long298.jpg")), 299);
    EXPECT_FALSE(fs::exists(File("numbered-long299.jpg")));
    EXPECT_EQ(Host.Questions, (std::vector<std::string>{FinishedText}));
}

TEST_P(ShortVideoExport, SoundAfterTheLastPictureIsNoCut) {
    Host.AnswerQuestion = false;
    // The file lasts 2.5 s; its pictures end at 1.96 s, where the stream says they do.
    const ExportResult result = Export(fixtures::SoundOutlastsPictures(), 0, 2500000, 10.0);
    EXPECT_EQ(result.FrameCount, 25);
    EXPECT_EQ(result.Written, 21); // the round at 2.0 s takes the last picture, at 1.96 s
    EXPECT_FALSE(result.EndedEarly);
    EXPECT_EQ(result.VideoEndUs, 1960000);
    EXPECT_EQ(FrameInFile(File("sound-outlasts20.jpg")), 49);
    EXPECT_FALSE(fs::exists(File("sound-outlasts21.jpg")));
    EXPECT_EQ(Host.Questions, (std::vector<std::string>{FinishedText}));
}

INSTANTIATE_TEST_SUITE_P(Workers, ShortVideoExport, ::testing::Values(0, 3));

TEST_F(FixtureExport, PictureListMarksAPictureThatRepeatsAnEarlierOne) {
    // Frames 101 to 199 are lost: the seeks for 4.23 s and 7.57 s both land past them.
    const ExportResult result = Export(fixtures::DamagedMiddle(), 900000, 12000000, 0.3);
    ASSERT_EQ(result.Written, 3);
    EXPECT_FALSE(result.EndedEarly);
    EXPECT_EQ(FramesInFiles("damaged-middle", "jpg", 3), (std::vector<int>{24, 201, 201}));
    ASSERT_EQ(result.Pictures.size(), 3u);
    std::vector<bool> repeats;
    for (const ManifestRow &row : result.Pictures)
        repeats.push_back(row.Repeat);
    EXPECT_EQ(repeats, (std::vector<bool>{false, false, true}));
}

} // namespace
