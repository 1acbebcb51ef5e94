/*
 * Runs the command-line tool: RunCli parses the arguments, then prints help or the version, or
 * runs probe, capture or export. Probe and Capture each open one video through a VideoSession that
 * takes a single TerminalHost as both picture sink and message pump. Export first plans a distinct
 * picture base name for each video and an optional picture list, then runs ExportVideo on each
 * video in turn. While that loop runs, signal handlers reach the running ExportRun through the
 * shared InterruptedRun and Interruption atomics. Errors and notices go to stderr, results to
 * stdout, and each command ends in an exit status.
 */
#include "cli/CliCommands.h"

#include "app/VideoSession.h"
#include "cli/CliArguments.h"
#include "cli/HelpText.h"
#include "cli/PictureListPlan.h"
#include "cli/PrintableText.h"
#include "cli/TerminalHost.h"
#include "export/ExportRun.h"
#include "export/JsonText.h"
#include "export/OutputNaming.h"
#include "export/PictureFormat.h"
#include "export/PictureListFile.h"
#include "export/PictureWriter.h"
#include "export/SerialPictureSetup.h"
#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"
#include "imaging/Effects.h"
#include "imaging/ResampleOutput.h"
#include "video/FFmpegDecoder.h"
#include "video/FrameGrabber.h"
#include "video/Timing.h"
#include "video/VideoProbe.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One line; a file name in it cannot break it or reach the terminal as a command.
void PrintError(const std::string &message) {
    std::fprintf(stderr, "stillreel-cli: %s\n", PrintableText(message).c_str());
}

// The program's own message text, whose lines may be several.
void PrintNotice(const std::string &text) {
    std::fprintf(stderr, "stillreel-cli: %s\n", TerminalText(text).c_str());
}

// The session of one video, opened and probed as the main window opens it.
struct OpenedVideo {
    // The session gets a decoder of its own; every caller here passes the same TerminalHost as
    // both sink and pump.
    OpenedVideo(PictureSink &sink, MessagePump &pump)
        : Session(std::make_unique<FFmpegDecoder>(), sink, pump) {}
    VideoSession Session;
    std::string Path; // absolute, as the open dialog gives it
};

// The error_code overload yields an empty path on failure, so the path is then used as given.
// lexically_normal drops "." and ".." parts without touching the disk: "clips/../a.mp4" run from
// /home becomes "/home/a.mp4".
std::string AbsoluteVideoPath(const std::string &path) {
    std::error_code error;
    const std::string absolute = fs::absolute(path, error).lexically_normal().string();
    return absolute.empty() ? path : absolute;
}

// Opens and probes a video; prints why not and returns false when it cannot.
bool OpenAndProbe(OpenedVideo &video, const std::string &path, double imagesPerSecond,
                  FirstPicture first) {
    // These checks use the error_code overloads, so a check that cannot be made reads as false and
    // does not throw. They give a plain message before the decoder ever sees the path.
    std::error_code error;
    if (!fs::exists(path, error)) {
        PrintError(path + ": no such file");
        return false;
    }
    if (fs::is_directory(path, error)) {
        PrintError(path + ": is a folder, not a video");
        return false;
    }
    // The absolute path is stored before Open, so the session, the provenance and the export
    // request all see the same name.
    video.Path = AbsoluteVideoPath(path);
    video.Session.SetImagesPerSecond(imagesPerSecond);
    // The decoding libraries are sought in a LibAV folder beside the executable; when
    // ProgramFolder cannot find the executable this becomes "./LibAV", relative to the current
    // folder.
    const OpenOutcome outcome = video.Session.Open(ProgramFolder() + "/LibAV", video.Path, first);
    // The reason is read whatever the outcome but is used only in the failure messages below.
    const std::string reason = video.Session.LastOpenError();
    if (outcome == OpenOutcome::Opened)
        return true;
    if (outcome == OpenOutcome::LibrariesMissing) {
        PrintError(std::string(LaunchErrorText) + " (" + reason + ")");
        return false;
    }
    // Every outcome other than Opened and LibrariesMissing is reported as an unrecognized video,
    // on two lines: the path with the decoder's reason, then the outcome's own text.
    PrintError(path + ": " + TerminalText(UnrecognizedVideoText) +
               (reason.empty() ? "" : " (" + reason + ")"));
    PrintError(NotAVideoText(outcome));
    return false;
}

