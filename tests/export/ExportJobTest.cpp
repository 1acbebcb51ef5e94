/*
 * Tests the export job in three layers: how format list items map to formats and file writers, the
 * texts of the completion, stop and error messages, and whole runs of ExportJob over a scripted
 * decoder. In the fixture, the job, host and recording output are built once per test, and Run
 * makes a fresh decoder, probes it and seeks to the work area start before each export. The job
 * reaches each new decoder through a proxy, so one job serves several runs in a loop. The last
 * test swaps the recording output for an ExportPipeline, with and without worker threads, so real
 * files are written.
 */
#include "export/ExportJob.h"

#include "export/ExportJobTestSupport.h"
#include "export/ExportPipeline.h"
#include "video/ScriptedDecoder.h"
#include "video/VideoProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The export as the dialog runs it, over a scripted decoder: 250 frames of 40 ms.
class ScriptedExport : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name joins the process id and the test name, so tests running side by side
        // get folders of their own; removing it before creating it clears anything left by an
        // earlier run that stopped early.
        Folder = fs::temp_directory_path() /
                 ("stillreel-job-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        // The video path lies inside the test folder, so the default request (OriginalFolder)
        // writes its pictures there, named after the video: clip0.jpg, clip1.jpg and so on.
        Request.VideoPath = (Folder / "clip.avi").string();
    }
    void TearDown() override { fs::remove_all(Folder); }

    // Order matters: the decoder is replaced before the grabber binds to it, and the probe fills
    // Info, Area and Playback before the test's StartUs and EndUs replace the work area bounds.
    // The output size is copied from the video only while it is zero, so a size a test sets, or
    // the one the first Run of a loop sets, is kept.
    ExportResult Run(DecoderScript script = {}) {
        Decoder = std::make_unique<TScriptedDecoder>(script);
        Decoder->Open(Request.VideoPath);
        FrameGrabber grabber(*Decoder, Info, Playback, Host, Host);
        EXPECT_TRUE(ProbeVideo(*Decoder, grabber, Info, Area, Playback, 1.0));
        Area.StartUs = StartUs;
        Area.EndUs = EndUs;
        if (Request.OutputWidth == 0) {
            Request.OutputWidth = Info.Width;
            Request.OutputHeight = Info.Height;
        }
        // Seeking to the start shows its picture first; clearing Shown afterwards leaves only the
        // pictures the export itself puts in the preview.
        grabber.SeekAndShow(Area.StartUs);
        Host.Shown.clear();
        return Job.RunExport(Request);
    }

    std::string File(const std::string &name) const { return (Folder / name).string(); }

    fs::path Folder;
    int64_t StartUs = 0;
    int64_t EndUs = 3000000;
    ExportRequest Request;
    std::unique_ptr<TScriptedDecoder> Decoder;
    VideoInfo Info;
    WorkArea Area;
    PlaybackState Playback;
    // Host and Output are built with ScriptedFrameOf, which lets them report the pictures they
    // receive as the scripted frame numbers the tests compare.
    TestHost Host{ScriptedFrameOf};
    RecordingOutput Output{ScriptedFrameOf};
    // The job needs a decoder at construction; it is rebuilt by Run through this proxy.
    struct DecoderProxy : VideoDecoder {
        std::unique_ptr<TScriptedDecoder> *Target;
        explicit DecoderProxy(std::unique_ptr<TScriptedDecoder> *t) : Target(t) {}
        VideoDecoder &D() const { return **Target; }
        bool LibrariesLoaded() const override { return D().LibrariesLoaded(); }
        bool LoadLibraries(const std::string &f) override { return D().LoadLibraries(f); }
        bool Open(const std::string &f) override { return D().Open(f); }
        void Close() override { D().Close(); }
        FileStreamInfo FileInfo() const override { return D().FileInfo(); }
        VideoStreamInfo VideoInfo() const override { return D().VideoInfo(); }
        bool Seek(int64_t t) override { return D().Seek(t); }
        bool SeekToKeyFrameShownBy(int64_t t) override { return D().SeekToKeyFrameShownBy(t); }
        std::vector<int64_t> KeyFrameTimes() const override { return D().KeyFrameTimes(); }
        DecoderOpener AnotherOpener() const override { return D().AnotherOpener(); }
        std::unique_ptr<VideoDecoder> Sibling() const override { return D().Sibling(); }
        bool Decode() override { return D().Decode(); }
        void SkipPicturesBefore(int64_t t) override { D().SkipPicturesBefore(t); }
        int64_t FrameTime() const override { return D().FrameTime(); }
        bool FrameHasTimeStamp() const override { return D().FrameHasTimeStamp(); }
        bool PictureReady() const override { return D().PictureReady(); }
        bool KeyFrame() const override { return D().KeyFrame(); }
        void SetOutputDepth(int b) override { D().SetOutputDepth(b); }
        int OutputDepth() const override { return D().OutputDepth(); }
        bool CopyPicture(TDibRaster &t) override { return D().CopyPicture(t); }
        std::string LastError() const override { return D().LastError(); }
        int VideoStreamCount() const override { return D().VideoStreamCount(); }
    } Proxy{&Decoder};
    // Members are built in declaration order, so Proxy, Info, Area, Playback, Host and Output all
    // exist before the job takes references to them.
    ExportJob Job{Proxy, Info, Area, Playback, Host, Output};
};

