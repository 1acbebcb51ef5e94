/*
 * Spreads the export job's per-frame work over worker threads. Resample and ApplyEffect only
 * record their steps; WritePicture or AddAnimationFrame then bundle the frame, those steps and its
 * file settings into a numbered Task on a bounded queue. Workers take tasks as they come,
 * resample, apply the effect and write with their own writer copy; animated frames then wait on
 * GifTurn for their number, so they reach the shared GIF writer in enqueue order. Drain waits for
 * the Outstanding count to reach zero, and each animation call drains first.
 */
#include "cli/ParallelExportOutput.h"

#include "export/WriteError.h"
#include "imaging/Effects.h"
#include "imaging/ResampleOutput.h"
#include "video/Timing.h"

#include <algorithm>
#include <exception>

namespace {

// The GIF writer reports its assembly to the export host's progress display.
class GifProgressToExportHost final : public GifWriterHost {
  public:
    explicit GifProgressToExportHost(TExportHost &host) : Host(host) {}
    // The host's range has no minimum, so the writer's minimum is dropped and only the maximum is
    // passed on.
    void SetProgressRange(int /*minimum*/, int maximum) override { Host.SetProgressRange(maximum); }
    void SetProgress(int value) override { Host.SetProgress(value); }
    void PumpDelay(int milliseconds) override { Host.PumpDelay(milliseconds); }

  private:
    TExportHost &Host;
};

} // namespace

// Capacity is the worker count but never below 2, and at least one thread starts: workers 0 gives
// one thread and capacity 2. Each thread receives its own copy of writer, which Work takes by
// value.
TParallelExportOutput::TParallelExportOutput(int workers, const TPictureWriter &writer)
    : Capacity(static_cast<size_t>(std::max(2, workers))) {
    for (int i = 0; i < std::max(1, workers); ++i)
        Workers.emplace_back(&TParallelExportOutput::Work, this, writer);
}

// Workers return only once the queue is empty, so queued tasks still finish; animated frames
// waiting for their turn are released and left out of the GIF because Stopping is set.
TParallelExportOutput::~TParallelExportOutput() {
    {
        std::lock_guard guard(Lock);
        Stopping = true;
    }
    QueueChanged.notify_all();
    GifTurn.notify_all();
    for (auto &worker : Workers)
        worker.join();
}

// Only the size and filter are recorded; the resize happens on a worker, so the job's picture
// keeps its size until it is handed over.
void TParallelExportOutput::Resample(TDibRaster &, int32_t width, int32_t height,
                                     ResizeFilter filter) {
    PendingResize = ResampleStep{width, height, filter};
}

void TParallelExportOutput::ApplyEffect(TDibRaster &picture, EffectKind effect) {
    PendingEffect = effect;
    // The job hands this same picture over next and never looks at it again: taking its
    // pixels now saves copying a full-size frame once per picture.
    Taken = std::move(picture);
    // The address lets Enqueue recognise the same picture coming back; any other picture is copied
    // instead.
    TakenFrom = &picture;
}

void TParallelExportOutput::WritePicture(const TDibRaster &picture, const std::string &fileName,
                                         const ExportRequest &request,
                                         const PictureProvenance &provenance) {
    Enqueue(picture, false, fileName, request, provenance);
}

void TParallelExportOutput::AddAnimationFrame(const TDibRaster &picture,
                                              const ExportRequest &request,
                                              const PictureProvenance &provenance) {
    Enqueue(picture, true, {}, request, provenance);
}

void TParallelExportOutput::Enqueue(const TDibRaster &picture, bool animated,
                                    const std::string &fileName, const ExportRequest &request,
                                    const PictureProvenance &provenance) {
    Task task;
    // The moved-in pixels make the copy unnecessary; clearing Taken, TakenFrom and the pending
    // steps afterwards keeps one frame's steps from applying to the next.
    if (&picture == TakenFrom)
        task.Picture = std::move(Taken);
    else
        task.Picture = picture;
    TakenFrom = nullptr;
    Taken = TDibRaster{};
    task.Resize = PendingResize;
    task.Effect = PendingEffect;
    task.Animated = animated;
    task.FileName = fileName;
    task.Setup = request.Serial;
    task.DelayText = request.Gif.DelayText;
    task.Provenance = provenance;
    PendingResize.reset();
    PendingEffect = EffectKind::None;

    std::unique_lock guard(Lock);
    // The job blocks while Capacity tasks wait, so queued pictures never exceed Capacity on top of
    // those being processed.
    QueueChanged.wait(guard, [&] { return Queue.size() < Capacity; });
    // Numbers are handed out under the lock in enqueue order, which is the order animated frames
    // join the GIF.
    task.Sequence = NextSequence++;
    Queue.push_back(std::move(task));
    // Outstanding counts a task from now until its worker has finished, so Drain also waits for
    // tasks already taken off the queue.
    ++Outstanding;
    // One condition serves idle workers, the job waiting for room and Drain, so every change wakes
    // all of them.
    QueueChanged.notify_all();
}

