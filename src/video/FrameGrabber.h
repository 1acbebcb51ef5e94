#pragma once

#include "imaging/DibRaster.h"
#include "imaging/RotatePicture.h"
#include "video/FFmpegDecoder.h"
#include "video/VideoState.h"

#include <cstdint>

// Receives each picture the grabber puts on screen. The preview window fits it into the
// display, the command line may ignore it, tests record which frame it was.
class TPictureSink {
  public:
    virtual ~TPictureSink() = default;
    // The full-size 32-bit picture just decoded, at the shape it shows at (its pixels
    // stretched to their shape, turned upright); the sink may resize it in place, as the
    // preview does, because the next picture replaces it anyway.
    virtual void ShowPicture(TDibRaster &previewBitmap) = 0;
};

// Keeps a window responsive while a long loop runs on its thread.
class TMessagePump {
  public:
    virtual ~TMessagePump() = default;
    // Handles whatever input is waiting, once.
    virtual void ProcessMessages() = 0;
    // Returns once `milliseconds` have passed, handling input meanwhile.
    virtual void PumpDelay(int32_t milliseconds) = 0;
};

// Turns times into decoded pictures: keeps the decode clock in PlaybackState, steps the
// decoder, seeks, hands shown pictures to the sink and the current picture to capture and
// export. Everything runs on the caller's thread; input handled while it pumps may set
// PlaybackState::AbortSeek to end a forward search.
class TFrameGrabber {
  public:
    TFrameGrabber(VideoDecoder &decoder, const VideoInfo &info, PlaybackState &playback,
                  TPictureSink &sink, TMessagePump &pump);

    // Decodes and shows one more picture. False when the decoder has none to give, and
    // then nothing changes.
    bool ShowNextFrame();
    // Shows the decoder's current picture again.
    void ShowCurrentPicture();

    // Seeks to `timeUs` and decodes forward until a picture reaches it, then shows the
    // picture after that one. False only when the search was aborted; a seek past the end
    // returns true and leaves the screen as it was.
    bool SeekAndShow(int64_t timeUs);

    // Time of the picture on screen: the decoder's frame time, or the decode clock when
    // the decoder reports exactly 0 (streams without time stamps report 0 throughout).
    int64_t EffectiveFrameTime() const;

    // The decoder's current picture, upright, at its stored size and 24 bits per pixel: pixels
    // that are not square are left as stored, for the caller resamples it to the output size
    // anyway, and one resampling loses less than two. False when the decoder has no picture
    // or could not convert it (the target is then black).
    bool CopyToFramePicture(TDibRaster &framePicture);

    TDibRaster &PreviewBitmap() { return Preview; }
    const TDibRaster &PreviewBitmap() const { return Preview; }

  private:
    VideoDecoder &Decoder;
    const VideoInfo &Info;
    PlaybackState &Playback;
    TPictureSink &Sink;
    TMessagePump &Pump;
    TDibRaster Preview;
};

// Converts a picture to 24 bits per pixel in place; pictures already at 24 bits are left.
void ConvertTo24Bits(TDibRaster &picture);