// FormatOfListItem takes an "animated" flag, so the serial flag of each case is negated. The still
// list has nine items, indices 0 to 8, and the animated list has two; index 9, 2 or -1 gives no
// format.
TEST(ExportRequest, FormatKeyAndAnimation) {
    struct Case {
        bool serial;
        int index;
        const char *key; // null: the line is outside the list and names no format
        bool animated;
    } cases[] = {
        {true, 0, "jpg", false},  {true, 1, "bmp", false}, {true, 2, "gif", false},
        {true, 3, "tga", false},  {true, 4, "tif", false}, {true, 5, "pcx", false},
        {true, 6, "png", false},  {true, 7, "ico", false}, {true, 8, "webp", false},
        {true, 9, nullptr},       {true, -1, nullptr},     {false, 0, "gif", true},
        {false, 1, "webp", true}, {false, 2, nullptr},     {false, -1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.serial ? " serial" : " animated"));
        const std::optional<ExportFormat> format = FormatOfListItem(!c.serial, c.index);
        // An assertion rather than an expectation, so a missing format stops the case before the
        // optional is dereferenced.
        ASSERT_EQ(format.has_value(), c.key != nullptr);
        if (!format)
            continue;
        EXPECT_EQ(DescribeFormat(*format).Key, c.key);
        EXPECT_EQ(DescribeFormat(*format).Animated, c.animated);
    }
}

// The still list's order is pinned at the first, eighth and last captions, and the animated list
// holds exactly GIF and WebP in that order.
TEST(ExportFormats, ListsComeFromTheTableInOrder) {
    const std::vector<ExportFormat> serial = FormatList(false);
    ASSERT_EQ(serial.size(), 9u);
    EXPECT_EQ(DescribeFormat(serial.front()).Caption, "JPEG Bitmap (*.jpg)");
    EXPECT_EQ(DescribeFormat(serial[7]).Caption, "Windows Icon (*.ico)");
    EXPECT_EQ(DescribeFormat(serial.back()).Caption, "WebP (*.webp)");
    EXPECT_EQ(FormatList(true),
              (std::vector<ExportFormat>{ExportFormat::AnimatedGif, ExportFormat::AnimatedWebp}));
    EXPECT_EQ(DescribeFormat(ExportFormat::AnimatedWebp).Caption, "Animated WebP");
    // Every item of both lists must map back to its own format through FormatOfListItem, so the
    // list order and the index lookup cannot drift apart.
    for (bool animated : {false, true}) {
        const std::vector<ExportFormat> list = FormatList(animated);
        for (size_t i = 0; i < list.size(); ++i) {
            const ExportFormat format = list[i];
            SCOPED_TRACE(DescribeFormat(format).Caption);
            EXPECT_EQ(FormatOfListItem(animated, static_cast<int>(i)), format);
            // The files' extension picks the format's own writer; an animated format's files
            // would be taken for the still format of the same extension.
            const PictureFormatDescription *writer =
                FormatOfExtension(std::string(".").append(DescribeFormat(format).Key));
            // A writer must exist for each key. Only still formats are checked against the
            // writer's format, because ".gif" and ".webp" belong to the still writers.
            ASSERT_NE(writer, nullptr);
            if (!animated) {
                EXPECT_EQ(writer->Export, format);
            }
        }
    }
}

namespace {

// Builds the notes of a finished run; ListProblem stays empty, so a list failure has to be set up
// by hand, as listFailed is below.
CompletionNotes Failing(int32_t failed, int32_t attempted, std::string firstError = {},
                        std::string endNote = {}) {
    CompletionNotes notes;
    notes.Failed = failed;
    notes.Attempted = attempted;
    notes.FirstError = std::move(firstError);
    notes.EndNote = std::move(endNote);
    return notes;
}

} // namespace

