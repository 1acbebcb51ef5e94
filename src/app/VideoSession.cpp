#include "app/VideoSession.h"

#include "export/ProvenanceFromVideo.h"
#include "video/Timing.h"

#include <utility>

TVideoSession::TVideoSession(std::unique_ptr<VideoDecoder> decoder, TPictureSink &sink,
                             TMessagePump &pump)
    : Probe(std::move(decoder)) {
    if (Probe)
        FrameGrabber = std::make_unique<TFrameGrabber>(*Probe, Facts, Position, sink, pump);
}

void TVideoSession::Release() {
    // The grabber refers to the decoder, so it goes first.
    FrameGrabber.reset();
    Probe.reset();
    Frame = TDibRaster();
}

OpenOutcome TVideoSession::Open(const std::string &libavFolder, const std::string &fileName,
                                FirstPicture first) {
    const OpenOutcome outcome = OpenVideo(*Probe, libavFolder, fileName, *FrameGrabber, Facts,
                                          Work, Position, Rate, first);
    if (outcome != OpenOutcome::Opened)
        return outcome;
    Ratio = static_cast<double>(Facts.Width) / Facts.Height;
    PicWidth = Facts.Width;
    PicHeight = Facts.Height;
    ApplyConstraint(true);
    emit WorkAreaChanged();
    return outcome;
}

void TVideoSession::SetImagesPerSecond(double imagesPerSecond) {
    Rate = imagesPerSecond;
    Recount();
}

void TVideoSession::Recount() {
    RecountWorkArea(Work, Rate);
    emit WorkAreaChanged();
}

void TVideoSession::SetFrameIndexFrom(int64_t timeUs) {
    Position.FrameIndex = TimeToFrameIndex(timeUs, Facts.FramesPerSecond);
}

bool TVideoSession::SetStartFromPicture() {
    if (!Loaded())
        return false;
    Position.PositionUs = EffectiveFrameTime();
    if (Position.PositionUs < 0 || Position.PositionUs >= Work.EndUs)
        return false;
    Work.StartUs = Position.PositionUs;
    SetFrameIndexFrom(Work.StartUs);
    Recount();
    return true;
}

bool TVideoSession::SetEndFromPicture() {
    if (!Loaded())
        return false;
    Position.PositionUs = EffectiveFrameTime();
    if (Position.PositionUs <= 0 || Position.PositionUs <= Work.StartUs)
        return false;
    Work.EndUs = Position.PositionUs;
    SetFrameIndexFrom(Work.EndUs);
    Recount();
    return true;
}

bool TVideoSession::TimeInsideVideo(int64_t timeUs) const {
    // Files that give their stream no duration are measured by the container's.
    int64_t limit = Probe->VideoInfo().DurationUs;
    if (limit <= 0)
        limit = Facts.DurationUs;
    return timeUs < limit;
}

TVideoSession::WorkAreaFit TVideoSession::FitOfWorkArea(int64_t startUs, int64_t endUs) const {
    if (startUs >= Facts.DurationUs)
        return WorkAreaFit::StartPastVideo;
    if (endUs > Facts.DurationUs)
        return WorkAreaFit::EndPastVideo;
    if (startUs >= endUs)
        return WorkAreaFit::StartNotBeforeEnd;
    return WorkAreaFit::Fits;
}

TVideoSession::WorkAreaFit TVideoSession::SetWorkArea(int64_t startUs, int64_t endUs) {
    const WorkAreaFit fit = FitOfWorkArea(startUs, endUs);
    if (fit != WorkAreaFit::Fits)
        return fit;
    Work.StartUs = startUs;
    Work.EndUs = endUs;
    Position.PositionUs = startUs;
    Recount();
    return fit;
}

bool TVideoSession::SetAreaEndAt(int64_t timeUs, bool end) {
    if (!Loaded() || !(end ? timeUs > Work.StartUs : timeUs < Work.EndUs))
        return false;
    Position.PositionUs = (end ? Work.EndUs : Work.StartUs) = timeUs;
    SeekAndShow(timeUs);
    SetFrameIndexFrom(timeUs);
    Recount();
    return true;
}

