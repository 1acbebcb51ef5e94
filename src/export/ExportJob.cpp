#include "export/ExportJob.h"

#include "export/DecodeStretches.h"
#include "export/OutputNaming.h"
#include "export/ProvenanceFromVideo.h"
#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"
#include "imaging/Effects.h"
#include "imaging/ResampleOutput.h"
#include "video/Timing.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <set>
#include <stdexcept>

TExportJob::TExportJob(VideoDecoder &decoder, const VideoInfo &info, WorkArea &area,
                       PlaybackState &playback, TExportHost &host, TExportOutput &output)
    : Decoder(decoder), Info(info), Area(area), Playback(playback), Host(host), Output(output),
      Grabber(decoder, info, playback, host, host) {}

namespace {

// The GIF writer reports to the export host's progress bar and cursor.
class GifProgressToHost final : public GifWriterHost {
  public:
    explicit GifProgressToHost(TExportHost &host) : Host(host) {}
    void SetProgressRange(int /*minimum*/, int maximum) override { Host.SetProgressRange(maximum); }
    void SetProgress(int value) override { Host.SetProgress(value); }
    void PumpDelay(int milliseconds) override { Host.PumpDelay(milliseconds); }
    void SetBusyCursor(bool busy) override { Host.SetBusyCursor(busy); }

  private:
    TExportHost &Host;
};

} // namespace

std::string PictureBaseNameOf(const ExportRequest &request) {
    return request.PictureBaseName.empty() ? VideoBaseName(request.VideoPath)
                                           : request.PictureBaseName;
}

std::string CompletionText(int32_t failed, int32_t attempted, const std::string &endNote) {
    if (failed <= 0 && endNote.empty())
        return FinishedText;
    std::string text = "                 Generation process finish!\r         ";
    if (!endNote.empty())
        text += endNote + ".\r         ";
    if (failed > 0)
        text += std::to_string(failed) + " of " + std::to_string(attempted) +
                (attempted == 1 ? " picture" : " pictures") + " could not be written.\r         ";
    return text + "Do you want to open destination folder?";
}

std::string VideoEndedText(int64_t videoEndUs, int32_t written, int32_t frameCount) {
    return "the video ends at " + ClockText(videoEndUs) +
           ", before the work area's end: " + std::to_string(written) + " of " +
           std::to_string(frameCount) + (frameCount == 1 ? " picture" : " pictures") + " written";
}

std::string NothingWrittenText(const std::string &reason) {
    std::string text = "          Error! no picture could be written!";
    if (!reason.empty())
        text += "\r" + reason;
    return text;
}

std::string TooManyPicturesText(int64_t count) {
    return "          Error! too many pictures!\rThe work area makes " + std::to_string(count) +
           " pictures at this rate; one run makes at most " +
           std::to_string(std::numeric_limits<int32_t>::max()) + ".";
}

std::string AnimationNotSavedText(ExportFormat format, const std::string &reason) {
    std::string text = std::string("          Error! the animated ") + AnimationFileKind(format) +
                       " could not be saved!";
    if (!reason.empty())
        text += "\r" + reason;
    return text;
}

void TExportJob::Pump() {
    Host.ProcessMessages();
    LastPump = std::chrono::steady_clock::now();
}

void TExportJob::PumpIfDue() {
    const auto frameTime = std::chrono::microseconds(std::max<int64_t>(Info.FrameIntervalUs, 1000));
    if (std::chrono::steady_clock::now() - LastPump >= frameTime)
        Pump();
}

