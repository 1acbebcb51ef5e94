#pragma once

#include "export/DecodingBalance.h"
#include "export/ExportRequest.h"
#include "export/PumpPacer.h"
#include "video/AheadDecoders.h"
#include "video/DecodedPicture.h"
#include "video/FFmpegDecoder.h"
#include "video/FrameGrabber.h"
#include "video/VideoState.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Brings an export from one round's picture to the next: decoding forward, seeking where the
// pictures lie far apart, or taking what another decoder found ahead.
//
// When the work area spans several key frames, other decoders find the pictures of the
// stretches between the first and the last key frame while the job's own decoder works on
// the first, then skips over theirs to the next it must search itself: one no other decoder
// had come to, and the last. How many search at once follows where the job waits (see
// DecodingBalance). Every run leaves the job's decoder at the last picture taken, as one
// decoder alone would.
class PictureStepper {
  public:
    enum class Advance {
        Reached,      // the decoder stands at the next round's picture
        PastWorkArea, // the next round would lie past the work area's end
        VideoEnded,   // the video holds no picture past the one taken last
    };

    PictureStepper(VideoDecoder &decoder, const VideoInfo &info, const WorkArea &area,
                   PlaybackState &playback, FrameGrabber &grabber, PumpPacer &pacer,
                   const std::atomic<bool> &cancel);

    // Before a run's first round: which rounds the other decoders take, if any.
    void Begin(const ExportRequest &request, int32_t frameCount);
    // Moves PositionUs on by one round's step and finds the picture of `round` there.
    Advance AdvanceToNextFrameTime(const ExportRequest &request, int32_t round);
    // After a run's last round: the other decoders stop, and the job's decoder is brought
    // to the last picture taken.
    void Finish();

    // The round's picture, held for the output; null when there is none (PictureError
    // says why).
    std::shared_ptr<const DecodedPicture> HoldPicture();
    std::string PictureError() const;
    bool KeyFrame() const;
    // The time of the round's picture.
    int64_t ReachedTime() const;
    // The time of the video's last picture, once an advance has found no picture after it.
    int64_t LastPictureUs() const { return LastPicture; }

  private:
    // Decodes on from the key frame before the time to the video's end, where it leaves the
    // decoder; the time of the last picture found, or `timeUs` for none.
    int64_t DecodeToTheLastPictureFrom(int64_t timeUs);
    // The other decoders, for the stretches between the first and the last; none when the
    // job's decoder takes every round.
    std::unique_ptr<AheadDecoders> PlanAhead(const ExportRequest &request, int32_t frameCount);
    // The search AdvanceToNextFrameTime makes, which times it for the balance.
    Advance FindNextPicture(const ExportRequest &request, int32_t round);
    // After a run that ended on a round another decoder took (cancelled, or past the work
    // area), brings the job's decoder to that round's picture, as if it had taken it, so
    // that what the host shows and plays next goes on from there.
    void CatchUpWithAheadPicture();

    VideoDecoder &Decoder;
    const VideoInfo &Info;
    const WorkArea &Area;
    PlaybackState &Playback;
    FrameGrabber &Grabber;
    PumpPacer &Pacer;
    const std::atomic<bool> &CancelFlag;
    std::unique_ptr<AheadDecoders> Ahead;
    // Where the job waits decides how many of the other decoders search at once.
    std::optional<DecodingBalance> Balance;
    std::chrono::steady_clock::time_point RoundEnded;
    int64_t RoundEndedProcessorUs = 0;
    // The picture of the round, when another decoder found it rather than the job's.
    std::optional<AheadPicture> AheadFound;
    int64_t LastPicture = NoFrameTime;
};
