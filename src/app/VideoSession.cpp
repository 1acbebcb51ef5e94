/*
 * Carries out the session's rules on the decoder, the probed facts, the work area and the playback
 * position. The frame grabber does every decode, seek and show against those same members, which
 * it holds by reference. For that reason the grabber is destroyed before the decoder is replaced
 * or released, and rebuilt afterwards. Changes to the work area end in Recount, which refigures
 * the counts from the rate and emits WorkAreaChanged. The output size keeps Ratio as width over
 * height and, while constrained, derives one side from the other with half-even rounding.
 */
#include "app/VideoSession.h"

#include "export/ProvenanceFromVideo.h"
#include "video/Timing.h"

#include <algorithm>
#include <utility>

VideoSession::VideoSession(std::unique_ptr<VideoDecoder> decoder, PictureSink &sink,
                           MessagePump &pump)
    : Probe(std::move(decoder)), Sink(sink), Pump(pump) {
    // Grabber exists only beside a decoder; every method that goes through Grabber or Probe needs
    // one.
    if (Probe)
        Grabber = std::make_unique<FrameGrabber>(*Probe, Facts, Position, Sink, Pump);
}

void VideoSession::Release() {
    // The grabber refers to the decoder, so it goes first.
    Grabber.reset();
    Probe.reset();
    // Frame is emptied so a released session holds no capture picture.
    Frame = TDibRaster();
}

OpenOutcome VideoSession::Open(const std::string &libavFolder, const std::string &fileName,
                               FirstPicture first) {
    // The file is tried in a decoder of its own, probed into values of its own, so that a
    // file that is no video leaves the one open untouched.
    std::unique_ptr<VideoDecoder> candidate = Probe->Sibling();
    ::VideoInfo facts;
    ::WorkArea work;
    ::PlaybackState position = Position;
    // The trial grabber writes into the local facts and position, so a failed open leaves Facts
    // and Position as they were.
    FrameGrabber trial(*candidate, facts, position, Sink, Pump);
    // No first picture here: the trial grabber is dropped on return, and the picture, when wanted,
    // comes from the grabber rebuilt below.
    const OpenOutcome outcome = OpenVideo(*candidate, libavFolder, fileName, trial, facts, work,
                                          position, Rate, FirstPicture::NotNeeded);
    if (outcome != OpenOutcome::Opened) {
        // The error is read from the candidate before it is destroyed on return; the open decoder
        // is untouched.
        OpenError = candidate->LastError();
        return outcome;
    }
    OpenError.clear();
    // The grabber refers to the decoder it is about to lose.
    Grabber.reset();
    // The decoder is swapped only after the old grabber is gone, and the new grabber is then built
    // over it and the members just copied in.
    Probe = std::move(candidate);
    Facts = facts;
    Work = work;
    Position = position;
    Grabber = std::make_unique<FrameGrabber>(*Probe, Facts, Position, Sink, Pump);
    if (first == FirstPicture::Shown)
        Grabber->ShowNextFrame();
    // Ratio is set from the video, then ApplyConstraint(true) recomputes it from the output size,
    // which is the same size here, so 1920x1080 gives 1.777... either way.
    Ratio = static_cast<double>(Facts.Width) / Facts.Height;
    PicWidth = Facts.Width;
    PicHeight = Facts.Height;
    ApplyConstraint(true);
    emit WorkAreaChanged();
    return outcome;
}

void VideoSession::SetImagesPerSecond(double imagesPerSecond) {
    Rate = imagesPerSecond;
    Recount();
}

void VideoSession::Recount() {
    RecountWorkArea(Work, Rate);
    emit WorkAreaChanged();
}

void VideoSession::SetFrameIndexFrom(int64_t timeUs) {
    Position.FrameIndex = TimeToFrameIndex(timeUs, Facts.FramesPerSecond);
}