// The output size of a size choice, by the session's constrain-proportion rule: a side
// left out follows the other by the video's proportions.
bool ChooseOutputSize(const SizeChoice &size, VideoSession &session) {
    // With Original the session's current output size is kept. Otherwise the proportion constraint
    // is on only when one side is 0, so "640 x 0" lets the height follow the video. When both
    // sides are given the constraint is off and both are set exactly, even against the video's
    // proportions.
    if (!size.Original) {
        session.ApplyConstraint(size.Width == 0 || size.Height == 0);
        if (size.Width != 0)
            session.SetOutputWidth(size.Width);
        if (size.Height != 0)
            session.SetOutputHeight(size.Height);
    }
    const int width = session.OutputWidth(), height = session.OutputHeight();
    // The limits are checked on the size the session ends with, so a derived side is caught too.
    // On a very tall video, a width of 10000 would give a height above the limit.
    if (width < 1 || height < 1 || width > 10000 || height > 10000) {
        PrintError("--size gives " + std::to_string(width) + " x " + std::to_string(height) +
                   " for this video; each side must be from 1 to 10000 pixels");
        return false;
    }
    return true;
}

// An explicit --overwrite wins. Otherwise Ask is used only when both stdin and stderr are
// terminals; in a pipe or under a job runner the policy is Stop.
OverwritePolicy DefaultPolicy(const CliOptions &options) {
    if (options.Overwrite)
        return *options.Overwrite;
    return isatty(STDIN_FILENO) && isatty(STDERR_FILENO) ? OverwritePolicy::Ask
                                                         : OverwritePolicy::Stop;
}

int Probe(const CliOptions &options) {
    TerminalHost quiet(OverwritePolicy::Stop, true);
    OpenedVideo video(quiet, quiet);
    // Probing asks for no first picture, unlike Capture, and uses 1 image per second.
    if (!OpenAndProbe(video, options.VideoPath, 1, FirstPicture::NotNeeded))
        return ExitFailure;
    // A file of sound alone opens, but has no picture to describe.
    if (video.Session.Decoder().VideoStreamCount() == 0) {
        PrintError(options.VideoPath + ": the file has no video stream");
        return ExitFailure;
    }
    const VideoInfo &info = video.Session.Info();
    // Only Path is escaped by JsonString. The other fields are numbers, true/false literals, or
    // the sample aspect's Text placed between quotes as it comes.
    if (options.Json) {
        std::printf("{\"DurationUs\": %lld, \"Width\": %d, \"Height\": %d, \"FramesPerSecond\": "
                    "%lld, \"TotalFrames\": %lld, \"FrameIntervalUs\": %lld, \"Path\": %s, "
                    "\"Rotation\": %d, \"Mirrored\": %s, \"SampleAspect\": \"%s\"}\n",
                    static_cast<long long>(info.DurationUs), info.Width, info.Height,
                    static_cast<long long>(info.FramesPerSecond),
                    static_cast<long long>(info.TotalFrames),
                    static_cast<long long>(info.FrameIntervalUs), JsonString(video.Path).c_str(),
                    info.Orientation.Degrees(), info.Orientation.Mirrored ? "true" : "false",
                    info.SampleAspect.Text().c_str());
    } else {
        // The human-readable facts use the locale's decimal separator and the session's work area.
        const VideoFacts facts =
            DescribeVideo(info, video.Session.Area(), LocaleDecimalSeparator());
        // The window's duration wraps after a day, as on a clock; here every hour counts.
        std::printf("Duration:      %s\n"
                    "Total frames:  %s\n"
                    "Size:          %s\n"
                    "Aspect:        %s\n"
                    "Frame Rate:    %s\n",
                    FullTimeText(info.DurationUs).c_str(), facts.Frames.c_str(), facts.Size.c_str(),
                    facts.Aspect.c_str(), facts.FrameRate.c_str());
        // The rotation line appears only for a video that is not upright.
        if (!info.Orientation.IsUpright())
            std::printf("Rotation:      %d degrees clockwise%s\n", info.Orientation.Degrees(),
                        info.Orientation.Mirrored ? ", mirrored" : "");
    }
    return ExitSuccess;
}