ExportTask TExportJob::TakePicture(const ExportRequest &request, bool animated,
                                   const std::string &fileName) {
    const std::shared_ptr<const TDecodedPicture> decoded =
        AheadFound ? AheadFound->Picture : Decoder.HoldPicture();
    LastTaken = TurnedUpright(decoded, Info.Orientation);
    if (!LastTaken)
        throw std::runtime_error("no decoded picture: " +
                                 (AheadFound ? AheadFound->Error : Decoder.LastError()));
    ExportTask task;
    task.Source = LastTaken;
    task.SourceBytes = int64_t{LastTaken->Width()} * LastTaken->Height() * 3;
    // Each picture is resampled from its own size: a stream may change resolution midway,
    // and pixels that are not square are stored narrower or wider than they show.
    if (LastTaken->Width() != request.PicWidth || LastTaken->Height() != request.PicHeight) {
        task.Resize = true;
        task.Width = static_cast<int32_t>(RoundHalfEven(request.PicWidth));
        task.Height = static_cast<int32_t>(RoundHalfEven(request.PicHeight));
    }
    task.Filter = request.Filter;
    task.Effect = request.Effect;
    task.AnimationFrame = animated;
    task.Provenance = ProvenanceFromVideo(Info, request.VideoPath, ReachedTime(),
                                          AheadFound ? AheadFound->KeyFrame : Decoder.KeyFrame());
    if (animated) {
        task.DelayText = AnimationDelayText(request);
    } else {
        task.FileName = fileName;
        task.Setup = request.Serial;
    }
    return task;
}

namespace {

void CountFailure(ExportResult &result, const std::string &reason) {
    if (result.Failed++ == 0)
        result.FirstError = reason;
}

} // namespace

void TExportJob::Count(const std::vector<ExportTaskOutcome> &outcomes, ExportResult &result) {
    for (const ExportTaskOutcome &outcome : outcomes) {
        ++Returned;
        if (outcome.Done) {
            ++result.Written;
            DoneTasks.push_back(outcome.Sequence);
        } else
            CountFailure(result, outcome.Error);
    }
}

void TExportJob::CollectAll(ExportResult &result) {
    const int waitMs = static_cast<int>(std::clamp<int64_t>(Info.FrameIntervalUs / 1000, 1, 100));
    Count(Output.TakeOutcomes(0), result);
    while (Returned < Submitted) {
        Count(Output.TakeOutcomes(waitMs), result);
        if (Returned < Submitted)
            Pump();
    }
}