bool VideoSession::SetStartFromPicture() {
    if (!Loaded())
        return false;
    Position.PositionUs = EffectiveFrameTime();
    // The start must be from 0 up to just before the present end; PositionUs has already taken the
    // picture's time when the check fails.
    if (Position.PositionUs < 0 || Position.PositionUs >= Work.EndUs)
        return false;
    Work.StartUs = Position.PositionUs;
    SetFrameIndexFrom(Work.StartUs);
    Recount();
    return true;
}

bool VideoSession::SetEndFromPicture() {
    if (!Loaded())
        return false;
    Position.PositionUs = EffectiveFrameTime();
    // The end must be positive and past the start, so a picture at time 0 is never taken as the
    // end.
    if (Position.PositionUs <= 0 || Position.PositionUs <= Work.StartUs)
        return false;
    Work.EndUs = Position.PositionUs;
    SetFrameIndexFrom(Work.EndUs);
    Recount();
    return true;
}

VideoSession::WorkAreaFit VideoSession::FitOfWorkArea(int64_t startUs, int64_t endUs) const {
    // The checks run in this order, so start 10 s and end 5 s on a 4 s video report
    // StartPastVideo, not the other two rules it breaks.
    if (startUs >= Facts.DurationUs)
        return WorkAreaFit::StartPastVideo;
    if (endUs > Facts.DurationUs)
        return WorkAreaFit::EndPastVideo;
    if (startUs >= endUs)
        return WorkAreaFit::StartNotBeforeEnd;
    return WorkAreaFit::Fits;
}

VideoSession::WorkAreaFit VideoSession::SetWorkArea(int64_t startUs, int64_t endUs) {
    const WorkAreaFit fit = FitOfWorkArea(startUs, endUs);
    if (fit != WorkAreaFit::Fits)
        return fit;
    Work.StartUs = startUs;
    Work.EndUs = endUs;
    Position.PositionUs = startUs;
    Recount();
    return fit;
}

bool VideoSession::SetAreaEndAt(int64_t typedUs, bool end) {
    // Typed fields are not limited to their clock range, and a sign counts as a digit.
    const int64_t timeUs = std::clamp<int64_t>(typedUs, 0, Facts.DurationUs);
    // For the end the time must be after the start, for the start before the end; equal times are
    // refused either way.
    if (!Loaded() || !(end ? timeUs > Work.StartUs : timeUs < Work.EndUs))
        return false;
    // The chained assignment gives the chosen end and PositionUs the same time.
    Position.PositionUs = (end ? Work.EndUs : Work.StartUs) = timeUs;
    SeekAndShow(timeUs);
    SetFrameIndexFrom(timeUs);
    Recount();
    return true;
}