// Every extension a capture writes: those of the capture's save dialog, then those of the
// export formats, each once, in that order.
std::vector<std::string> CaptureExtensions() {
    // Duplicates are found by a linear search, and the first occurrence keeps its place. A key in
    // both lists therefore appears once, at its position among the capture formats.
    std::vector<std::string> known;
    const auto add = [&](std::string_view key) {
        const std::string extension = "." + std::string(key);
        if (std::find(known.begin(), known.end(), extension) == known.end())
            known.push_back(extension);
    };
    for (const PictureFormatDescription *row : CaptureFormats())
        add(row->Key);
    for (const PictureFormatDescription &row : PictureFormats())
        if (row.Export)
            add(row.Key);
    return known;
}

int Capture(const CliOptions &options) {
    // The lower-cased extension is compared with the dotted keys, so "Shot.PNG" matches ".png"
    // when png is a known key.
    const std::string extension = LowerCaseExtension(options.OutputFile);
    const std::vector<std::string> known = CaptureExtensions();
    if (std::find(known.begin(), known.end(), extension) == known.end()) {
        std::string list;
        // The list reads ".a .b or .c": the first entry is bare, the last follows " or ", the rest
        // follow a space. A single entry stands alone.
        for (size_t i = 0; i < known.size(); ++i)
            list += std::string(i == 0                  ? ""
                                : i + 1 == known.size() ? " or "
                                                        : " ") +
                    std::string(known[i]);
        PrintError(options.OutputFile + ": unknown picture format '" + extension + "'; use " +
                   list);
        return ExitFailure;
    }
    TerminalHost host(DefaultPolicy(options), true);
    OpenedVideo video(host, host);
    // FirstPicture::Shown puts a decoded picture in place, so without --at there is a picture to
    // capture.
    if (!OpenAndProbe(video, options.VideoPath, 1, FirstPicture::Shown))
        return ExitFailure;
    VideoSession &session = video.Session;
    if (session.Decoder().VideoStreamCount() == 0) {
        PrintError(options.VideoPath + ": the file has no video stream");
        return ExitFailure;
    }
    if (options.AtUs) {
        // A seek past the end would only show the last picture the search decoded.
        const int64_t duration = session.Info().DurationUs;
        // A time equal to the duration is refused as well, since no picture starts there.
        if (*options.AtUs >= duration) {
            PrintError("--at " + FullTimeText(*options.AtUs) +
                       " is not before the end of the video (" + FullTimeText(duration) + ")");
            return ExitFailure;
        }
        session.SeekAndShow(*options.AtUs);
    }
    // Checked after the optional seek, so it covers both the opening picture and the one sought.
    if (!session.Decoder().PictureReady()) {
        PrintError("***ReadFrame failed: " + session.Decoder().LastError());
        return ExitFailure;
    }
    if (!ChooseOutputSize(options.Size, session))
        return ExitFailure;
    // The provenance is taken from the absolute path while the session still shows the captured
    // picture.
    const PictureProvenance provenance = session.ProvenanceOfPicture(video.Path);
    TDibRaster picture;
    // A false return means the decoder failed; an exception comes from processing the picture and
    // is reported as such.
    try {
        if (!session.TakeCapture(options.Filter, options.Effect, picture)) {
            PrintError("***ReadFrame failed: " + session.Decoder().LastError());
            return ExitFailure;
        }
    } catch (const std::exception &error) {
        PrintError(std::string("cannot process the picture: ") + error.what());
        return ExitFailure;
    }

    // A file that appears at the name after this look is never replaced unasked.
    ExistingFile existing = ExistingFile::Keep;
    // Yes and YesToAll go on and replace the file. No and Closed leave it and still count as
    // success. Any other answer, such as the Stop policy's, is a failure and points to --overwrite
    // all.
    if (NameIsTaken(options.OutputFile)) {
        const OverwriteAnswer answer = host.AskOverwrite(MakeOverwriteQuestion(options.OutputFile));
        if (answer != OverwriteAnswer::Yes && answer != OverwriteAnswer::YesToAll) {
            if (answer == OverwriteAnswer::No || answer == OverwriteAnswer::Closed) {
                PrintError(options.OutputFile + " exists; left as it is");
                return ExitSuccess;
            }
            PrintError(options.OutputFile +
                       " already exists; not overwritten (use --overwrite all to replace it)");
            return ExitFailure;
        }
        existing = ExistingFile::Replace;
    }
    try {
        // Without serial options the default write plan is used; with them, PlanSerialPicture
        // plans from the extension. A false return from WritePicture becomes a WriteError, so
        // every write failure is reported through the one catch.
        SerialPictureWrite write;
        if (options.SerialOptionsGiven)
            write = PlanSerialPicture(LowerCaseExtension(options.OutputFile), options.Serial, {});
        write.File.Provenance = provenance;
        write.File.Existing = existing;
        if (!WritePicture(picture, options.OutputFile, write.Parameters, write.File))
            throw WriteError("no writer for " + options.OutputFile);
    } catch (const std::exception &failure) {
        PrintError(failure.what());
        return ExitFailure;
    }
    if (!options.Quiet)
        std::printf("Captured %d x %d picture to %s\n", picture.Width, picture.Height,
                    PrintableText(options.OutputFile).c_str());
    return ExitSuccess;
}