ExportResult TExportJob::RunExport(const ExportRequest &request) {
    ExportResult result;
    RunningFlag = true;
    bool yesToAll = false;

    if (!request.OriginalFolder) {
        switch (PrepareDestination(request.FolderText, result.DestinationProblem)) {
        case DestinationCheck::NoFolderGiven:
            Host.ShowNotice(SelectFolderText);
            RunningFlag = false;
            return result;
        case DestinationCheck::FolderUnusable:
            Host.ShowNotice(PathDisabledText);
            RunningFlag = false;
            return result;
        case DestinationCheck::Ready:
            break;
        }
    }

    const std::string formatKey(DescribeFormat(request.Format).Key);
    const bool animated = DescribeFormat(request.Format).Animated;
    Submitted = Returned = 0;
    TaskRows.clear();
    DoneTasks.clear();

    RecountWorkArea(Area, request.ImagesPerSecond);
    // Picture numbers, progress and counts are 32-bit; a count beyond them is refused before
    // anything is written rather than wrapped into a wrong one.
    if (Area.ExportCount > std::numeric_limits<int32_t>::max()) {
        Host.ShowNotice(TooManyPicturesText(Area.ExportCount));
        RunningFlag = false;
        return result;
    }
    const auto frameCount = static_cast<int32_t>(Area.ExportCount);
    result.FrameCount = frameCount;

    Playback.PositionUs = Area.StartUs;
    CancelFlag = false;
    Host.SetProgressRange(frameCount);
    Host.SetProgress(0);
    int32_t progress = 0;
    Pump();

    // What the animated file may do to a file at its name: what its rounds were allowed.
    ExistingFile animationExisting = ExistingFile::Keep;
    // An animation that cannot even begin fails every frame, which completion reports.
    std::string animationError;
    if (animated) {
        try {
            Output.BeginAnimation(AnimationSetupOf(request));
        } catch (const std::exception &error) {
            animationError = error.what();
        }
    }

    const std::string folder =
        DestinationFolder(request.OriginalFolder, request.VideoPath, request.FolderText);
    const std::string baseName = PictureBaseNameOf(request);
    AheadFound.reset();
    Ahead = PlanAhead(request, frameCount);

    // A seek to a start past the video's last picture leaves that picture standing, which
    // belongs to no round.
    int32_t rounds = frameCount;
    if (rounds > 0 && Decoder.PictureReady() && Decoder.FrameHasTimeStamp() &&
        Decoder.FrameTime() + Info.FrameIntervalUs <= Area.StartUs) {
        NoteVideoEnd(Decoder.FrameTime(), Area.StartUs, result);
        result.EndedEarly = true; // the work area holds no picture at all
        rounds = 0;
    }

    for (int32_t frameIndex = 0; frameIndex < rounds; ++frameIndex) {
        if (CancelFlag)
            break;
        Host.SetProgress(++progress);
        Pump();

        bool leaveLoop = false;
        try {
            const std::string fileName =
                OutputFileName(folder, baseName, animated, formatKey, frameIndex, frameCount);
            result.LastFileName = fileName;
            bool skipPicture = false;
            // Only a Yes lets a picture replace what stands at its name; a name found free
            // stays protected until the picture takes it.
            ExistingFile existing = yesToAll ? ExistingFile::Replace : ExistingFile::Keep;
            if (!yesToAll && NameIsTaken(fileName)) {
                const OverwriteAnswer answer = Host.AskOverwrite(MakeOverwriteQuestion(fileName));
                Pump();
                switch (answer) {
                case OverwriteAnswer::Cancel:
                    ++result.Declined;
                    leaveLoop = true;
                    break;
                case OverwriteAnswer::No:
                case OverwriteAnswer::Closed:
                    ++result.Declined;
                    leaveLoop = animated;
                    skipPicture = true;
                    break;
                case OverwriteAnswer::YesToAll:
                    yesToAll = true;
                    existing = ExistingFile::Replace;
                    break;
                case OverwriteAnswer::Yes:
                    // Every round of an animated GIF names the same file: one Yes will do.
                    yesToAll = animated;
                    existing = ExistingFile::Replace;
                    break;
                }
            }
            if (!leaveLoop && !skipPicture) {
                if (!animationError.empty())
                    throw std::runtime_error(animationError);
                ExportTask task = TakePicture(request, animated, fileName);
                task.Sequence = Submitted;
                task.Existing = existing;
                animationExisting = existing;
                const PictureProvenance &p = task.Provenance;
                TaskRows.push_back(
                    {fileName, p.PictureTimeUs, p.FrameNumber, p.KeyFrame, p.SourcePath});
                Pump();
                Output.Submit(std::move(task), [this] { Pump(); });
                ++Submitted;
            }
        } catch (const std::exception &error) {
            // One frame's failure must not end the export; it is counted and reported at
            // completion instead.
            CountFailure(result, error.what());
        } catch (...) {
            CountFailure(result, "unknown error");
        }
        Count(Output.TakeOutcomes(0), result);
        if (leaveLoop)
            break;

        // A video that cannot be read on ends the run; what was taken is still completed.
        try {
            const Advance advance = AdvanceToNextFrameTime(request, frameIndex + 1);
            // The advance after the last round only leaves the decoder where a run ends.
            const bool roundsLeft = frameIndex + 1 < rounds;
            if (advance == Advance::VideoEnded && roundsLeft)
                NoteVideoEnd(LastPictureUs, Playback.PositionUs, result);
            // Only the video's end leaves a picture short of the next round's time: it is
            // still that round's, and the last the video holds.
            else if (advance == Advance::Reached && roundsLeft &&
                     ReachedTime() < Playback.PositionUs)
                NoteVideoEnd(ReachedTime(), Playback.PositionUs, result);
            if (advance != Advance::Reached)
                break;
        } catch (const std::exception &error) {
            CountFailure(result, std::string("cannot read on in the video: ") + error.what());
            break;
        } catch (...) {
            CountFailure(result, "cannot read on in the video: unknown error");
            break;
        }
        if (CancelFlag)
            break;
    }
    Ahead.clear();
    if (AheadFound)
        CatchUpWithAheadPicture();
    CollectAll(result);
    if (LastTaken) {
        LastTaken->ToBgr(Frame);
        LastTaken.reset();
    }

    if (CancelFlag) {
        if (animated)
            Output.DiscardAnimation();
        else
            ListWrittenPictures(result);
        result.Outcome = ExportOutcome::Cancelled;
        return result;
    }
    Complete(request.Format, animationExisting, result);
    if (!animated || result.AnimationSaved)
        ListWrittenPictures(result);
    result.Outcome = ExportOutcome::Completed;
    return result;
}

