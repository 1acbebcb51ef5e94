#include "video/FrameGrabber.h"

#include "imaging/ConvertTo24Bits.h"
#include "imaging/DibScale.h"

#include <utility>

namespace {

// A picture of pixels that are not square looks squeezed until it is stretched to the
// shape its pixels have on a screen.
void StretchToPixelShape(TDibRaster &picture, SampleAspectRatio aspect) {
    const int32_t width = aspect.DisplayedWidth(picture.Width);
    if (picture.IsEmpty() || width == picture.Width)
        return;
    TDibRaster stretched;
    stretched.Allocate(width, picture.RowCount, picture.BitsPerPixel);
    ScaleBilinear(picture, stretched);
    picture = std::move(stretched);
}

} // namespace

FrameGrabber::FrameGrabber(VideoDecoder &decoder, const VideoInfo &info, PlaybackState &playback,
                           PictureSink &sink, MessagePump &pump)
    : Decoder(decoder), Info(info), Playback(playback), Sink(sink), Pump(pump) {}

bool FrameGrabber::ShowNextFrame() {
    if (!Decoder.Decode())
        return false;
    ShownClockUs = Playback.DecodePositionUs;
    Playback.DecodePositionUs += Info.FrameIntervalUs;
    ShowCurrentPicture();
    return true;
}

void FrameGrabber::ShowCurrentPicture() {
    Decoder.SetOutputDepth(32);
    Decoder.CopyPicture(Preview);
    StretchToPixelShape(Preview, Info.SampleAspect);
    TurnUpright(Preview, Info.Orientation);
    Sink.ShowPicture(Preview);
}

bool FrameGrabber::SeekAndShow(int64_t timeUs) {
    Decoder.Seek(timeUs);
    // The search passes over every picture before the time: those nothing refers to need
    // not be decoded at all.
    Decoder.SkipPicturesBefore(timeUs);
    Playback.DecodePositionUs = timeUs;
    int64_t last = 0;
    bool decoded = false;
    for (int attempt = 0; attempt < 10 && !decoded; ++attempt)
        decoded = Decoder.Decode();
    if (decoded) {
        Playback.DecodePositionUs += Info.FrameIntervalUs;
        // No time stamp: there is nothing to search by, so the next picture will do. A
        // picture stamped 0 is searched from like any other.
        if (!Decoder.FrameHasTimeStamp()) {
            ShowNextFrame();
            return true;
        }
        last = Decoder.FrameTime();
    }
    while (last < timeUs) {
        Playback.DecodePositionUs += Info.FrameIntervalUs;
        if (!Decoder.Decode())
            break;
        last = Decoder.FrameTime();
        Pump.PumpDelay(1);
        if (Playback.AbortSeek)
            return false;
    }
    ShowNextFrame();
    Playback.DecodePositionUs += Info.FrameIntervalUs;
    return true;
}

int64_t FrameGrabber::EffectiveFrameTime() const {
    const int64_t frameTime = Decoder.FrameTime();
    return frameTime == 0 ? Playback.DecodePositionUs : frameTime;
}

int64_t FrameGrabber::PictureTime() const {
    return Decoder.FrameHasTimeStamp() ? Decoder.FrameTime() : ShownClockUs;
}

bool FrameGrabber::CopyToFramePicture(TDibRaster &framePicture) {
    const bool copied = Decoder.CopyPicture(framePicture);
    if (!framePicture.IsEmpty())
        ConvertTo24Bits(framePicture);
    TurnUpright(framePicture, Info.Orientation);
    return copied;
}