// The run the signal handler cancels. It is set only while ExportVideo's run is ready or running
// and is null otherwise, and it is atomic so the handler reads a whole pointer.
std::atomic<ExportRun *> InterruptedRun{nullptr};
// The signal that asked the run to stop, or 0.
std::atomic<int> Interruption{0};

// Every signal other than SIGTERM and SIGHUP is named Ctrl-C; SIGINT is the only other signal
// handled here.
const char *SignalName(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "Ctrl-C";
    }
}

// The handler only records the signal and asks the run to cancel; the run then winds down and
// returns by itself. A later signal overwrites the recorded one.
extern "C" void OnInterrupt(int signal) {
    Interruption = signal;
    if (ExportRun *run = InterruptedRun.load())
        run->RequestCancel();
    // A second Ctrl-C ends the program at once. Job runners repeat SIGTERM within a
    // fraction of a second (GNU parallel sends it three times), so it only stops the run:
    // dying then would leave the pictures in progress behind as hidden temporary files.
    if (signal == SIGINT)
        std::signal(SIGINT, SIG_DFL);
}

// The signals that stop an export as Ctrl-C does, each handled for as long as it lives.
// One the program was started with ignored stays ignored: `nohup` ignores SIGHUP so that
// the run outlives its terminal.
class InterruptHandling {
  public:
    // Interruption is reset, so a signal from an earlier export in the same process does not
    // count. std::signal reports the old disposition only by installing the new one, so an ignored
    // signal is put back to SIG_IGN right after.
    InterruptHandling() {
        Interruption = 0;
        for (size_t i = 0; i < kSignals.size(); ++i) {
            Previous[i] = std::signal(kSignals[i], OnInterrupt);
            if (Previous[i] == SIG_IGN)
                std::signal(kSignals[i], SIG_IGN);
        }
    }
    // Each signal gets back the disposition it had before, whether default, ignored or another
    // handler.
    ~InterruptHandling() {
        for (size_t i = 0; i < kSignals.size(); ++i)
            std::signal(kSignals[i], Previous[i]);
    }
    // Copying is deleted, since a copy's destructor would restore the handlers a second time.
    InterruptHandling(const InterruptHandling &) = delete;
    InterruptHandling &operator=(const InterruptHandling &) = delete;

  private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    // Previous[i] belongs to kSignals[i].
    std::array<void (*)(int), 3> Previous{};
};