TEST(ExportJobTexts, CompletionSaysHowManyFailedAndWhy) {
    struct Case {
        const char *name;
        CompletionNotes notes;
        std::string text;
    };
    // Each line after the head is indented by the same "\r" and nine spaces, and the open-folder
    // question always comes last.
    const std::string head = "                 Generation process finish!\r         ";
    const std::string ask = "Do you want to open destination folder?";
    CompletionNotes listFailed;
    listFailed.ListProblem = "Cannot write /x/a.csv: Permission denied";
    // With no failures only the head and the question remain. The word "picture" stays singular
    // when one picture was attempted. The first error, or the list problem, goes on a line of its
    // own after the count.
    const Case cases[] = {
        {"all written", Failing(0, 10), head + ask},
        {"some failed", Failing(3, 10),
         head + "3 of 10 pictures could not be written.\r         " + ask},
        {"one of one", Failing(1, 1),
         head + "1 of 1 picture could not be written.\r         " + ask},
        {"the first reason follows",
         Failing(6, 40, "Cannot write /x/a06.jpg: No space left on device"),
         head +
             "6 of 40 pictures could not be written.\r         Cannot write /x/a06.jpg: No "
             "space left on device\r         " +
             ask},
        {"the list that failed", listFailed,
         head +
             "The picture list was not written: Cannot write /x/a.csv: Permission "
             "denied\r         " +
             ask},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompletionText(c.notes), c.text);
    }
    // In the nothing-written notice the reason follows the "\r" without indentation, and no
    // open-folder question is added.
    EXPECT_EQ(NothingWrittenText("cannot create /x/a0.jpg: Permission denied"),
              "          Error! no picture could be written!\r"
              "cannot create /x/a0.jpg: Permission denied");
}

TEST(ExportJobTexts, StoppedRunSaysHowManyAndWhere) {
    const std::string head = "                 Generation process stopped!\r         ";
    // A trailing slash is dropped from the folder ("/out/" becomes "/out"), but the root "/" stays
    // as it is. With nothing written, the open-folder question is left out. A list problem, when
    // given, goes between the count and the question.
    EXPECT_EQ(StoppedText(227, 500, "/out/"), head + "227 of 500 pictures written to /out.\r  "
                                                     "       Do you want to open destination "
                                                     "folder?");
    EXPECT_EQ(StoppedText(1, 1, "/"), head + "1 of 1 picture written to /.\r         Do you want "
                                             "to open destination folder?");
    EXPECT_EQ(StoppedText(0, 500, "/out/"), head + "No picture was written.");
    EXPECT_EQ(StoppedText(3, 9, "/out/", "Cannot write /out/a.csv: No space left on device"),
              head + "3 of 9 pictures written to /out.\r         The picture list was not "
                     "written: Cannot write /out/a.csv: No space left on device\r         Do "
                     "you want to open destination folder?");
    // A stopped animation is never saved, so its text names the format and asks nothing.
    EXPECT_EQ(AnimationStoppedText(ExportFormat::AnimatedGif),
              head + "The animated GIF is not saved.");
}

TEST(ExportJobTexts, CompletionSaysWhereAVideoCutShortEnds) {
    // Times are in microseconds. 7,680,000 µs prints as 00:00:07.680. 3,723,004,000 µs is
    // 3,723.004 s, or 1 h 2 min 3.004 s, so it prints as 01:02:03.004.
    const std::string note = VideoEndedText(7680000, 8, 20);
    EXPECT_EQ(note, "the video ends at 00:00:07.680, before the work area's end: 8 of 20 "
                    "pictures written");
    EXPECT_EQ(VideoEndedText(3723004000, 0, 1), "the video ends at 01:02:03.004, before the "
                                                "work area's end: 0 of 1 picture written");
    // The end note comes before any failure count and gets a closing period; with no failures it
    // is the only line between the head and the question.
    EXPECT_EQ(CompletionText(Failing(0, 8, "", note)),
              "                 Generation process finish!\r         " + note +
                  ".\r         Do you want to open destination folder?");
    EXPECT_EQ(CompletionText(Failing(1, 8, "", note)),
              "                 Generation process finish!\r         " + note +
                  ".\r         1 of 8 pictures could not be written.\r         Do you want to "
                  "open destination folder?");
}

