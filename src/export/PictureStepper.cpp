#include "export/PictureStepper.h"

#include "export/DecodeStretches.h"
#include "imaging/ParallelParts.h"
#include "video/Timing.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

// At this rate and below, each round seeks rather than decodes forward.
constexpr double kSeekingRate = 0.3;


// The processor time of the whole program, every thread.
int64_t ProcessorMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

int64_t MicrosecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

} // namespace

PictureStepper::PictureStepper(VideoDecoder &decoder, const VideoInfo &info, const WorkArea &area,
                               PlaybackState &playback, FrameGrabber &grabber, PumpPacer &pacer,
                               const std::atomic<bool> &cancel)
    : Decoder(decoder), Info(info), Area(area), Playback(playback), Grabber(grabber), Pacer(pacer),
      CancelFlag(cancel) {}

void PictureStepper::Begin(const ExportRequest &request, int32_t frameCount) {
    AheadFound.reset();
    Ahead = PlanAhead(request, frameCount);
    Balance.reset();
    if (!Ahead)
        return;
    Balance.emplace(request.OtherDecodersAtStart, Ahead->MostDecoders(),
                    parallel_parts::ProcessorCount());
    RoundEnded = std::chrono::steady_clock::now();
    RoundEndedProcessorUs = ProcessorMicroseconds();
}

void PictureStepper::Finish() {
    Balance.reset();
    Ahead.reset();
    if (AheadFound)
        CatchUpWithAheadPicture();
}

std::shared_ptr<const DecodedPicture> PictureStepper::HoldPicture() {
    return AheadFound ? AheadFound->Picture : Decoder.HoldPicture();
}

std::string PictureStepper::PictureError() const {
    return AheadFound ? AheadFound->Error : Decoder.LastError();
}

bool PictureStepper::KeyFrame() const {
    return AheadFound ? AheadFound->KeyFrame : Decoder.KeyFrame();
}

int64_t PictureStepper::ReachedTime() const {
    if (AheadFound)
        return AheadFound->TimeUs;
    // Only a picture without a time stamp falls back on the clock of decoded pictures.
    return Decoder.FrameHasTimeStamp() ? Decoder.FrameTime() : Playback.DecodePositionUs;
}

std::unique_ptr<AheadDecoders> PictureStepper::PlanAhead(const ExportRequest &request,
                                                         int32_t frameCount) {
    if (!request.DecodeAhead || request.ImagesPerSecond <= kSeekingRate ||
        !Decoder.FrameHasTimeStamp())
        return nullptr;
    std::vector<AheadStretch> stretches =
        StretchesForOtherDecoders(Decoder.KeyFrameTimes(), Area.StartUs, Area.EndUs,
                                  ExportStepUs(request.ImagesPerSecond), frameCount);
    DecoderOpener opener = Decoder.AnotherOpener();
    if (stretches.empty() || !opener)
        return nullptr;
    size_t longest = 0;
    for (const AheadStretch &stretch : stretches)
        longest = std::max(longest, stretch.size());
    int64_t pictureBytes = Decoder.VideoInfo().PictureBytes;
    if (pictureBytes <= 0)
        pictureBytes = int64_t{Info.Width} * Info.Height * 3 / 2;
    const int decoders = OtherDecodersFor(longest, pictureBytes, parallel_parts::ProcessorCount());
    if (decoders < 1)
        return nullptr;
    return std::make_unique<AheadDecoders>(std::move(opener), std::move(stretches),
                                           request.OtherDecodersAtStart, decoders,
                                           static_cast<int>(std::max<size_t>(2, longest)));
}

void PictureStepper::CatchUpWithAheadPicture() {
    const int64_t time = AheadFound->TimeUs;
    AheadFound.reset();
    Decoder.SkipPicturesBefore(time);
    while (!Decoder.FrameHasTimeStamp() || Decoder.FrameTime() < time) {
        if (!Decoder.Decode())
            break;
        Pacer.PumpIfDue();
    }
}

PictureStepper::Advance PictureStepper::AdvanceToNextFrameTime(const ExportRequest &request,
                                                               int32_t round) {
    // Only the other decoders' number follows the timing.
    if (!Balance)
        return FindNextPicture(request, round);
    const auto started = std::chrono::steady_clock::now();
    const int64_t restUs = MicrosecondsSince(RoundEnded);
    const Advance advance = FindNextPicture(request, round);
    const int64_t pictureUs = MicrosecondsSince(started);
    RoundEnded = std::chrono::steady_clock::now();
    const int64_t processorUs = ProcessorMicroseconds();
    Ahead->SetWanted(Balance->NoteRound(pictureUs, restUs, processorUs - RoundEndedProcessorUs));
    RoundEndedProcessorUs = processorUs;
    return advance;
}

PictureStepper::Advance PictureStepper::FindNextPicture(const ExportRequest &request,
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
        LastPicture = DecodeToTheLastPictureFrom(previous);
        return Advance::VideoEnded;
    }
    if (Ahead)
        if (std::optional<AheadPicture> found =
                Ahead->Take(round, reached, [this] { Pacer.Pump(); }, CancelFlag)) {
            AheadFound = std::move(found);
            return Advance::Reached;
        }
    // Decoding forward passes over every picture before the target. After a round another
    // decoder took, the search starts past that round's picture, as it would have had this
    // decoder taken it.
    const int64_t searchFrom = AheadFound ? std::max(target, AheadFound->TimeUs + 1) : target;
    Decoder.SkipPicturesBefore(searchFrom);
    LastPicture = previous;
    if (!Decoder.Decode())
        return Advance::VideoEnded;
    AheadFound.reset();
    Playback.DecodePositionUs += Info.FrameIntervalUs;
    reached = ReachedTime();
    // A picture found short of the target is still one the video holds, and this round's.
    while (searchFrom > reached && !CancelFlag) {
        if (!Decoder.Decode())
            break;
        Pacer.PumpIfDue();
        Playback.DecodePositionUs += Info.FrameIntervalUs;
        reached = ReachedTime();
    }
    // Coming from behind another decoder's round, this one may run out before it passes
    // the picture that round took.
    if (reached < searchFrom && reached <= previous && !CancelFlag)
        return Advance::VideoEnded;
    return Advance::Reached;
}

int64_t PictureStepper::DecodeToTheLastPictureFrom(int64_t timeUs) {
    Decoder.Seek(timeUs);
    Playback.DecodePositionUs = timeUs;
    int64_t last = timeUs;
    while (!CancelFlag && Decoder.Decode()) {
        Playback.DecodePositionUs += Info.FrameIntervalUs;
        last = std::max(last, ReachedTime());
        Pacer.PumpIfDue();
    }
    return last;
}