void TExportJob::ListWrittenPictures(ExportResult &result) const {
    std::vector<int64_t> done = DoneTasks;
    std::sort(done.begin(), done.end());
    // Past a damaged stretch the decoder may give a picture an earlier round already took;
    // the list says so, as the files themselves cannot.
    std::set<int64_t> timesWritten;
    // Every round of an animation names the animation's file, so its frames list under it.
    for (const int64_t sequence : done) {
        ManifestRow row = TaskRows[static_cast<size_t>(sequence)];
        row.Repeat = !timesWritten.insert(row.PictureTimeUs).second;
        result.Pictures.push_back(std::move(row));
    }
}

int64_t TExportJob::ReachedTime() const {
    if (AheadFound)
        return AheadFound->TimeUs;
    // Only a picture without a time stamp falls back on the clock of decoded pictures.
    return Decoder.FrameHasTimeStamp() ? Decoder.FrameTime() : Playback.DecodePositionUs;
}

namespace {

// At this rate and below, each round seeks rather than decodes forward.
constexpr double kSeekingRate = 0.3;

// Decoders besides the job's own, each with its own thread; the job's decoder idles while
// the job takes what they found, so two of them keep two processors busy.
constexpr size_t kAheadDecoders = 2;

// Decoded pictures the other decoders may hold for rounds still to come, as bytes of
// planar Y'CbCr: ten 1080p pictures each, a stretch of ten seconds at one a second. A
// stretch of more rounds than they may hold stays the job's.
constexpr int64_t kMostAheadBytes = 64ll << 20;

} // namespace

std::vector<std::unique_ptr<TAheadDecoder>> TExportJob::PlanAhead(const ExportRequest &request,
                                                                  int32_t frameCount) {
    if (!request.DecodeAhead || request.ImagesPerSecond <= kSeekingRate ||
        !Decoder.FrameHasTimeStamp())
        return {};
    const int64_t pictureBytes = std::max<int64_t>(1, int64_t{Info.Width} * Info.Height * 3 / 2);
    const int mostHeld = static_cast<int>(
        std::clamp<int64_t>(kMostAheadBytes / kAheadDecoders / pictureBytes, 2, 64));
    std::vector<std::vector<AheadStretch>> shares = ShareStretches(
        Decoder.KeyFrameTimes(), Area.StartUs, Area.EndUs, ExportStepUs(request.ImagesPerSecond),
        frameCount, {kAheadDecoders, static_cast<size_t>(mostHeld)});
    std::vector<std::unique_ptr<TAheadDecoder>> ahead;
    const DecoderOpener opener = Decoder.AnotherOpener();
    for (std::vector<AheadStretch> &share : shares)
        if (opener && !share.empty())
            ahead.push_back(std::make_unique<TAheadDecoder>(opener, std::move(share), mostHeld));
    return ahead;
}

void TExportJob::CatchUpWithAheadPicture() {
    const int64_t time = AheadFound->TimeUs;
    AheadFound.reset();
    Decoder.SkipPicturesBefore(time);
    while (!Decoder.FrameHasTimeStamp() || Decoder.FrameTime() < time) {
        if (!Decoder.Decode())
            break;
        PumpIfDue();
    }
}

void TExportJob::NoteVideoEnd(int64_t lastPictureUs, int64_t targetUs, ExportResult &result) const {
    result.VideoEndUs = lastPictureUs;
    // Above the video's frame rate the rounds run short of pictures before the work area
    // ends, though the video is whole; only a round past its last picture shows it cut. So
    // does sound that goes on after the last picture: a stream that says how long it lasts
    // is cut only when its pictures end more than a frame short of that.
    const int64_t pastLast = lastPictureUs + Info.FrameIntervalUs;
    result.EndedEarly =
        targetUs >= pastLast &&
        (Info.StreamDurationUs <= 0 || pastLast + Info.FrameIntervalUs <= Info.StreamDurationUs);
}