// Exports one video, its pictures named after `baseName`; the pictures it wrote join the
// picture list, when there is one.
int ExportVideo(const CliOptions &options, const std::string &videoPath,
                const std::string &baseName, PictureListFile *list) {
    TerminalHost host(DefaultPolicy(options), options.Quiet);
    OpenedVideo video(host, host);
    // The job count sets the decoding threads before the video is opened.
    UseExportDecodingThreads(video.Session.Decoder(), options.Jobs);
    // The run seeks to the work-area start before its first picture.
    if (!OpenAndProbe(video, videoPath, options.ImagesPerSecond, FirstPicture::NotNeeded))
        return ExitFailure;
    VideoSession &session = video.Session;
    if (session.Decoder().VideoStreamCount() == 0) {
        PrintError(videoPath + ": the file has no video stream; there is nothing to export");
        return ExitFailure;
    }

    // The work area, by the session's rules.
    const int64_t duration = session.Info().DurationUs;
    // Start defaults to 0 and end to the end of the session's work area after opening. SetWorkArea
    // judges the pair, and each refusal gets its own message.
    const int64_t start = options.StartUs.value_or(0);
    const int64_t end = options.EndUs.value_or(session.Area().EndUs);
    switch (session.SetWorkArea(start, end)) {
    case VideoSession::WorkAreaFit::Fits:
        break;
    case VideoSession::WorkAreaFit::StartPastVideo:
        PrintError("--start " + FullTimeText(start) + " is not before the end of the video (" +
                   FullTimeText(duration) + ")");
        return ExitFailure;
    case VideoSession::WorkAreaFit::EndPastVideo:
        PrintError("--end " + FullTimeText(end) + " lies beyond the end of the video (" +
                   FullTimeText(duration) + ")");
        return ExitFailure;
    case VideoSession::WorkAreaFit::StartNotBeforeEnd:
        PrintError("--start must come before --end");
        return ExitFailure;
    }
    if (!ChooseOutputSize(options.Size, session))
        return ExitFailure;

    ExportRequest request;
    request.VideoPath = video.Path;
    request.ImagesPerSecond = options.ImagesPerSecond;
    request.OutputWidth = session.OutputWidth();
    request.OutputHeight = session.OutputHeight();
    request.Filter = options.Filter;
    request.Effect = options.Effect;
    request.Format = options.Format;
    // OriginalFolder is true when no --to-folder was given; FolderText is then empty.
    request.OriginalFolder = !options.ToFolder;
    request.FolderText = options.ToFolder.value_or("");
    request.Serial = options.Serial;
    request.Gif = options.Gif;
    request.AniWebp = options.AniWebp;
    request.PictureBaseName = baseName;
    // The base name differs from the video's own only when PlanPicturePlaces renamed it to keep it
    // apart from another video's pictures in the same folder.
    if (!options.Quiet && baseName != VideoBaseName(video.Path))
        std::printf("%s: pictures named %s..., as another video of this run has the name %s "
                    "in the same folder\n",
                    PrintableText(videoPath).c_str(), PrintableText(baseName).c_str(),
                    PrintableText(VideoBaseName(video.Path)).c_str());

    host.SetDestination(
        DestinationFolder(request.OriginalFolder, request.VideoPath, request.FolderText));
    ExportRun run(session.Decoder(), session.Info(), session.Area(), session.PlaybackForExport(),
                  host, PictureWriterParameters{}, options.Jobs);
    // The Run button stands the decoder at the work-area start before the dialog opens.
    run.SeekToWorkAreaStart();
    // The run is published to the handler only once it stands at the work-area start. The check
    // that follows catches any signal that came while no run was there to cancel, so nothing is
    // written.
    InterruptedRun = &run;
    // A signal before the job stood ready stops the run before its first picture.
    if (Interruption != 0) {
        InterruptedRun = nullptr;
        PrintError(std::string("interrupted by ") + SignalName(Interruption) + " before " +
                   videoPath);
        return ExitInterrupted;
    }
    const ExportResult result = run.Run(request, list);
    // Cleared as soon as Run returns, so the handler never reaches a run that has ended.
    InterruptedRun = nullptr;
    host.FinishProgress();

    const int32_t failed = result.Failed;
    const int32_t written = result.Written;
    const std::string &firstError = result.FirstError;

    // A refused run wrote nothing; only an unusable destination folder gets a message here.
    if (result.Outcome == ExportOutcome::Refused) {
        // The job's notice said why; the unusable folder's is said here with its reason.
        if (!result.DestinationProblem.empty())
            PrintError(TerminalText(PathDisabledText) + " (" + result.DestinationProblem + ")");
        return ExitFailure;
    }
    const bool animated = DescribeFormat(request.Format).Animated;
    const std::string folder =
        DestinationFolder(request.OriginalFolder, request.VideoPath, request.FolderText);
    // Cancellation is reported before the other checks, with the pictures written so far; an
    // animation is not saved when cancelled.
    if (result.Outcome == ExportOutcome::Cancelled) {
        PrintError(std::string("interrupted by ") + SignalName(Interruption) + "; " +
                   std::to_string(written) + " of " + std::to_string(result.FrameCount) +
                   " pictures written" +
                   (animated ? std::string(" (the animated ") + AnimationFileKind(request.Format) +
                                   " is not saved)"
                             : std::string()));
        return ExitInterrupted;
    }

    int status = ExitSuccess;
    // No picture fits when the work area is shorter than what one image at this rate needs.
    if (result.FrameCount < 1) {
        PrintError("the work area (" + FullTimeText(session.Area().EndUs - session.Area().StartUs) +
                   ") makes no picture at this many images per second");
        return ExitFailure;
    }
    // StoppedAt is set when the Stop policy met an existing file; LastFileName names that file.
    if (!host.StoppedAt().empty()) {
        PrintError(result.LastFileName +
                   " already exists; stopped there (use --overwrite all, skip or ask)");
        status = ExitFailure;
    }
    if (failed > 0) {
        // When nothing was written to a picture series, one notice made from the first error
        // replaces the count.
        if (written == 0 && !animated)
            PrintNotice(NothingWrittenText(firstError));
        else
            PrintError(std::to_string(failed) + " of " + std::to_string(failed + written) +
                       " pictures could not be written: " + firstError);
        status = ExitFailure;
    }
    if (result.EndedEarly) {
        PrintError(VideoEndedText(result.VideoEndUs, written, result.FrameCount));
        status = ExitFailure;
    }
    // An animation that was not saved counts as success only when nothing failed earlier and the
    // user declined to replace an existing file. For example, keeping an existing GIF prints
    // "exists; left as it is" and still succeeds.
    if (animated && !result.AnimationSaved) {
        if (result.Declined > 0 && host.StoppedAt().empty())
            PrintError(result.LastFileName + " exists; left as it is");
        status = status == ExitSuccess && result.Declined > 0 ? ExitSuccess : ExitFailure;
    }
    if (!options.Quiet) {
        if (animated && result.AnimationSaved) {
            std::printf("Saved animated %s %s (%d frames)\n", AnimationFileKind(request.Format),
                        PrintableText(result.LastFileName).c_str(), written);
        } else if (!animated) {
            std::printf("Wrote %d of %d pictures to %s", written, result.FrameCount,
                        folder.empty() ? "the current folder" : PrintableText(folder).c_str());
            // The first name is rebuilt with OutputFileName for index 0 of FrameCount; the last
            // comes from the result.
            if (written > 0)
                std::printf(" (%s ... %s)",
                            PrintableText(FileNamePart(OutputFileName(
                                              folder, baseName, false,
                                              std::string(DescribeFormat(request.Format).Key), 0,
                                              result.FrameCount)))
                                .c_str(),
                            PrintableText(FileNamePart(result.LastFileName)).c_str());
            if (result.Declined > 0)
                std::printf("; %d existing %s left untouched", result.Declined,
                            result.Declined == 1 ? "file" : "files");
            // Rounds above the video's frame rate outrun its pictures without its being cut.
            if (result.VideoEndUs != NoFrameTime && !result.EndedEarly)
                std::printf("; the video has no picture after %s",
                            ClockText(result.VideoEndUs).c_str());
            std::printf("\n");
        }
    }
    return status;
}

