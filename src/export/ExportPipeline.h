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
// task alone is always let in. Every file is written with the parameters its format's setup
// choices make of the run's starting parameters, so each file comes out as the serial path
// writes it, whichever worker writes it. Animation frames are reduced
// to their palette on the workers, outside any lock, and join the animation strictly in
// order. Only "Noise", being random, differs between runs.
class ExportPipeline final : public ExportOutput {
  public:
    // `workers` 0 does every task on the caller's thread. `memoryBudget` is in bytes, as
    // TaskBytes counts them.
    ExportPipeline(int workers, const PictureWriterParameters &parameters,
                   ExportAnimation &animation, int64_t memoryBudget = MachineMemoryBudget());
    ~ExportPipeline() override;
    ExportPipeline(const ExportPipeline &) = delete;
    ExportPipeline &operator=(const ExportPipeline &) = delete;

    void BeginAnimation(const AnimationSetup &setup) override;
    void Submit(ExportTask task, const std::function<void()> &whileWaiting) override;
    std::vector<ExportTaskOutcome> TakeOutcomes(int waitMs) override;
    void FinishAnimation(const std::string &fileName, ExistingFile existing,
                         GifWriterHost &host) override;
    void DiscardAnimation() override;

  private:
    void Work();
    // Resizes, applies the effect and writes or adds the picture; the outcome says how it went.
    ExportTaskOutcome Process(ExportTask &task);
    void AddInTurn(ExportTask &task, std::optional<PreparedAnimationFrame> &frame,
                   ExportTaskOutcome &outcome);
    void WaitUntilIdle();

    const PictureWriterParameters Parameters;
    // Threads the colour reduction of one picture may spread over; 0 for one per processor.
    const int PictureThreads;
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

    std::vector<std::thread> Workers;
};