int64_t TVideoSession::CommitMarker(int pixels, bool end) {
    Position.FrameIndex = BarPixelsToFrameIndex(pixels, Facts.TotalFrames);
    int64_t t = FrameIndexToTime(Position.FrameIndex, Facts.FramesPerSecond);
    if (t >= Facts.DurationUs)
        t = Facts.DurationUs - 1;
    if (t <= 0)
        t = 1;
    Position.PositionUs = t;
    (end ? Work.EndUs : Work.StartUs) = t;
    SeekAndShow(t);
    Recount();
    return t;
}

int TVideoSession::MarkerPixelsFor(int64_t timeUs) const {
    const int64_t frame = TimeToFrameIndex(timeUs, Facts.FramesPerSecond);
    return static_cast<int>(FrameIndexToBarPixels(frame, Facts.TotalFrames));
}

bool TVideoSession::ShowPictureAgain() {
    if (!Loaded() || !Probe->PictureReady())
        return false;
    FrameGrabber->ShowCurrentPicture();
    return true;
}

bool TVideoSession::PlayTurn() {
    const int64_t frameTime = Probe->FrameTime();
    if (frameTime == 0 && Position.DecodePositionUs >= Work.EndUs)
        return false;
    return frameTime < Work.EndUs && FrameGrabber->ShowNextFrame();
}

void TVideoSession::Rewind() {
    Position.PositionUs = Work.StartUs;
    SeekAndShow(Work.StartUs);
    SetFrameIndexFrom(Work.StartUs);
}

bool TVideoSession::StepBack(int64_t &shownUs) {
    const int64_t t = EffectiveFrameTime() - 800000;
    if (t < 0 || !SeekAndShow(t))
        return false;
    shownUs = t;
    SetFrameIndexFrom(t);
    return true;
}

bool TVideoSession::StepForward(int64_t &shownUs) {
    FrameGrabber->ShowNextFrame();
    const int64_t a = EffectiveFrameTime();
    if (a <= 0)
        return false;
    shownUs = a;
    SetFrameIndexFrom(a);
    return true;
}

bool TVideoSession::JumpToBar(int pixels, int64_t &timeUs) {
    if (!Loaded() || pixels < 0)
        return false;
    Position.FrameIndex = BarPixelsToFrameIndex(pixels, Facts.TotalFrames);
    timeUs = FrameIndexToTime(Position.FrameIndex, Facts.FramesPerSecond);
    return SeekAndShow(timeUs);
}

void TVideoSession::SetOutputWidth(int width) {
    PicWidth = width;
    if (Constrain && Ratio != 0)
        PicHeight = static_cast<int>(RoundHalfEven(width / Ratio));
}

void TVideoSession::SetOutputHeight(int height) {
    PicHeight = height;
    if (Constrain)
        PicWidth = static_cast<int>(RoundHalfEven(height * Ratio));
}

void TVideoSession::SetOutputSize(int width, int height) {
    PicWidth = width;
    PicHeight = height;
}

void TVideoSession::UseVideoSize() {
    Constrain = false;
    PicWidth = Facts.Width;
    PicHeight = Facts.Height;
}

void TVideoSession::ApplyConstraint(bool checked) {
    Constrain = checked;
    if (checked && PicHeight != 0)
        Ratio = static_cast<double>(PicWidth) / PicHeight;
}

std::string TVideoSession::ConstraintCaption() const {
    if (!Constrain)
        return "  Constrain Proportion";
    return "  Constrain Proportion  " + RatioText(Ratio, LocaleDecimalSeparator()) + " : 1";
}

PictureProvenance TVideoSession::ProvenanceOfPicture(const std::string &videoPath) const {
    return ProvenanceFromVideo(Facts, videoPath, EffectiveFrameTime(), Probe->KeyFrame());
}

bool TVideoSession::TakeCapture(ResizeFilter filter, EffectKind effect, TDibRaster &picture) {
    picture = TDibRaster();
    if (!Probe->PictureReady())
        return false;
    const bool copied = FrameGrabber->CopyToFramePicture(Frame);
    // The picture leaves the frame holder, which stays empty for the next.
    picture = std::move(Frame);
    Frame = TDibRaster();
    if (!copied) {
        picture = TDibRaster();
        return false;
    }
    // A capture always goes through the filter, even at the picture's own size.
    ResampleOutput(picture, PicWidth, PicHeight, filter);
    ApplyEffect(picture, effect);
    return true;
}