// Where each video's pictures go, with a base name of its own in this run.
std::vector<PicturePlace> PlanPicturePlaces(const CliOptions &options, bool animated) {
    // One place per video, in argument order, keyed by its destination folder. DistinctBaseNames
    // returns the names in the same order, so names[i] belongs to places[i].
    std::vector<PicturePlace> places;
    for (const std::string &path : options.VideoPaths) {
        const std::string video = AbsoluteVideoPath(path);
        places.push_back(
            {FolderKey(DestinationFolder(!options.ToFolder, video, options.ToFolder.value_or(""))),
             VideoBaseName(video)});
    }
    const std::vector<std::string> names = DistinctBaseNames(places, animated);
    for (size_t i = 0; i < places.size(); ++i)
        places[i].BaseName = names[i];
    return places;
}

// Each video in turn with the same options; one that fails does not stop the rest.
int Export(const CliOptions &options) {
    const bool animated = DescribeFormat(options.Format).Animated;
    const std::vector<PicturePlace> places = PlanPicturePlaces(options, animated);
    PictureListPlan list;
    // The list is planned before any video is exported, so a refusal stops the command before any
    // picture is written.
    if (options.ManifestPath) {
        TerminalHost host(DefaultPolicy(options), options.Quiet);
        list = PlanPictureList(*options.ManifestPath, options.VideoPaths, places,
                               std::string(DescribeFormat(options.Format).Key), animated, host);
        if (list.Chosen == PictureListPlan::Action::Refuse) {
            PrintError(list.Reason);
            return ExitFailure;
        }
    }

    // A list the user declined to replace is left out of the run.
    std::optional<PictureListFile> listFile;
    // A file object exists only for Write. With LeaveExisting there is none, and the reason is
    // printed after the run.
    if (options.ManifestPath && list.Chosen == PictureListPlan::Action::Write)
        listFile.emplace(*options.ManifestPath, list.Existing);

    // The handlers stay installed for the whole loop and are restored when Export returns.
    InterruptHandling interrupts;
    std::vector<std::string> failed;
    size_t exported = 0;
    std::string interruptedAt;
    bool interrupted = false;
    for (size_t i = 0; i < options.VideoPaths.size() && !interrupted; ++i) {
        const std::string &path = options.VideoPaths[i];
        const int status =
            ExportVideo(options, path, places[i].BaseName, listFile ? &*listFile : nullptr);
        if (status == ExitSuccess)
            ++exported;
        else if (status == ExitInterrupted)
            interruptedAt = path;
        else
            failed.push_back(path);
        // A signal that came before the job could hear it leaves this video exported whole;
        // the videos after it are not begun.
        interrupted = status == ExitInterrupted || Interruption != 0;
    }

    // A list that was asked for but could not be written makes the command fail even when every
    // video exported.
    bool listWritten = true;
    if (list.Chosen == PictureListPlan::Action::LeaveExisting) {
        PrintError(list.Reason);
    } else if (listFile) {
        // Runs that wrote nothing still leave the list they were asked for.
        if (!listFile->Tried())
            listFile->Write();
        if (!listFile->Problem().empty()) {
            PrintError("the picture list was not written: " + listFile->Problem());
            listWritten = false;
        }
    }
    const size_t total = options.VideoPaths.size();
    // The per-video summary goes to stderr and only when there is more than one video.
    if (total > 1) {
        std::string line =
            std::to_string(exported) + " of " + std::to_string(total) + " videos exported";
        if (!failed.empty()) {
            line += "; failed:";
            for (const std::string &path : failed)
                line += " " + path;
        }
        if (!interruptedAt.empty())
            line += "; interrupted at " + interruptedAt;
        PrintError(line);
    }
    // An interruption decides the status before failures do.
    if (interrupted)
        return ExitInterrupted;
    return failed.empty() && listWritten ? ExitSuccess : ExitFailure;
}

} // namespace

// The executable's path is read from Linux's /proc/self/exe. When it cannot be read, "." is
// returned, so the caller looks in the current folder.
std::string ProgramFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return ".";
    return self.parent_path().string();
}

// A usage error exits with ExitUsage and a hint; any std::exception from a command becomes
// ExitFailure. The last return covers a command value the switch does not name.
int RunCli(const std::vector<std::string> &arguments) {
    CliOptions options;
    try {
        options = ParseCliArguments(arguments);
    } catch (const UsageError &error) {
        PrintError(error.what());
        std::fprintf(stderr, "Try 'stillreel-cli --help' for more information.\n");
        return ExitUsage;
    }
    try {
        switch (options.Command) {
        case CliCommandKind::Help:
            std::fputs(HelpText().c_str(), stdout);
            return ExitSuccess;
        case CliCommandKind::Version:
            std::printf("stillreel-cli 1.0.0\n");
            return ExitSuccess;
        case CliCommandKind::Probe:
            return Probe(options);
        case CliCommandKind::Capture:
            return Capture(options);
        case CliCommandKind::Export:
            return Export(options);
        }
    } catch (const std::exception &error) {
        PrintError(error.what());
        return ExitFailure;
    }
    return ExitFailure;
}
