#include "export/ExportJob.h"

#include "export/OutputNaming.h"
#include "export/OverwriteQuestions.h"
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

ExportJob::ExportJob(VideoDecoder &decoder, const VideoInfo &info, WorkArea &area,
                     PlaybackState &playback, ExportHost &host, ExportOutput &output)
    : Decoder(decoder), Info(info), Area(area), Playback(playback), Host(host), Output(output),
      Grabber(decoder, info, playback, host, host), Pacer(host, info),
      Stepper(decoder, info, area, playback, Grabber, Pacer, CancelFlag) {}

namespace {

// The GIF writer reports to the export host's progress bar and cursor.
class GifProgressToHost final : public GifWriterHost {
  public:
    explicit GifProgressToHost(ExportHost &host) : Host(host) {}
    void SetProgressRange(int /*minimum*/, int maximum) override { Host.SetProgressRange(maximum); }
    void SetProgress(int value) override { Host.SetProgress(value); }
    void PumpDelay(int milliseconds) override { Host.PumpDelay(milliseconds); }
    void SetBusyCursor(bool busy) override { Host.SetBusyCursor(busy); }

  private:
    ExportHost &Host;
};

} // namespace

std::string PictureBaseNameOf(const ExportRequest &request) {
    return request.PictureBaseName.empty() ? VideoBaseName(request.VideoPath)
                                           : request.PictureBaseName;
}

ExportTask ExportJob::TakePicture(const ExportRequest &request, bool animated,
                                  const std::string &fileName) {
    LastTaken = TurnedUpright(Stepper.HoldPicture(), Info.Orientation);
    if (!LastTaken)
        throw std::runtime_error("no decoded picture: " + Stepper.PictureError());
    ExportTask task;
    task.Source = LastTaken;
    task.SourceBytes = int64_t{LastTaken->Width()} * LastTaken->Height() * 3;
    // Each picture is resampled from its own size: a stream may change resolution midway,
    // and pixels that are not square are stored narrower or wider than they show.
    if (LastTaken->Width() != request.OutputWidth || LastTaken->Height() != request.OutputHeight) {
        task.Resize = true;
        task.Width = static_cast<int32_t>(RoundHalfEven(request.OutputWidth));
        task.Height = static_cast<int32_t>(RoundHalfEven(request.OutputHeight));
    }
    task.Filter = request.Filter;
    task.Effect = request.Effect;
    task.AnimationFrame = animated;
    task.Provenance =
        ProvenanceFromVideo(Info, request.VideoPath, Stepper.ReachedTime(), Stepper.KeyFrame());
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

void ExportJob::Count(const std::vector<ExportTaskOutcome> &outcomes, ExportResult &result) {
    for (const ExportTaskOutcome &outcome : outcomes) {
        ++Returned;
        if (outcome.Done) {
            ++result.Written;
            DoneTasks[static_cast<size_t>(outcome.Sequence)] = true;
        } else
            CountFailure(result, outcome.Error);
    }
}

void ExportJob::CollectAll(ExportResult &result) {
    const int waitMs = static_cast<int>(std::clamp<int64_t>(Info.FrameIntervalUs / 1000, 1, 100));
    Count(Output.TakeOutcomes(0), result);
    while (Returned < Submitted) {
        Count(Output.TakeOutcomes(waitMs), result);
        if (Returned < Submitted)
            Pump();
    }
}

ExportResult ExportJob::RunExport(const ExportRequest &request, PictureListFile *list) {
    ExportResult result;
    RunningFlag = true;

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
    Rounds.clear();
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
            AnimationSetup setup = AnimationSetupOf(request);
            // The animated GIF sizes its frame store once for the run's count.
            setup.Gif.ExpectedFrames = frameCount;
            Output.BeginAnimation(setup);
        } catch (const std::exception &error) {
            animationError = error.what();
        }
    }

    const std::string folder =
        DestinationFolder(request.OriginalFolder, request.VideoPath, request.FolderText);
    const std::string baseName = PictureBaseNameOf(request);
    OverwriteQuestions overwrites(animated);
    Stepper.Begin(request, frameCount);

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
            const OverwriteQuestions::Decision decision = overwrites.Decide(fileName, Host);
            if (decision.Asked)
                Pump();
            if (decision.Chosen != OverwriteQuestions::Action::Write) {
                ++result.Declined;
                // A kept picture still has its place in the list; an animation declined
                // is not made at all.
                if (!animated) {
                    const PictureProvenance p = ProvenanceFromVideo(
                        Info, request.VideoPath, Stepper.ReachedTime(), Stepper.KeyFrame());
                    Rounds.push_back({{fileName, p.PictureTimeUs, p.FrameNumber, p.KeyFrame,
                                       p.SourcePath, false, true}});
                }
            }
            leaveLoop = decision.Chosen == OverwriteQuestions::Action::Stop;
            if (decision.Chosen == OverwriteQuestions::Action::Write) {
                if (!animationError.empty())
                    throw std::runtime_error(animationError);
                ExportTask task = TakePicture(request, animated, fileName);
                task.Sequence = Submitted;
                task.Existing = decision.Existing;
                animationExisting = decision.Existing;
                const PictureProvenance &p = task.Provenance;
                Rounds.push_back(
                    {{fileName, p.PictureTimeUs, p.FrameNumber, p.KeyFrame, p.SourcePath},
                     Submitted});
                DoneTasks.push_back(false);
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
            const PictureStepper::Advance advance =
                Stepper.AdvanceToNextFrameTime(request, frameIndex + 1);
            // The advance after the last round only leaves the decoder where a run ends.
            const bool roundsLeft = frameIndex + 1 < rounds;
            if (advance == PictureStepper::Advance::VideoEnded && roundsLeft)
                NoteVideoEnd(Stepper.LastPictureUs(), Playback.PositionUs, result);
            // Only the video's end leaves a picture short of the next round's time: it is
            // still that round's, and the last the video holds.
            else if (advance == PictureStepper::Advance::Reached && roundsLeft &&
                     Stepper.ReachedTime() < Playback.PositionUs)
                NoteVideoEnd(Stepper.ReachedTime(), Playback.PositionUs, result);
            if (advance != PictureStepper::Advance::Reached)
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
    Stepper.Finish();
    CollectAll(result);
    if (LastTaken) {
        LastTaken->ToBgr(Frame);
        LastTaken.reset();
    }

    if (CancelFlag) {
        if (animated) {
            Output.DiscardAnimation();
        } else {
            ListPictures(result);
            WritePictureList(list, overwrites, result);
        }
        result.Outcome = ExportOutcome::Cancelled;
        return result;
    }
    Complete(request.Format, animationExisting, list, overwrites, result);
    result.Outcome = ExportOutcome::Completed;
    return result;
}