// Both folder errors refuse the run before it starts: no progress range is set (ProgressMaximum
// stays -1), no file is written and the job is not left running.
TEST_F(ScriptedExport, ValidationNotices) {
    struct Case {
        const char *name;
        std::string folderText;
        const char *notice;
    } cases[] = {
        {"empty folder box", "", "          Please select output folder!"},
        {"parent missing", File("missing/out"), "          Error! current path is disabled!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Request.OriginalFolder = false;
        Request.FolderText = c.folderText;
        Host.Notices.clear();
        const ExportResult result = Run();
        EXPECT_EQ(result.Outcome, ExportOutcome::Refused);
        EXPECT_EQ(Host.Notices, (std::vector<std::string>{c.notice}));
        EXPECT_FALSE(Job.Running());
        EXPECT_TRUE(Output.Files.empty());
        EXPECT_EQ(Host.ProgressMaximum, -1);
    }
    // A missing parent is reported and never created, not even in part.
    EXPECT_FALSE(fs::exists(Folder / "missing"));
}

// Three seconds at the default rate give three pictures, so progress goes from 0 to 3. The "out"
// folder does not exist yet; its parent does, so it is made. The files' text holds the recorded
// frame numbers.
TEST_F(ScriptedExport, ToFolderIsCreatedOneLevelAndUsed) {
    Request.OriginalFolder = false;
    Request.FolderText = File("out");
    Request.Format = ExportFormat::Bmp;
    const ExportResult result = Run();
    EXPECT_EQ(result.Outcome, ExportOutcome::Completed);
    EXPECT_EQ(ReadText(File("out/clip0.bmp")), "1");
    EXPECT_EQ(ReadText(File("out/clip2.bmp")), "50");
    EXPECT_EQ(Host.ProgressMaximum, 3);
    EXPECT_EQ(Host.Progress, (std::vector<int32_t>{0, 1, 2, 3}));
    // The host answers No by default, so the finished question is asked once and no folder is
    // opened.
    EXPECT_EQ(Host.Questions, (std::vector<std::string>{FinishedText}));
    EXPECT_TRUE(Host.Opened.empty());
    EXPECT_FALSE(Job.Running());
}

TEST_F(ScriptedExport, YesToTheQuestionOpensTheFolder) {
    Host.AnswerQuestion = true;
    Run();
    // The default request writes next to the video, and the folder is opened with a trailing
    // slash.
    EXPECT_EQ(Host.Opened, (std::vector<std::string>{Folder.string() + "/"}));
}

TEST_F(ScriptedExport, WithoutTimeStampsTheDecodeClockSteps) {
    // An unstamped frame may report either NoFrameTime or zero; both must fall back to the same
    // stepped clock. The stamped runs elsewhere take frames 1, 25 and 50.
    for (int64_t noStamp : {NoFrameTime, int64_t{0}}) {
        SCOPED_TRACE(noStamp);
        DecoderScript script;
        script.TimeStamps = false;
        script.TimeWithoutStamp = noStamp;
        Output.Files.clear();
        const ExportResult result = Run(script);
        EXPECT_EQ(result.Written, 3);
        // The clock counts the picture just decoded as done, so it runs one frame ahead.
        EXPECT_EQ(Output.FileFrames(), (std::vector<int>{1, 24, 49}));
    }
}

// The scripted video is 8 by 4. A request of that size must not resample, whatever filter is
// chosen. 16.5 by 6.4 rounds to 16 by 6, since 16.5 goes to the even 16.
TEST_F(ScriptedExport, ResizesOnlyWhenTheSizeDiffers) {
    struct Case {
        const char *name;
        double width, height;
        ResizeFilter filter;
        bool resampled;
        int32_t outWidth, outHeight;
    } cases[] = {
        {"same size", 8, 4, ResizeFilter::Sharpen, false, 8, 4},
        {"other size, rounded half to even", 16.5, 6.4, ResizeFilter::Smooth, true, 16, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Request.OutputWidth = c.width;
        Request.OutputHeight = c.height;
        Request.Filter = c.filter;
        Request.Effect = EffectKind::Emboss;
        // A fresh output per case keeps the first case's files and resamples out of the second
        // case's counts.
        Output = RecordingOutput{ScriptedFrameOf};
        Run();
        ASSERT_EQ(Output.Files.size(), 3u);
        EXPECT_EQ(Output.Resamples.size(), c.resampled ? 3u : 0u);
        if (c.resampled) {
            EXPECT_EQ(Output.Resamples[0].Filter, c.filter);
        }
        EXPECT_EQ(Output.Files[0].Width, c.outWidth);
        EXPECT_EQ(Output.Files[0].Height, c.outHeight);
        // Pictures are written at 24 bits either way, and the effect is applied to all three
        // pictures, whether resampled or not.
        EXPECT_EQ(Output.Files[0].BitsPerPixel, 24);
        EXPECT_EQ(Output.Effects, (std::vector<std::string>(3, "Emboss")));
    }
}

TEST_F(ScriptedExport, SomeFailedPicturesAreCountedInTheQuestionWithTheFirstReason) {
    // A folder where the second picture belongs cannot be written as a file.
    fs::create_directory(Folder / "clip1.jpg");
    const ExportResult result = Run();
    EXPECT_EQ(result.Written, 2);
    EXPECT_EQ(result.Failed, 1);
    EXPECT_EQ(Output.FileFrames(), (std::vector<int>{1, 50}));
    EXPECT_EQ(Host.Overwrites.size(), 1u);
    // Two pictures were written, so there is no error notice; the one failure and its system
    // reason go into the finished question instead.
    EXPECT_EQ(Host.Questions,
              (std::vector<std::string>{"                 Generation process finish!\r         "
                                        "1 of 3 pictures could not be written.\r         "
                                        "cannot create " +
                                        File("clip1.jpg") +
                                        ": Is a directory\r         "
                                        "Do you want to open destination "
                                        "folder?"}));
    EXPECT_TRUE(Host.Notices.empty());
}

// Only a Yes lets a picture replace what stands at its name; a name found free is kept from
// any file that appears there before the picture is written. A link counts as a file at its
// name, dangling or not.
TEST_F(ScriptedExport, OverwriteAnswersDecideWhatAPictureMayReplace) {
    using E = ExistingFile;
    struct Case {
        const char *name;
        std::vector<OverwriteAnswer> answers;
        std::vector<ExistingFile> expected;
    } cases[] = {
        {"yes covers its own picture", {OverwriteAnswer::Yes}, {E::Keep, E::Replace, E::Keep}},
        {"yes to all covers the rest",
         {OverwriteAnswer::YesToAll},
         {E::Keep, E::Replace, E::Replace}},
        {"no writes nothing there", {OverwriteAnswer::No}, {E::Keep, E::Keep}},
    };
    // Each case empties the folder and puts a dangling link at the second picture's name. Existing
    // records one entry per written picture: Keep where nothing was to be replaced, Replace where
    // an answer allowed it. After No the second picture is not written, which leaves two entries.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &entry : fs::directory_iterator(Folder))
            fs::remove(entry.path());
        fs::create_symlink(Folder / "gone.jpg", Folder / "clip1.jpg");
        Output = RecordingOutput{ScriptedFrameOf};
        Host.Overwrites.clear();
        // The answers are handed to the host in the order the questions will come.
        Host.OverwriteAnswers = {c.answers.begin(), c.answers.end()};
        Run();
        EXPECT_EQ(Host.Overwrites.size(), 1u) << "the dangling link is asked about";
        EXPECT_EQ(Output.Existing, c.expected);
    }
}

TEST_F(ScriptedExport, NoPictureWrittenGivesANotice) {
    // Each of the three names is taken by a directory. Yes to All means only one question, and
    // every write then fails.
    for (int i = 0; i < 3; ++i)
        fs::create_directory(Folder / ("clip" + std::to_string(i) + ".jpg"));
    Host.OverwriteAnswers = {OverwriteAnswer::YesToAll};
    const ExportResult result = Run();
    EXPECT_EQ(result.Written, 0);
    EXPECT_EQ(result.Failed, 3);
    // With nothing written the run ends in a notice instead of a question, and the busy state is
    // cleared.
    EXPECT_TRUE(Host.Questions.empty());
    ASSERT_EQ(Host.Notices.size(), 1u);
    // An rfind starting at position 0 is a prefix test: the notice must begin with the fixed text
    // and the first picture's reason.
    EXPECT_EQ(Host.Notices[0].rfind("          Error! no picture could be written!\rcannot "
                                    "create " +
                                        File("clip0.jpg"),
                                    0),
              0u)
        << Host.Notices[0];
    EXPECT_FALSE(Host.Busy);
    EXPECT_FALSE(Job.Running());
}

TEST_F(ScriptedExport, CancelStopsAfterTheCurrentRound) {
    // OnPump runs while the job lets the host handle events. Cancelling once progress shows 2
    // still finishes that round, so frames 1 and 25 are written.
    Host.OnPump = [&] {
        if (!Host.Progress.empty() && Host.Progress.back() == 2)
            Job.RequestCancel();
    };
    EndUs = 10000000;
    const ExportResult result = Run();
    EXPECT_EQ(result.Outcome, ExportOutcome::Cancelled);
    EXPECT_EQ(Output.FileFrames(), (std::vector<int>{1, 25}));
    EXPECT_TRUE(Host.Questions.empty());
    // ClearRunning must come before the next Run. That run finds the cancel flag cleared and
    // writes all ten pictures of the 10 s area.
    EXPECT_TRUE(Job.Running()) << "stays set until the dialog is shown again";
    Job.ClearRunning();
    Host.OnPump = nullptr;
    Output.Files.clear();
    EXPECT_EQ(Run().Outcome, ExportOutcome::Completed) << "the next run clears the cancel flag";
    EXPECT_EQ(Output.Files.size(), 10u);
}

TEST_F(ScriptedExport, FrameCountZeroWritesNothingAndAsksNothing) {
    // 0.4 s at one picture a second rounds down to no picture, so the run writes nothing and asks
    // or notices nothing. The area still records its length.
    EndUs = 400000;
    const ExportResult result = Run();
    EXPECT_EQ(result.FrameCount, 0);
    EXPECT_TRUE(Output.Files.empty());
    EXPECT_TRUE(Host.Questions.empty());
    EXPECT_TRUE(Host.Notices.empty());
    EXPECT_DOUBLE_EQ(Area.WorkSeconds, 0.4);
    EXPECT_EQ(Area.ExportCount, 0);
}

TEST_F(ScriptedExport, MorePicturesThanOneRunCanNumberAreRefused) {
    // 300,000 seconds at 10,000 a second: three billion, past a 32-bit count.
    Request.ImagesPerSecond = 10000;
    // 3,000,000,000 is above the largest 32-bit signed count, 2,147,483,647, so the run is refused
    // before any progress is set. The area keeps the full 64-bit count for the notice.
    EndUs = 300000LL * 1000000;
    const ExportResult result = Run();
    EXPECT_EQ(result.Outcome, ExportOutcome::Refused);
    EXPECT_EQ(Area.ExportCount, 3000000000LL);
    ASSERT_EQ(Host.Notices, (std::vector<std::string>{TooManyPicturesText(3000000000LL)}));
    EXPECT_NE(Host.Notices[0].find("makes 3000000000 pictures"), std::string::npos);
    EXPECT_TRUE(Output.Files.empty());
    EXPECT_EQ(Host.ProgressMaximum, -1);
    EXPECT_FALSE(Job.Running());
}

// At 0.3 pictures a second a round lasts 3,333,333 µs, far longer than the stretch between key
// frames, so each round seeks. Over 10 s that makes three pictures, frames 1, 85 and 168. The
// preview shows each picture reached after the start, and playback ends three rounds on, at
// 9,999,999 µs.
TEST_F(ScriptedExport, SlowRatesSeekAndThePreviewFollows) {
    Request.ImagesPerSecond = 0.3;
    EndUs = 10000000;
    Run();
    EXPECT_EQ(Output.FileFrames(), (std::vector<int>{1, 85, 168}));
    EXPECT_EQ(Host.Shown, (std::vector<int>{85, 168}));
    EXPECT_EQ(Playback.PositionUs, 3 * 3333333);
}

// One animation is begun, takes the three pictures in order and is saved once. It is named after
// the video with the .gif key, and asks the usual finished question.
TEST_F(ScriptedExport, AnimatedGifIsSavedOnceWithEveryFrame) {
    Request.Format = ExportFormat::AnimatedGif;
    const ExportResult result = Run();
    EXPECT_TRUE(result.AnimationSaved);
    EXPECT_EQ(Output.Begun, 1);
    EXPECT_EQ(Output.AnimationFrames, (std::vector<int>{1, 25, 50}));
    EXPECT_EQ(Output.Saved, (std::vector<std::string>{File("clip.gif")}));
    EXPECT_EQ(Output.AnimationExisting, ExistingFile::Keep) << "the name was free";
    EXPECT_EQ(Host.Questions, (std::vector<std::string>{FinishedText}));
}

// An old clip.gif is put in place for each case. Only Yes saves over it. No, a closed window and
// Cancel all discard the built animation, leave "old" in the file and skip the finished question.
TEST_F(ScriptedExport, AnimatedGifOverwrite) {
    struct Case {
        const char *name;
        OverwriteAnswer answer;
        bool saved;
    } cases[] = {
        {"yes asks once", OverwriteAnswer::Yes, true},
        {"no writes nothing", OverwriteAnswer::No, false},
        {"closing the window writes nothing", OverwriteAnswer::Closed, false},
        {"cancel writes nothing", OverwriteAnswer::Cancel, false},
    };
    Request.Format = ExportFormat::AnimatedGif;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(File("clip.gif")) << "old";
        Output = RecordingOutput{ScriptedFrameOf};
        Host.Overwrites.clear();
        Host.Questions.clear();
        Host.OverwriteAnswers = {c.answer};
        const ExportResult result = Run();
        EXPECT_EQ(Host.Overwrites.size(), 1u);
        EXPECT_EQ(result.AnimationSaved, c.saved);
        EXPECT_EQ(Host.Questions.size(), c.saved ? 1u : 0u);
        EXPECT_EQ(ReadText(File("clip.gif")) == "old", !c.saved);
        EXPECT_EQ(Output.Discarded, c.saved ? 0 : 1);
        if (c.saved) {
            EXPECT_EQ(Output.AnimationExisting, ExistingFile::Replace);
        }
    }
}

} // namespace

