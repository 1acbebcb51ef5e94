#include "export/ExportJob.h"

#include "export/OutputNaming.h"
#include "export/ProvenanceFromVideo.h"
#include "export/WriteError.h"
#include "imaging/Effects.h"
#include "imaging/ResampleOutput.h"
#include "video/Timing.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

TExportJob::TExportJob(TCustomDecoder &decoder, const VideoInfo &info, WorkArea &area,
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

void TStandardExportOutput::Resample(TDibRaster &picture, int32_t width, int32_t height,
                                     ResizeFilter filter) {
    ResampleOutput(picture, width, height, filter);
}

void TStandardExportOutput::ApplyEffect(TDibRaster &picture, EffectKind effect) {
    ::ApplyEffect(picture, effect);
}

void TStandardExportOutput::WritePicture(const TDibRaster &picture, const std::string &fileName,
                                         const ExportRequest &request,
                                         const PictureProvenance &provenance) {
    if (!SaveImage.WriteSerialPicture(picture, fileName, request.Serial, provenance))
        throw WriteError("no writer for " + fileName);
    RecordWritten(fileName, provenance);
}

void TStandardExportOutput::BeginAnimation(const ExportRequest &request) {
    AnimatedGifOptions options = request.Gif;
    options.Width = static_cast<int>(RoundHalfEven(request.PicWidth));
    options.Height = static_cast<int>(RoundHalfEven(request.PicHeight));
    ForgetAnimationFrames();
    Gif.Begin(options);
}

void TStandardExportOutput::AddAnimationFrame(const TDibRaster &picture,
                                              const ExportRequest &request,
                                              const PictureProvenance &provenance) {
    Gif.SetDelayText(request.Gif.DelayText);
    Gif.AddFrame(picture);
    RecordAnimationFrame(provenance);
}

void TStandardExportOutput::FinishAnimation(const std::string &fileName, const ExportRequest &,
                                            TExportHost &host) {
    GifProgressToHost progress(host);
    Gif.FinishAndSave(fileName, progress);
    RecordAnimationSaved(fileName);
}

void TStandardExportOutput::DiscardAnimation() {
    Gif.Discard();
    ForgetAnimationFrames();
}

std::vector<ManifestRow> TExportOutput::TakeWrittenPictures() {
    std::lock_guard guard(Recorded->Lock);
    std::vector<ManifestRow> rows = std::move(Recorded->Written);
    Recorded->Written.clear();
    std::stable_sort(rows.begin(), rows.end(), [](const ManifestRow &a, const ManifestRow &b) {
        return a.PictureTimeUs != b.PictureTimeUs ? a.PictureTimeUs < b.PictureTimeUs
                                                  : a.FileName < b.FileName;
    });
    return rows;
}

void TExportOutput::RecordWritten(const std::string &fileName,
                                  const PictureProvenance &provenance) {
    std::lock_guard guard(Recorded->Lock);
    Recorded->Written.push_back({fileName, provenance.PictureTimeUs, provenance.FrameNumber,
                                 provenance.KeyFrame, provenance.SourcePath});
}

void TExportOutput::RecordAnimationFrame(const PictureProvenance &provenance) {
    std::lock_guard guard(Recorded->Lock);
    Recorded->AnimationFrames.push_back(provenance);
}

void TExportOutput::RecordAnimationSaved(const std::string &fileName) {
    std::vector<PictureProvenance> frames;
    {
        std::lock_guard guard(Recorded->Lock);
        frames.swap(Recorded->AnimationFrames);
    }
    for (const PictureProvenance &frame : frames)
        RecordWritten(fileName, frame);
}

void TExportOutput::ForgetAnimationFrames() {
    std::lock_guard guard(Recorded->Lock);
    Recorded->AnimationFrames.clear();
}

std::string CompletionText(int32_t failed, int32_t attempted) {
    if (failed <= 0)
        return FinishedText;
    return std::string("                 Generation process finish!\r         ") +
           std::to_string(failed) + " of " + std::to_string(attempted) +
           (attempted == 1 ? " picture" : " pictures") +
           " could not be written.\r         Do you want to open destination folder?";
}

std::string NothingWrittenText(const std::string &reason) {
    std::string text = "          Error! no picture could be written!";
    if (!reason.empty())
        text += "\r" + reason;
    return text;
}

std::string AnimationNotSavedText(const std::string &reason) {
    std::string text = "          Error! the animated GIF could not be saved!";
    if (!reason.empty())
        text += "\r" + reason;
    return text;
}

namespace {

bool FileExists(const std::string &fileName) {
    std::error_code error;
    return std::filesystem::exists(fileName, error);
}

} // namespace

ExportResult TExportJob::RunExport(const ExportRequest &request) {
    ExportResult result;
    RunningFlag = true;
    bool yesToAll = false;

    if (!request.OriginalFolder) {
        switch (PrepareDestination(request.FolderText)) {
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

    Area.WorkSeconds = WorkSecondsFor(Area.StartUs, Area.EndUs);
    Area.ExportCount = ExportCountFor(Area.WorkSeconds, request.ImagesPerSecond);
    const int32_t frameCount = Area.ExportCount;
    result.FrameCount = frameCount;

    Playback.PositionUs = Area.StartUs;
    CancelFlag = false;
    Host.SetProgressRange(frameCount);
    Host.SetProgress(0);
    int32_t progress = 0;
    Host.ProcessMessages();

    // An animation that cannot even begin fails every frame, which completion reports.
    std::string animationError;
    if (animated) {
        try {
            Output.BeginAnimation(request);
        } catch (const std::exception &error) {
            animationError = error.what();
        }
    }

    const std::string folder =
        DestinationFolder(request.OriginalFolder, request.VideoPath, request.FolderText);
    const std::string baseName = VideoBaseName(request.VideoPath);

    for (int32_t frameIndex = 0; frameIndex < frameCount; ++frameIndex) {
        if (CancelFlag)
            break;
        Host.SetProgress(++progress);
        Host.ProcessMessages();

        bool leaveLoop = false;
        try {
            const std::string fileName =
                OutputFileName(folder, baseName, animated, formatKey, frameIndex, frameCount);
            result.LastFileName = fileName;
            bool skipPicture = false;
            if (!yesToAll && FileExists(fileName)) {
                const OverwriteAnswer answer = Host.AskOverwrite(MakeOverwriteQuestion(fileName));
                Host.ProcessMessages();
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
                    break;
                case OverwriteAnswer::Yes:
                    // Every round of an animated GIF names the same file: one Yes will do.
                    yesToAll = animated;
                    break;
                }
            }
            if (!leaveLoop && !skipPicture) {
                if (!animationError.empty())
                    throw std::runtime_error(animationError);
                if (!Grabber.CopyToFramePicture(Frame))
                    throw std::runtime_error("no decoded picture: " + Decoder.LastError());
                const PictureProvenance provenance =
                    ProvenanceFromVideo(Info, request.VideoPath, ReachedTime(), Decoder.KeyFrame());
                TDibRaster picture = Frame;
                if (Info.Width != request.PicWidth || Info.Height != request.PicHeight)
                    Output.Resample(picture, static_cast<int32_t>(RoundHalfEven(request.PicWidth)),
                                    static_cast<int32_t>(RoundHalfEven(request.PicHeight)),
                                    request.Filter);
                Output.ApplyEffect(picture, request.Effect);
                Host.ProcessMessages();
                if (animated)
                    Output.AddAnimationFrame(picture, request, provenance);
                else
                    Output.WritePicture(picture, fileName, request, provenance);
                ++result.Written;
            }
        } catch (const std::exception &error) {
            // One frame's failure must not end the export; it is counted and reported at
            // completion instead.
            if (result.Failed++ == 0)
                result.FirstError = error.what();
        } catch (...) {
            if (result.Failed++ == 0)
                result.FirstError = "unknown error";
        }
        if (leaveLoop)
            break;

        try {
            if (!AdvanceToNextFrameTime(request))
                break;
        } catch (...) {
            break;
        }
        if (CancelFlag)
            break;
    }

    if (CancelFlag) {
        if (animated)
            Output.DiscardAnimation();
        result.Outcome = ExportOutcome::Cancelled;
        return result;
    }
    Complete(request, animated, result);
    result.Outcome = ExportOutcome::Completed;
    return result;
}

int64_t TExportJob::ReachedTime() const {
    const int64_t frameTime = Decoder.FrameTime();
    return frameTime > 0 ? frameTime : Playback.DecodePositionUs;
}

bool TExportJob::AdvanceToNextFrameTime(const ExportRequest &request) {
    Playback.PositionUs += ExportStepUs(request.ImagesPerSecond);
    const int64_t target = Playback.PositionUs;
    int64_t reached = ReachedTime();
    if (Area.EndUs < reached || Area.EndUs < target)
        return false;
    if (request.ImagesPerSecond <= 0.3) {
        // Sparse pictures: a seek beats decoding every frame in between.
        Grabber.SeekAndShow(target);
        return true;
    }
    if (!Decoder.Decode())
        return true;
    Playback.DecodePositionUs += Info.FrameIntervalUs;
    reached = ReachedTime();
    while (target > reached && !CancelFlag) {
        if (!Decoder.Decode())
            break;
        Host.PumpDelay(1);
        Playback.DecodePositionUs += Info.FrameIntervalUs;
        reached = ReachedTime();
    }
    return true;
}

void TExportJob::Complete(const ExportRequest &request, bool animated, ExportResult &result) {
    Host.SetBusy(true);
    bool wroteFile = false;
    if (animated) {
        if (result.Declined == 0 && result.Written > 0) {
            try {
                Output.FinishAnimation(result.LastFileName, request, Host);
                result.AnimationSaved = true;
                wroteFile = true;
            } catch (const std::exception &error) {
                Host.ShowNotice(AnimationNotSavedText(error.what()));
            }
        } else {
            Output.DiscardAnimation();
        }
    } else {
        wroteFile = result.Written > 0;
    }

    if (wroteFile) {
        const int32_t attempted = result.Written + result.Failed;
        if (Host.AskQuestion(CompletionText(result.Failed, attempted)))
            Host.OpenFolder(FolderPart(result.LastFileName));
    } else if (result.Failed > 0 && result.Written == 0) {
        Host.ShowNotice(NothingWrittenText(result.FirstError));
    }

    Host.ProcessMessages();
    Host.SetBusy(false);
    RunningFlag = false;
}