void ExportJob::ListPictures(ExportResult &result) const {
    // Past a damaged stretch the decoder may give a picture an earlier round already took;
    // the list says so, as the files themselves cannot.
    std::set<int64_t> timesWritten;
    // Every round of an animation names the animation's file, so its frames list under it.
    for (const ListedRound &round : Rounds) {
        if (round.Sequence >= 0 && !DoneTasks[static_cast<size_t>(round.Sequence)])
            continue;
        ManifestRow row = round.Row;
        if (!row.Kept)
            row.Repeat = !timesWritten.insert(row.PictureTimeUs).second;
        result.Pictures.push_back(std::move(row));
    }
}

void ExportJob::WritePictureList(PictureListFile *list, OverwriteQuestions &overwrites,
                                 ExportResult &result) {
    if (!list)
        return;
    list->Append(result.Pictures);
    // A run that wrote nothing, every picture kept or declined, leaves the list as it is:
    // asking about it then would only ask again what was just answered.
    if (result.Written == 0)
        return;
    if (list->Unsettled()) {
        // The question closing hands the host its input back, as after a picture's.
        list->Settle(overwrites, Host);
        Pump();
    }
    list->Write();
    result.PictureListProblem = list->Problem();
}

void ExportJob::NoteVideoEnd(int64_t lastPictureUs, int64_t targetUs, ExportResult &result) const {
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

void ExportJob::Complete(ExportFormat format, ExistingFile animationExisting, PictureListFile *list,
                         OverwriteQuestions &overwrites, ExportResult &result) {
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
    // The list is there before the user is asked to go and look.
    if (!animated || result.AnimationSaved) {
        ListPictures(result);
        WritePictureList(list, overwrites, result);
    }

    const std::string endNote =
        result.EndedEarly ? VideoEndedText(result.VideoEndUs, result.Written, result.FrameCount)
                          : std::string();
    if (wroteFile) {
        CompletionNotes notes;
        notes.Failed = result.Failed;
        notes.Attempted = result.Written + result.Failed;
        notes.FirstError = result.FirstError;
        notes.EndNote = endNote;
        notes.ListProblem = result.PictureListProblem;
        if (Host.AskQuestion(CompletionText(notes)))
            Host.OpenFolder(FolderPart(result.LastFileName));
    } else if (result.Failed > 0 && result.Written == 0) {
        Host.ShowNotice(NothingWrittenText(result.FirstError));
    } else if (!endNote.empty()) {
        Host.ShowNotice(NothingWrittenText(endNote));
    }
    // Every picture kept: no question is asked, so a list that failed says so on its own.
    if (!wroteFile && !result.PictureListProblem.empty())
        Host.ShowNotice(PictureListProblemText(result.PictureListProblem));

    Pump();
    Host.SetBusy(false);
    RunningFlag = false;
}
