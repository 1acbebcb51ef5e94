#include "export/PictureStepper.h"

#include "export/DecodeStretches.h"
#include "video/Timing.h"

#include <algorithm>
#include <thread>

namespace {

// At this rate and below, each round seeks rather than decodes forward.
constexpr double kSeekingRate = 0.3;

// Decoded pictures each other decoder may hold for rounds still to come, as bytes of
// planar Y'CbCr: ten 1080p pictures. The stretches the decoders may take grow with it.
constexpr int64_t kMostAheadBytesEach = 32ll << 20;

// Decoders besides the job's own, each with its own thread: one per processor, as the
// job's decoder idles while the job takes what they found. Never fewer than two, which
// take turns, nor so many that their pictures fill the memory.
size_t AheadDecoderCount() {
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 8);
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
}

void PictureStepper::Finish() {
    Ahead.clear();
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

std::vector<std::unique_ptr<AheadDecoder>> PictureStepper::PlanAhead(const ExportRequest &request,
                                                                     int32_t frameCount) {
    if (!request.DecodeAhead || request.ImagesPerSecond <= kSeekingRate ||
        !Decoder.FrameHasTimeStamp())
        return {};
    const int64_t pictureBytes = std::max<int64_t>(1, int64_t{Info.Width} * Info.Height * 3 / 2);
    const int mostHeld =
        static_cast<int>(std::clamp<int64_t>(kMostAheadBytesEach / pictureBytes, 2, 64));
    std::vector<std::vector<AheadStretch>> shares = ShareStretches(
        Decoder.KeyFrameTimes(), Area.StartUs, Area.EndUs, ExportStepUs(request.ImagesPerSecond),
        frameCount, SharingAmong(AheadDecoderCount(), mostHeld));
    std::vector<std::unique_ptr<AheadDecoder>> ahead;
    const DecoderOpener opener = Decoder.AnotherOpener();
    for (std::vector<AheadStretch> &share : shares)
        if (opener && !share.empty())
            ahead.push_back(std::make_unique<AheadDecoder>(opener, std::move(share), mostHeld));
    return ahead;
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
    for (const std::unique_ptr<AheadDecoder> &ahead : Ahead)
        if (ahead->Covers(round)) {
            if (std::optional<AheadPicture> found = ahead->Take(
                    round, reached, [this] { Pacer.Pump(); }, CancelFlag)) {
                AheadFound = std::move(found);
                return Advance::Reached;
            }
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