int64_t VideoSession::CommitMarker(int pixels, bool end) {
    // The pixel is turned into a frame and that frame back into a time, so the committed time sits
    // on the frame's start before the clamp below.
    Position.FrameIndex = BarPixelsToFrameIndex(pixels, Facts.TotalFrames);
    int64_t t = FrameIndexToTime(Position.FrameIndex, Facts.FramesPerSecond);
    // Kept within 1 .. DurationUs - 1: a marker dropped at the far right gives DurationUs - 1 and
    // one at the far left gives 1.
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

int VideoSession::MarkerPixelsFor(int64_t timeUs) const {
    const int64_t frame = TimeToFrameIndex(timeUs, Facts.FramesPerSecond);
    return static_cast<int>(FrameIndexToBarPixels(frame, Facts.TotalFrames));
}

bool VideoSession::ShowPictureAgain() {
    if (!Loaded() || !Probe->PictureReady())
        return false;
    Grabber->ShowCurrentPicture();
    return true;
}

bool VideoSession::PlayTurn() {
    const int64_t frameTime = Probe->FrameTime();
    // A frame time of 0 with the decode clock already at or past the work area's end stops the
    // loop without asking the grabber for another frame.
    if (frameTime == 0 && Position.DecodePositionUs >= Work.EndUs)
        return false;
    // Otherwise a picture at or past the end stops the loop, and so does a grabber that shows
    // nothing.
    return frameTime < Work.EndUs && Grabber->ShowNextFrame();
}

void VideoSession::Rewind() {
    Position.PositionUs = Work.StartUs;
    SeekAndShow(Work.StartUs);
    SetFrameIndexFrom(Work.StartUs);
}

bool VideoSession::StepBack(int64_t &shownUs) {
    // 800000 µs is the 0.8 s step; from a picture at 0.5 s the target is negative and nothing is
    // sought.
    const int64_t t = EffectiveFrameTime() - 800000;
    if (t < 0 || !SeekAndShow(t))
        return false;
    shownUs = t;
    SetFrameIndexFrom(t);
    return true;
}

bool VideoSession::StepForward(int64_t &shownUs) {
    // The next frame is shown first and its time read after, so the time reported is the new
    // picture's.
    Grabber->ShowNextFrame();
    const int64_t a = EffectiveFrameTime();
    if (a <= 0)
        return false;
    shownUs = a;
    SetFrameIndexFrom(a);
    return true;
}

bool VideoSession::JumpToBar(int pixels, int64_t &timeUs) {
    if (!Loaded() || pixels < 0)
        return false;
    Position.FrameIndex = BarPixelsToFrameIndex(pixels, Facts.TotalFrames);
    timeUs = FrameIndexToTime(Position.FrameIndex, Facts.FramesPerSecond);
    return SeekAndShow(timeUs);
}

void VideoSession::SetOutputWidth(int width) {
    PicWidth = width;
    // With Ratio 1.777... a width of 640 gives 640 / 1.777... = 360; a Ratio of 0 leaves the
    // height alone.
    if (Constrain && Ratio != 0)
        PicHeight = static_cast<int>(RoundHalfEven(width / Ratio));
}

void VideoSession::SetOutputHeight(int height) {
    PicHeight = height;
    // With Ratio 1.777... a height of 360 gives 640.
    if (Constrain)
        PicWidth = static_cast<int>(RoundHalfEven(height * Ratio));
}

void VideoSession::SetOutputSize(int width, int height) {
    PicWidth = width;
    PicHeight = height;
}

void VideoSession::UseVideoSize() {
    Constrain = false;
    PicWidth = Facts.Width;
    PicHeight = Facts.Height;
}

void VideoSession::ApplyConstraint(bool checked) {
    Constrain = checked;
    // A zero height keeps the previous ratio rather than dividing by it.
    if (checked && PicHeight != 0)
        Ratio = static_cast<double>(PicWidth) / PicHeight;
}

std::string VideoSession::ConstraintCaption() const {
    if (!Constrain)
        return "  Constrain Proportion";
    // The ratio is written with the user's locale decimal separator, as it is shown in a window.
    return "  Constrain Proportion  " + RatioText(Ratio, LocaleDecimalSeparator()) + " : 1";
}

PictureProvenance VideoSession::ProvenanceOfPicture(const std::string &videoPath) const {
    return ProvenanceFromVideo(Facts, videoPath, Grabber->PictureTime(), Probe->KeyFrame());
}

bool VideoSession::TakeCapture(ResizeFilter filter, EffectKind effect, TDibRaster &picture) {
    // The picture is cleared first, so every false return leaves it empty.
    picture = TDibRaster();
    if (!Probe->PictureReady())
        return false;
    // The copy lands in Frame; Frame is then moved out and reset whether or not the copy worked.
    const bool copied = Grabber->CopyToFramePicture(Frame);
    // The picture leaves the frame holder, which stays empty for the next.
    picture = std::move(Frame);
    Frame = TDibRaster();
    if (!copied) {
        picture = TDibRaster();
        return false;
    }
    // A capture always goes through the filter, even at the picture's own size.
    ResampleOutput(picture, PicWidth, PicHeight, filter);
    // The effect runs on the resampled picture, so it works at the output size.
    ApplyEffect(picture, effect);
    return true;
}
