#pragma once

#include "export/ExportJob.h"
#include "export/PictureWriter.h"
#include "export/gif/AnimatedGifWriter.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The export job's output, spread over worker threads: the job keeps decoding while
// earlier frames are resized, passed through the effect and encoded. The job's calls for
// one frame (Resample, ApplyEffect, then WritePicture or AddAnimationFrame) are recorded
// and handed over as one task; a bounded queue stops the decoder from running ahead of the
// workers by more than a few full-size pictures.
//
// Every worker writes with its own copy of the picture writer, which sets all of a
// format's parameters before each file, so each file comes out as the serial job would
// write it. Frames join the animated GIF strictly in frame order. Only "Noise", being
// random, differs between runs.
//
// Because the job hears of a picture's failure only later, failures are counted here; the
// job's own counts treat every handed-over picture as written.
class TParallelExportOutput final : public TExportOutput {
  public:
    // `writer` gives the starting parameters of each worker's copy.
    TParallelExportOutput(int workers, const TPictureWriter &writer);
    ~TParallelExportOutput() override;
    TParallelExportOutput(const TParallelExportOutput &) = delete;
    TParallelExportOutput &operator=(const TParallelExportOutput &) = delete;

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

    // Waits until every handed-over picture has been written or added.
    void Drain();

    // Pictures the workers could not process, write or add, and the first reason.
    int32_t Failed();
    std::string FirstError();

  private:
    struct ResampleStep {
        int32_t Width, Height;
        ResizeFilter Filter;
    };
    struct Task {
        int64_t Sequence = 0;
        TDibRaster Picture;
        std::optional<ResampleStep> Resize;
        EffectKind Effect = EffectKind::None;
        bool Animated = false;
        std::string FileName;
        SerialPictureSetup Setup;
        std::string DelayText;
        PictureProvenance Provenance;
    };

    void Enqueue(const TDibRaster &picture, bool animated, const std::string &fileName,
                 const ExportRequest &request, const PictureProvenance &provenance);
    void Work(TPictureWriter writer);
    void Process(Task &task, TPictureWriter &writer);
    void RecordFailure(const std::string &reason);

    // The steps recorded for the frame the job is working on.
    std::optional<ResampleStep> PendingResize;
    EffectKind PendingEffect = EffectKind::None;
    TDibRaster Taken;
    const TDibRaster *TakenFrom = nullptr;
    int64_t NextSequence = 0;

    std::mutex Lock;
    std::condition_variable QueueChanged;
    std::deque<Task> Queue;
    size_t Capacity;
    int64_t Outstanding = 0; // queued or being processed
    bool Stopping = false;

    // The animated GIF takes frames in order: a finished frame waits for its turn.
    AnimatedGifWriter Gif;
    int64_t NextGifSequence = 0;
    std::condition_variable GifTurn;

    int32_t FailedCount = 0;
    std::string FirstFailure;
    std::vector<std::thread> Workers;
};
