/*
 * Runs export tasks either inline, when built with no workers, or on worker threads fed through a
 * bounded queue under one lock and condition variable. Submit blocks while the queue is full or
 * the pictures in hand would pass the memory budget, and pumps the caller while it waits. Each
 * task is converted, resized, passed through the effect and then written or prepared, and it posts
 * exactly one outcome to Finished. Animation frames are prepared side by side but joined strictly
 * in sequence through NextFrame, and the animation calls first wait until no task is in hand.
 */
#include "export/ExportPipeline.h"

#include "export/PictureWriter.h"
#include "export/WriteError.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

// The workers between them keep the processors busy, so each reduces the colours of its
// picture on its own thread.
ExportPipeline::ExportPipeline(int workers, const PictureWriterParameters &parameters,
                               ExportAnimation &animation, int64_t memoryBudget)
    : Parameters(parameters), PictureThreads(workers > 1 ? 1 : 0), Animation(animation),
      Capacity(static_cast<size_t>(std::max(2, workers))), MemoryBudget(memoryBudget) {
    // Capacity is at least two, so with a single worker one more task can wait queued while the
    // first is processed.
    for (int i = 0; i < workers; ++i)
        Workers.emplace_back(&ExportPipeline::Work, this);
}

// Workers drain whatever is still queued before they exit, because Work returns only once Stopping
// is set and the queue is empty; frames still waiting for their turn are then left out of the
// animation.
ExportPipeline::~ExportPipeline() {
    {
        std::lock_guard guard(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    for (auto &worker : Workers)
        worker.join();
}

void ExportPipeline::BeginAnimation(const AnimationSetup &setup) {
    WaitUntilIdle();
    std::lock_guard guard(Lock);
    Animation.Begin(setup);
    NextFrame = 0;
}

void ExportPipeline::Submit(ExportTask task, const std::function<void()> &whileWaiting) {
    // With no workers the task is processed on the caller's thread, so Submit returns only after
    // its outcome is in Finished.
    if (Workers.empty()) {
        ExportTaskOutcome outcome = Process(task);
        std::lock_guard guard(Lock);
        Finished.push_back(std::move(outcome));
        return;
    }
    {
        const int64_t bytes = TaskBytes(task);
        std::unique_lock guard(Lock);
        const auto room = [&] {
            // A task is let in alone even when it passes the budget by itself, so a single large
            // picture never waits forever: with a budget of 100 bytes and 60 in hand, a 50-byte
            // task waits.
            return Queue.size() < Capacity && (InHand == 0 || BytesInHand + bytes <= MemoryBudget);
        };
        while (!Changed.wait_for(guard, std::chrono::milliseconds(10), room)) {
            // The lock is dropped around whileWaiting so the caller can pump its input without
            // holding up the workers that must finish to make room.
            guard.unlock();
            if (whileWaiting)
                whileWaiting();
            guard.lock();
        }
        Queue.push_back(std::move(task));
        ++InHand;
        BytesInHand += bytes;
    }
    Changed.notify_all();
}

void ExportPipeline::Work() {
    for (;;) {
        ExportTask task;
        {
            std::unique_lock guard(Lock);
            Changed.wait(guard, [&] { return Stopping || !Queue.empty(); });
            if (Queue.empty())
                return;
            task = std::move(Queue.front());
            Queue.pop_front();
        }
        // Popping frees a queue slot, so this wakes a Submit waiting for room.
        Changed.notify_all();
        // The bytes are measured before Process changes the task, so the amount taken off is
        // figured from the same task Submit measured.
        const int64_t bytes = TaskBytes(task);
        ExportTaskOutcome outcome = Process(task);
        {
            std::lock_guard guard(Lock);
            Finished.push_back(std::move(outcome));
            --InHand;
            BytesInHand -= bytes;
        }
        Changed.notify_all();
    }
}

ExportTaskOutcome ExportPipeline::Process(ExportTask &task) {
    ExportTaskOutcome outcome;
    outcome.Sequence = task.Sequence;
    std::optional<PreparedAnimationFrame> frame;
    try {
        if (task.Resize)
            task.Source->ToBgrResized(task.Picture, task.Width, task.Height, task.Filter);
        else
            task.Source->ToBgr(task.Picture);
        // The decoder's buffer goes back to it as soon as it has been read.
        task.Source.reset();
        ApplyEffect(task.Picture, task.Effect);
        if (task.AnimationFrame) {
            frame = Animation.PrepareFrame(std::move(task.Picture));
        } else {
            SerialPictureWrite write =
                PlanSerialPicture(LowerCaseExtension(task.FileName), task.Setup, Parameters);
            write.File.Provenance = std::move(task.Provenance);
            write.File.Existing = task.Existing;
            write.File.PictureThreads = PictureThreads;
            if (!WritePicture(task.Picture, task.FileName, write.Parameters, write.File))
                throw WriteError("no writer for " + task.FileName);
            outcome.Done = true;
        }
    } catch (const std::exception &error) {
        outcome.Error = error.what();
    } catch (...) {
        outcome.Error = "unknown error";
    }
    if (task.AnimationFrame)
        AddInTurn(task, frame, outcome);
    return outcome;
}

void ExportPipeline::AddInTurn(ExportTask &task, std::optional<PreparedAnimationFrame> &frame,
                               ExportTaskOutcome &outcome) {
    std::unique_lock guard(Lock);
    // Frames join in sequence order starting from the zero that BeginAnimation sets, so a missing
    // sequence holds every later frame here until the pipeline stops.
    Changed.wait(guard, [&] { return Stopping || NextFrame == task.Sequence; });
    // A frame that failed still takes its turn, so the frames after it are not held up.
    const bool add = frame && !Stopping;
    // No other frame joins until this one's turn ends, so the animation needs no lock; left
    // free, it lets the others go on while a WebP frame is encoded as it joins.
    guard.unlock();
    if (add) {
        try {
            Animation.AppendFrame(std::move(*frame), task.DelayText);
            outcome.Done = true;
        } catch (const std::exception &error) {
            outcome.Error = error.what();
        }
    }
    guard.lock();
    ++NextFrame;
    guard.unlock();
    Changed.notify_all();
}

std::vector<ExportTaskOutcome> ExportPipeline::TakeOutcomes(int waitMs) {
    std::unique_lock guard(Lock);
    if (waitMs > 0)
        Changed.wait_for(guard, std::chrono::milliseconds(waitMs), [&] { return InHand == 0; });
    return std::exchange(Finished, {});
}

void ExportPipeline::WaitUntilIdle() {
    std::unique_lock guard(Lock);
    Changed.wait(guard, [&] { return InHand == 0; });
}

void ExportPipeline::FinishAnimation(const std::string &fileName, ExistingFile existing,
                                     GifWriterHost &host) {
    // Waiting until idle means every frame has taken its turn before the animation is saved.
    WaitUntilIdle();
    if (!Animation.FinishAndSave(fileName, host, existing))
        throw WriteError("not one frame could be added to " + fileName);
}

void ExportPipeline::DiscardAnimation() {
    WaitUntilIdle();
    Animation.Discard();
}