TExportJob::Advance TExportJob::AdvanceToNextFrameTime(const ExportRequest &request,
                                                       int32_t round) {
    Playback.PositionUs += ExportStepUs(request.ImagesPerSecond);
    const int64_t target = Playback.PositionUs;
    int64_t reached = ReachedTime();
    if (Area.EndUs < reached || Area.EndUs < target)
        return Advance::PastWorkArea;
    const int64_t previous = reached;
    if (request.ImagesPerSecond <= kSeekingRate) {
        // Sparse pictures: a seek beats decoding every frame in between. A seek that cannot
        // get to the time and finds nothing past the last round's picture met the end, which
        // may lie anywhere after that picture.
        Grabber.SeekAndShow(target);
        if (Decoder.PictureReady() && (ReachedTime() >= target || ReachedTime() > previous))
            return Advance::Reached;
        LastPictureUs = DecodeToTheLastPictureFrom(previous);
        return Advance::VideoEnded;
    }
    for (const std::unique_ptr<TAheadDecoder> &ahead : Ahead)
        if (ahead->Covers(round)) {
            if (std::optional<AheadPicture> found = ahead->Take(
                    round, reached, [this] { Pump(); }, CancelFlag)) {
                AheadFound = std::move(found);
                return Advance::Reached;
            }
        }
    // Decoding forward passes over every picture before the target. After a round another
    // decoder took, the search starts past that round's picture, as it would have had this
    // decoder taken it.
    const int64_t searchFrom = AheadFound ? std::max(target, AheadFound->TimeUs + 1) : target;
    Decoder.SkipPicturesBefore(searchFrom);
    LastPictureUs = previous;
    if (!Decoder.Decode())
        return Advance::VideoEnded;
    AheadFound.reset();
    Playback.DecodePositionUs += Info.FrameIntervalUs;
    reached = ReachedTime();
    // A picture found short of the target is still one the video holds, and this round's.
    while (searchFrom > reached && !CancelFlag) {
        if (!Decoder.Decode())
            break;
        PumpIfDue();
        Playback.DecodePositionUs += Info.FrameIntervalUs;
        reached = ReachedTime();
    }
    // Coming from behind another decoder's round, this one may run out before it passes
    // the picture that round took.
    if (reached < searchFrom && reached <= previous && !CancelFlag)
        return Advance::VideoEnded;
    return Advance::Reached;
}

int64_t TExportJob::DecodeToTheLastPictureFrom(int64_t timeUs) {
    Decoder.Seek(timeUs);
    Playback.DecodePositionUs = timeUs;
    int64_t last = timeUs;
    while (!CancelFlag && Decoder.Decode()) {
        Playback.DecodePositionUs += Info.FrameIntervalUs;
        last = std::max(last, ReachedTime());
        PumpIfDue();
    }
    return last;
}

void TExportJob::Complete(ExportFormat format, ExistingFile animationExisting,
                          ExportResult &result) {
    const bool animated = DescribeFormat(format).Animated;
    Host.SetBusy(true);
    bool wroteFile = false;
    if (animated) {
        if (result.Declined == 0 && result.Written > 0) {
            try {
                GifProgressToHost progress(Host);
                Output.FinishAnimation(result.LastFileName, animationExisting, progress);
                result.AnimationSaved = true;
                wroteFile = true;
            } catch (const std::exception &error) {
                Host.ShowNotice(AnimationNotSavedText(format, error.what()));
            }
        } else {
            Output.DiscardAnimation();
        }
    } else {
        wroteFile = result.Written > 0;
    }

    const std::string endNote =
        result.EndedEarly ? VideoEndedText(result.VideoEndUs, result.Written, result.FrameCount)
                          : std::string();
    if (wroteFile) {
        const int32_t attempted = result.Written + result.Failed;
        if (Host.AskQuestion(CompletionText(result.Failed, attempted, endNote)))
            Host.OpenFolder(FolderPart(result.LastFileName));
    } else if (result.Failed > 0 && result.Written == 0) {
        Host.ShowNotice(NothingWrittenText(result.FirstError));
    } else if (!endNote.empty()) {
        Host.ShowNotice(NothingWrittenText(endNote));
    }

    Pump();
    Host.SetBusy(false);
    RunningFlag = false;
}