namespace {

// A second decoder takes every other stretch between key frames (every 12 frames, 0.48 s)
// and must take the very pictures one decoder alone takes, also where a gap in the
// pictures' times lets the picture of one round lie past the next round's target.
TEST_F(ScriptedExport, ASecondDecoderTakesTheSamePictures) {
    // Missing lists frames the script leaves out, which opens gaps in the picture times; Frames
    // sets the video's length in frames.
    struct Case {
        const char *name;
        double imagesPerSecond;
        int64_t startUs, endUs;
        std::vector<int> missing;
        int frames;
    };
    const Case cases[] = {
        {"1 a second", 1, 0, 9900000, {}, 250},
        {"10 a second", 10, 300000, 3000000, {}, 250},
        // The first round takes frame 14 (0.56 s), past the next stretch's first target.
        {"a gap before a stretch", 10, 400000, 1100000, {10, 11, 12}, 250},
        // The second decoder's last round takes frame 26 (1.04 s), past the next target.
        {"a gap after a stretch", 10, 0, 1200000, {23, 24, 25}, 250},
        {"past the end of the video", 5, 0, 2000000, {}, 40},
    };
    // Each case runs twice with the same script: once with one decoder, then with a shared counter
    // that lets the script count the other decoders it opens. The frames taken must match, and the
    // counter must show that another decoder really took part.
    Request.OtherDecodersAtStart = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Request.ImagesPerSecond = c.imagesPerSecond;
        StartUs = c.startUs;
        EndUs = c.endUs;
        DecoderScript script;
        script.Missing = c.missing;
        script.Frames = c.frames;
        Output.Files.clear();
        Run(script);
        const std::vector<int> alone = Output.FileFrames();
        // The counter is an atomic behind a shared pointer, so every decoder made from this
        // script, on any thread, adds to the same count.
        script.SecondDecoders = std::make_shared<std::atomic<int>>(0);
        Output.Files.clear();
        Run(script);
        EXPECT_EQ(Output.FileFrames(), alone);
        EXPECT_GT(*script.SecondDecoders, 0);
    }
}

