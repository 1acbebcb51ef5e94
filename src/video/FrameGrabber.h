#pragma once

#include "imaging/DibRaster.h"
#include "imaging/RotatePicture.h"
#include "video/FFmpegDecoder.h"
#include "video/MessagePump.h"
#include "video/PictureSink.h"
#include "video/VideoState.h"

#include <cstdint>

// Turns times into decoded pictures: keeps the decode clock in PlaybackState, steps the
// decoder, seeks, hands shown pictures to the sink and the current picture to capture and
// export. Everything runs on the caller's thread; input handled while it pumps may set
// PlaybackState::AbortSeek to end a forward search.
class FrameGrabber {
  public:
    FrameGrabber(VideoDecoder &decoder, const VideoInfo &info, PlaybackState &playback,
                 PictureSink &sink, MessagePump &pump);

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

    // The time of the picture the decoder holds, which a capture records: its own time stamp,
    // 0 included, or for a picture without one the decode clock as it stood when the picture
    // was shown. Unlike EffectiveFrameTime it never reads a later picture's clock.
    int64_t PictureTime() const;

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
    PictureSink &Sink;
    MessagePump &Pump;
    TDibRaster Preview;
    int64_t ShownClockUs = 0;
};
