#pragma once

#include "export/ExportHost.h"
#include "export/ExportRequest.h"
#include "export/PictureManifest.h"
#include "export/writers/PictureProvenance.h"
#include "imaging/DibRaster.h"
#include "video/AVDecoder.h"
#include "video/FrameGrabber.h"
#include "video/VideoState.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the job does with each taken picture: resizing, the effect, and the writers. The
// standard one (TStandardExportOutput) uses the program's own; each call may throw,
// and the job counts the frame as not written. Each picture comes with its provenance,
// which the writers record in the file, and every output keeps the list of what it wrote.
class TExportOutput {
  public:
    TExportOutput() = default;
    TExportOutput(TExportOutput &&) = default;
    TExportOutput &operator=(TExportOutput &&) = default;
    virtual ~TExportOutput() = default;
    virtual void Resample(TDibRaster &picture, int32_t width, int32_t height,
                          ResizeFilter filter) = 0;
    virtual void ApplyEffect(TDibRaster &picture, EffectKind effect) = 0;
    virtual void WritePicture(const TDibRaster &picture, const std::string &fileName,
                              const ExportRequest &request,
                              const PictureProvenance &provenance) = 0;
    virtual void BeginAnimation(const ExportRequest &request) = 0;
    virtual void AddAnimationFrame(const TDibRaster &picture, const ExportRequest &request,
                                   const PictureProvenance &provenance) = 0;
    // Saves the frames added since BeginAnimation; reports its progress to the host.
    virtual void FinishAnimation(const std::string &fileName, const ExportRequest &request,
                                 TExportHost &host) = 0;
    // Drops the frames of a run that ends without saving.
    virtual void DiscardAnimation() = 0;

    // The pictures written since the last call, in the order of their times: one row per
    // file, and for a saved animation one row per frame, each naming the animation's file.
    std::vector<ManifestRow> TakeWrittenPictures();

  protected:
    // Outputs call these as pictures are written, from any thread.
    void RecordWritten(const std::string &fileName, const PictureProvenance &provenance);
    void RecordAnimationFrame(const PictureProvenance &provenance);
    void RecordAnimationSaved(const std::string &fileName);
    void ForgetAnimationFrames();

  private:
    struct Records {
        std::mutex Lock;
        std::vector<ManifestRow> Written;
        std::vector<PictureProvenance> AnimationFrames;
    };
    // Apart, so that an output stays movable.
    std::unique_ptr<Records> Recorded = std::make_unique<Records>();
};

// The program's own resizing, effects and writers: `save_image`'s writer, shared with
// capture, and the animated GIF writer.
class TStandardExportOutput final : public TExportOutput {
  public:
    TStandardExportOutput(TPictureWriter &saveImage, AnimatedGifWriter &gif)
        : SaveImage(saveImage), Gif(gif) {}
    void Resample(TDibRaster &picture, int32_t width, int32_t height, ResizeFilter filter) override;
    void ApplyEffect(TDibRaster &picture, EffectKind effect) override;
    void WritePicture(const TDibRaster &picture, const std::string &fileName,
                      const ExportRequest &request, const PictureProvenance &provenance) override;
    void BeginAnimation(const ExportRequest &request) override;
    void AddAnimationFrame(const TDibRaster &picture, const ExportRequest &request,
                           const PictureProvenance &provenance) override;
    void FinishAnimation(const std::string &fileName, const ExportRequest &request,
                         TExportHost &host) override;
    void DiscardAnimation() override;

  private:
    TPictureWriter &SaveImage;
    AnimatedGifWriter &Gif;
};

inline constexpr const char *FinishedText =
    "                 Generation process finish!\r         Do you want to open destination "
    "folder?";

enum class ExportOutcome {
    Refused,   // a validation notice stopped the run before its loop
    Cancelled, // the cancel flag ended the loop; nothing was completed
    Completed, // the loop ended and completion ran
};

// How a run went, for hosts that report it themselves (the command line).
struct ExportResult {
    ExportOutcome Outcome = ExportOutcome::Refused;
    int32_t FrameCount = 0;
    int32_t Written = 0;  // files written, or frames added to the animated GIF
    int32_t Failed = 0;   // frames whose picture could not be taken, processed or written
    int32_t Declined = 0; // frames declined or cancelled at the overwrite question
    bool AnimationSaved = false;
    std::string LastFileName;
    std::string FirstError; // the reason the first failed frame gave
};

// The export of the work area into pictures, with no window of its own.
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
// One job object lives as long as its host: its running and cancel flags outlast a run,
// as the dialog's buttons need them.
class TExportJob {
  public:
    TExportJob(TCustomDecoder &decoder, const VideoInfo &info, WorkArea &area,
               PlaybackState &playback, TExportHost &host, TExportOutput &output);

    // Seeks to the work-area start and shows the picture there, as the run button does
    // before the dialog opens; false only when the search was aborted.
    bool SeekToWorkAreaStart() { return Grabber.SeekAndShow(Area.StartUs); }

    ExportResult RunExport(const ExportRequest &request);

    bool Running() const { return RunningFlag; }
    // The start or close button pressed during a run; also safe from a signal handler.
    void RequestCancel() { CancelFlag = true; }
    bool CancelRequested() const { return CancelFlag; }
    // A cancelled run leaves the running flag set until its host is shown again.
    void ClearRunning() { RunningFlag = false; }

    // The picture of the last taken frame, full size at 24 bits (the main window's
    // `FramePicture`).
    const TDibRaster &FramePicture() const { return Frame; }

  private:
    bool AdvanceToNextFrameTime(const ExportRequest &request);
    int64_t ReachedTime() const;
    void Complete(const ExportRequest &request, bool animated, ExportResult &result);

    TCustomDecoder &Decoder;
    const VideoInfo &Info;
    WorkArea &Area;
    PlaybackState &Playback;
    TExportHost &Host;
    TExportOutput &Output;
    TFrameGrabber Grabber;
    bool RunningFlag = false;
    std::atomic<bool> CancelFlag{false};
    TDibRaster Frame;
};

// The completion question, with a line on the pictures that could not be written.
std::string CompletionText(int32_t failed, int32_t attempted);

// The notice of a run in which not one picture could be written.
std::string NothingWrittenText(const std::string &reason);

// The notice of an animated GIF that could not be saved.
std::string AnimationNotSavedText(const std::string &reason);