// A run cancelled in a stretch another decoder took leaves the job's decoder where one
// decoder alone would stand, for the preview and playback to go on from: at the last
// picture taken, or on the way to the next round's (5 frames a round).
TEST_F(ScriptedExport, ACancelledRunLeavesTheDecoderAtTheLastPictureTaken) {
    // Five pictures a second makes each round 5 frames of 40 ms, and a cancel at progress 10 falls
    // in a stretch another decoder took.
    Request.ImagesPerSecond = 5; // 0.2 s a round; key frames every 0.48 s
    Request.OtherDecodersAtStart = 2;
    EndUs = 5000000;
    Host.OnPump = [&] {
        if (!Host.Progress.empty() && Host.Progress.back() == 10)
            Job.RequestCancel();
    };
    DecoderScript script;
    script.SecondDecoders = std::make_shared<std::atomic<int>>(0);
    EXPECT_EQ(Run(script).Outcome, ExportOutcome::Cancelled);
    ASSERT_FALSE(Output.Files.empty());
    EXPECT_GT(*script.SecondDecoders, 0);
    // After the cancel the job's own decoder stands at the last written frame, or at most one
    // round (5 frames) past it.
    EXPECT_GE(Decoder->CurrentFrame(), Output.Files.back().Frame);
    EXPECT_LE(Decoder->CurrentFrame(), Output.Files.back().Frame + 5);
}

