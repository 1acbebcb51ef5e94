#pragma once

#include "export/ExportOutput.h"
#include "export/MemoryBudget.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The program's own output: the writers behind `save_image` and the animated file's writers,
// reached either on the job's own thread (no workers: each task is done as it is handed
// over) or on worker threads, so the job decodes on while earlier pictures are resized,
// passed through the effect and encoded.
//
// With workers, a bounded queue keeps the job from running ahead by more than a few
// full-size pictures, and a memory budget bounds the bytes of the pictures in hand, however
// many workers there are: a task waits until the tasks before it leave it room, though a
// task alone is always let in. Every worker writes with its own copy of the shared writer,
// which sets all of a format's parameters before each file, so each file comes out as the
// serial path writes it; the shared writer then takes the parameters the run's last file
// was written with, as if it had written every file itself. Animation frames are reduced
// to their palette on the workers, outside any lock, and join the animation strictly in
// order. Only "Noise", being random, differs between runs.
class TExportPipeline final : public TExportOutput {
  public:
    // `workers` 0 does every task on the caller's thread. `memoryBudget` is in bytes, as
    // TaskBytes counts them.
    TExportPipeline(int workers, TPictureWriter &sharedWriter, ExportAnimation &animation,
                    int64_t memoryBudget = MachineMemoryBudget());
    ~TExportPipeline() override;
    TExportPipeline(const TExportPipeline &) = delete;
    TExportPipeline &operator=(const TExportPipeline &) = delete;

    void BeginAnimation(const AnimationSetup &setup) override;
    void Submit(ExportTask task, const std::function<void()> &whileWaiting) override;
    std::vector<ExportTaskOutcome> TakeOutcomes(int waitMs) override;
    void FinishAnimation(const std::string &fileName, ExistingFile existing,
                         GifWriterHost &host) override;
    void DiscardAnimation() override;

  private:
    void Work(TPictureWriter writer);
    // Resizes, applies the effect and writes or adds the picture; the outcome says how it went.
    ExportTaskOutcome Process(ExportTask &task, TPictureWriter &writer);
    void AddInTurn(ExportTask &task, std::optional<PreparedAnimationFrame> &frame,
                   ExportTaskOutcome &outcome);
    void WaitUntilIdle();

    TPictureWriter &SharedWriter;
    ExportAnimation &Animation;

    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<ExportTask> Queue;
    size_t Capacity;
    const int64_t MemoryBudget;
    int64_t InHand = 0;      // queued or being processed
    int64_t BytesInHand = 0; // of those tasks, by TaskBytes
    bool Stopping = false;
    std::vector<ExportTaskOutcome> Finished;

    // Frames join the animation in sequence: a prepared frame waits for its turn.
    int64_t NextFrame = 0;

    // The parameters the latest file in the run's order was written with.
    int64_t LatestFile = -1;
    PictureWriterParameters LatestParameters;

    std::vector<std::thread> Workers;
};