void TParallelExportOutput::Work(TPictureWriter writer) {
    for (;;) {
        Task task;
        {
            std::unique_lock guard(Lock);
            QueueChanged.wait(guard, [&] { return Stopping || !Queue.empty(); });
            if (Queue.empty())
                return;
            task = std::move(Queue.front());
            Queue.pop_front();
        }
        // Waking after the pop lets a job blocked on a full queue hand over its next frame.
        QueueChanged.notify_all();
        Process(task, writer);
        {
            std::lock_guard guard(Lock);
            --Outstanding;
        }
        QueueChanged.notify_all();
    }
}

// Resize, effect and writing run outside the lock so workers overlap; a false from
// WriteSerialPicture becomes a WriteError so it is counted like any other failure.
void TParallelExportOutput::Process(Task &task, TPictureWriter &writer) {
    bool ready = true;
    try {
        if (task.Resize)
            ::ResampleOutput(task.Picture, task.Resize->Width, task.Resize->Height,
                             task.Resize->Filter);
        ::ApplyEffect(task.Picture, task.Effect);
        if (!task.Animated) {
            if (!writer.WriteSerialPicture(task.Picture, task.FileName, task.Setup,
                                           task.Provenance))
                throw WriteError("no writer for " + task.FileName);
            RecordWritten(task.FileName, task.Provenance);
        }
    } catch (const std::exception &error) {
        ready = false;
        RecordFailure(error.what());
    } catch (...) {
        ready = false;
        RecordFailure("unknown error");
    }
    if (!task.Animated)
        return;

    // A frame that failed still takes its turn, so the frames after it are not held up.
    std::unique_lock guard(Lock);
    GifTurn.wait(guard, [&] { return Stopping || NextGifSequence == task.Sequence; });
    // The GIF writer is used while Lock is held, one frame at a time; its failures are counted
    // inline because RecordFailure would take the non-recursive Lock again.
    if (ready && !Stopping) {
        try {
            Gif.SetDelayText(task.DelayText);
            Gif.AddFrame(task.Picture);
            RecordAnimationFrame(task.Provenance);
        } catch (const std::exception &error) {
            if (FailedCount++ == 0)
                FirstFailure = error.what();
        }
    }
    // Only the frame holding the next number may go on, so all waiters are woken to check.
    ++NextGifSequence;
    GifTurn.notify_all();
}

void TParallelExportOutput::RecordFailure(const std::string &reason) {
    std::lock_guard guard(Lock);
    if (FailedCount++ == 0)
        FirstFailure = reason;
}

// Only tasks already handed over are waited for; the job's thread calls this, so no new task
// arrives meanwhile.
void TParallelExportOutput::Drain() {
    std::unique_lock guard(Lock);
    QueueChanged.wait(guard, [&] { return Outstanding == 0; });
}

// Draining first finishes earlier tasks; setting NextGifSequence to NextSequence makes the first
// frame enqueued afterwards the GIF's first, e.g. after still pictures numbered 0 to 4 the GIF
// starts at 5.
void TParallelExportOutput::BeginAnimation(const ExportRequest &request) {
    Drain();
    AnimatedGifOptions options = request.Gif;
    // The GIF's size comes from the request's picture size, rounded by RoundHalfEven.
    options.Width = static_cast<int>(RoundHalfEven(request.PicWidth));
    options.Height = static_cast<int>(RoundHalfEven(request.PicHeight));
    ForgetAnimationFrames();
    std::lock_guard guard(Lock);
    Gif.Begin(options);
    NextGifSequence = NextSequence;
}

// After draining, every frame has been added or counted as failed; FinishAndSave reports its
// assembly through the adapter, and a false result becomes WriteError.
void TParallelExportOutput::FinishAnimation(const std::string &fileName, const ExportRequest &,
                                            TExportHost &host) {
    Drain();
    GifProgressToExportHost progress(host);
    if (!Gif.FinishAndSave(fileName, progress))
        throw WriteError("not one frame could be added to " + fileName);
    RecordAnimationSaved(fileName);
}

// Frames still in flight are drained before the writer drops what it holds.
void TParallelExportOutput::DiscardAnimation() {
    Drain();
    Gif.Discard();
    ForgetAnimationFrames();
}

// Workers update the count under Lock, so it is read under Lock too.
int32_t TParallelExportOutput::Failed() {
    std::lock_guard guard(Lock);
    return FailedCount;
}

std::string TParallelExportOutput::FirstError() {
    std::lock_guard guard(Lock);
    return FirstFailure;
}