TEST_F(ScriptedExport, EndCheckStopsWhenDecodingRunsPastTheWorkArea) {
    // 50 pictures a second from 25 frames a second: every advance decodes at least one
    // frame, so the decoder passes the end of the work area halfway through the count.
    Request.ImagesPerSecond = 50;
    // 50 pictures a second over 1 s counts 50, but every advance decodes at least one 40 ms frame,
    // so the decoder leaves the area after 26 pictures, frames 1 to 26. Stopping there counts as a
    // normal finish with the plain finished question.
    EndUs = 1000000;
    const ExportResult result = Run();
    EXPECT_EQ(result.FrameCount, 50);
    ASSERT_EQ(result.Written, 26);
    EXPECT_EQ(Output.Files.front().Frame, 1);
    EXPECT_EQ(Output.Files.back().Frame, 26);
    EXPECT_EQ(Host.Questions, (std::vector<std::string>{FinishedText}));
}

} // namespace

namespace {

// A video that cannot be read on in mid-run ends the run: the pictures taken before the
// damage are still finished and counted, the advance that failed is counted with its
// reason, and the completion question says so, on the plain serial path (`--jobs 1`) and
// on worker threads alike, for numbered pictures and for an animation.
TEST(ExportJobReadOn, ADecoderThatFailsInMidRunIsCountedAndReported) {
    // This test builds its own job instead of the fixture, so it can write through an
    // ExportPipeline with a chosen number of workers; 0 runs on the serial path.
    const fs::path folder =
        fs::temp_directory_path() / ("stillreel-read-on-" + std::to_string(::getpid()));
    struct Case {
        const char *name;
        int workers;
        ExportFormat format;
    } cases[] = {
        {"serial BMP", 0, ExportFormat::Bmp},
        {"parallel BMP", 3, ExportFormat::Bmp},
        {"serial animated GIF", 0, ExportFormat::AnimatedGif},
        {"parallel animated GIF", 3, ExportFormat::AnimatedGif},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        DecoderScript script;
        // Frame 60 cannot be read, so the fourth picture, due at frame 75 for 3 s, fails while
        // frames 1, 25 and 50 are taken first.
        script.UnreadableFrame = 60; // between the pictures of frames 50 and 75
        TScriptedDecoder decoder(script);
        decoder.Open("clip.avi");
        VideoInfo info;
        WorkArea area;
        PlaybackState playback;
        TestHost host{ScriptedFrameOf};
        FrameGrabber grabber(decoder, info, playback, host, host);
        ASSERT_TRUE(ProbeVideo(decoder, grabber, info, area, playback, 1.0));
        // Six seconds at the default rate count six pictures; the run ends at the unreadable frame
        // without a cancel.
        area.EndUs = 6000000;
        ExportAnimation animation;
        // The pipeline is given the animation object to build GIF frames in, and writes real
        // files, so written pictures have a nonzero size.
        ExportPipeline output(c.workers, PictureWriterParameters{}, animation);
        ExportJob job(decoder, info, area, playback, host, output);
        ExportRequest request;
        request.VideoPath = (folder / "clip.avi").string();
        request.OutputWidth = info.Width;
        request.OutputHeight = info.Height;
        request.Format = c.format;
        // The job must stand at the work area start before the export, as Run in the fixture
        // arranges with SeekAndShow.
        ASSERT_TRUE(job.SeekToWorkAreaStart());

        const ExportResult result = job.RunExport(request);
        EXPECT_EQ(result.Outcome, ExportOutcome::Completed);
        // Attempted is written plus failed, 3 + 1 = 4, not the six counted, so the question reads
        // "1 of 4". The manifest rows list only the three frames taken.
        EXPECT_EQ(result.FrameCount, 6);
        EXPECT_EQ(result.Written, 3);
        EXPECT_EQ(result.Failed, 1);
        EXPECT_EQ(result.FirstError, "cannot read on in the video: damaged packet at frame 60");
        std::vector<int64_t> frames;
        for (const ManifestRow &row : result.Pictures)
            frames.push_back(row.FrameNumber);
        EXPECT_EQ(frames, (std::vector<int64_t>{1, 25, 50}));
        const bool animated = c.format == ExportFormat::AnimatedGif;
        EXPECT_EQ(result.AnimationSaved, animated);
        const std::vector<std::string> files =
            animated ? std::vector<std::string>{"clip.gif"}
                     : std::vector<std::string>{"clip0.bmp", "clip1.bmp", "clip2.bmp"};
        for (const auto &name : files)
            EXPECT_GT(fs::file_size(folder / name), 0u) << name;
        // No file is left for the advance that failed.
        EXPECT_FALSE(fs::exists(folder / "clip3.bmp"));
        EXPECT_EQ(host.Questions,
                  (std::vector<std::string>{"                 Generation process finish!\r  "
                                            "       1 of 4 pictures could not be written.\r  "
                                            "       cannot read on in the video: damaged "
                                            "packet at frame 60\r  "
                                            "       Do you want to open destination folder?"}));
        EXPECT_TRUE(host.Notices.empty());
        EXPECT_FALSE(job.Running());
    }
    fs::remove_all(folder);
}

} // namespace
