#pragma once

#include "export/ExportHost.h"
#include "export/ExportMessages.h"
#include "export/ExportOutput.h"
#include "export/ExportRequest.h"
#include "export/OverwriteQuestions.h"
#include "export/PictureListFile.h"
#include "export/PictureManifest.h"
#include "export/PictureStepper.h"
#include "export/PumpPacer.h"
#include "imaging/DibRaster.h"
#include "video/FFmpegDecoder.h"
#include "video/FrameGrabber.h"
#include "video/VideoState.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class ExportOutcome {
    Refused,   // a validation notice stopped the run before its loop
    Cancelled, // the cancel flag ended the loop; nothing was completed
    Completed, // the loop ended and completion ran
};

// How a run went, for hosts that report it themselves (the command line).
struct ExportResult {
    ExportOutcome Outcome = ExportOutcome::Refused;
    int32_t FrameCount = 0;
    int32_t Written = 0; // files written, or frames added to the animated file
    // Frames whose picture could not be taken, processed or written, and an advance to the
    // next frame time that failed.
    int32_t Failed = 0;
    int32_t Declined = 0; // frames declined or cancelled at the overwrite question
    bool AnimationSaved = false;
    std::string LastFileName;
    std::string FirstError; // the reason the first failed frame gave
    // The time of the last picture the video holds, when the run came to it before its last
    // round (NoFrameTime otherwise): no picture is written twice to fill the rounds after it.
    int64_t VideoEndUs = NoFrameTime;
    // The video ran out before a round whose time lies past its last picture: the file is
    // cut short, or its header claims more than it holds.
    bool EndedEarly = false;
    // Which destination folder could not be made and why, when that refused the run.
    std::string DestinationProblem;
    // Every picture written, in the run's order; a saved animation lists each of its
    // frames under the animation's file name. Files that stood at a picture's name and were
    // kept there are listed in their rounds' places, marked as kept.
    std::vector<ManifestRow> Pictures;
    // Why the picture list could not be written, when the run was given one.
    std::string PictureListProblem;
};

// The export of the work area into pictures, with no window of its own. The window and the
// command line reach it through ExportRun, which builds it over its output.
//
// A host drives it as the main window and its export dialog do:
//   OpenVideo(...)                      the video is probed, the first picture shown
//   area.StartUs / area.EndUs = ...     the work area
//   job.SeekToWorkAreaStart()           what the run button does before the dialog shows
//   job.RunExport(request)              the start button
// and calls job.RequestCancel() from its own input handling (run while the job pumps) or
// from a signal handler. It expects the
// decoder to stand at the work-area start (the caller has sought there with SeekAndShow)
// and leaves PositionUs at its last target time.
//
// Each taken picture goes to the output as one task; the job decodes on while the output
// works, and counts each task when its outcome comes back. A run ends only once every
// task has come back, so the counts are whole on every path.
//
// The pictures come to the job from the decoder as PictureStepper finds them, other
// decoders helping where the work area spans several key frames.
//
// One job object lives as long as its host: its running and cancel flags outlast a run,
// as the dialog's buttons need them.
class ExportJob {
  public:
    ExportJob(VideoDecoder &decoder, const VideoInfo &info, WorkArea &area, PlaybackState &playback,
              ExportHost &host, ExportOutput &output);

    // Seeks to the work-area start and shows the picture there, as the run button does
    // before the dialog opens; false only when the search was aborted.
    bool SeekToWorkAreaStart() { return Grabber.SeekAndShow(Area.StartUs); }

    // With a picture list, the run adds its pictures to it and, when it wrote one, writes
    // the list before its last question, a stopped run too.
    ExportResult RunExport(const ExportRequest &request, PictureListFile *list = nullptr);

    bool Running() const { return RunningFlag; }
    // The start or close button pressed during a run; also safe from a signal handler.
    void RequestCancel() { CancelFlag = true; }
    // A cancelled run leaves the running flag set until its host is shown again.
    void ClearRunning() { RunningFlag = false; }

    // The picture of the last taken frame, full size at 24 bits (the main window's
    // `FramePicture`).
    const TDibRaster &FramePicture() const { return Frame; }

  private:
    // Records where the video ran out, seen from the round whose picture it lacked.
    void NoteVideoEnd(int64_t lastPictureUs, int64_t targetUs, ExportResult &result) const;
    void Complete(ExportFormat format, ExistingFile animationExisting, PictureListFile *list,
                  OverwriteQuestions &overwrites, ExportResult &result);
    void ListPictures(ExportResult &result) const;
    void WritePictureList(PictureListFile *list, OverwriteQuestions &overwrites,
                          ExportResult &result);
    ExportTask TakePicture(const ExportRequest &request, bool animated,
                           const std::string &fileName);
    void Count(const std::vector<ExportTaskOutcome> &outcomes, ExportResult &result);
    // Waits until every task handed over has come back, keeping the host's input alive.
    void CollectAll(ExportResult &result);
    void Pump() { Pacer.Pump(); }

    VideoDecoder &Decoder;
    const VideoInfo &Info;
    WorkArea &Area;
    PlaybackState &Playback;
    ExportHost &Host;
    ExportOutput &Output;
    FrameGrabber Grabber;
    PumpPacer Pacer;
    bool RunningFlag = false;
    std::atomic<bool> CancelFlag{false};
    PictureStepper Stepper;
    TDibRaster Frame;
    // The last picture handed over, converted into Frame once the run's tasks are back.
    std::shared_ptr<const DecodedPicture> LastTaken;
    int64_t Submitted = 0;
    int64_t Returned = 0;
    // The rounds the picture list may name, in order: the tasks handed over, by sequence,
    // and the files kept at their names (sequence -1).
    struct ListedRound {
        ManifestRow Row;
        int64_t Sequence = -1;
    };
    std::vector<ListedRound> Rounds;
    std::vector<bool> DoneTasks; // by sequence
};

// The name the request's pictures' file names start with.
std::string PictureBaseNameOf(const ExportRequest &request);
