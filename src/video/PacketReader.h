#pragma once

#include "video/FFmpegLibraries.h"
#include "video/FrameTime.h"

#include <cstdint>
#include <deque>

// Reads the video stream's packets and hands them to the decoder, on the clock whose 0 is
// the first picture the file shows. Besides plain reading it seeks to key frames, reads
// ahead to jump to a key frame when the caller waits for a later time, lets the decoder
// skip pictures nobody waits for, and decodes the stream's tail again when a skipped
// picture turns out to have been the last one.
class PacketReader {
  public:
    explicit PacketReader(FFmpegLibraries &av) : av(av) {}
    ~PacketReader() { Close(); }
    PacketReader(const PacketReader &) = delete;
    PacketReader &operator=(const PacketReader &) = delete;

    // Starts reading stream `streamIndex` of `format` for `codec`, whose first picture is
    // decoded into `scratch` to learn where time 0 lies. False when out of memory.
    bool Open(AVFormatContext *format, int streamIndex, AVCodecContext *codec, AVFrame *scratch);
    void Close();

    // A time stamp of the stream, in microseconds since time 0; NoFrameTime for none.
    int64_t TimeOf(int64_t timestamp) const;
    // A duration that counts from `startTime` (in `timeBase`), counted from time 0 instead,
    // so that the video still ends where it did.
    int64_t SinceOrigin(int64_t duration, int64_t startTime, AVRational timeBase) const;

    // Seeks near the time and empties the decoder; gives what the demuxer's seek gave.
    int SeekStream(int64_t timeUs);
    // Seeks to a key frame shown at or before the time and holds it for the decoder.
    bool SeekToKeyFrame(int64_t timeUs);

    // Pictures timed before this that no other picture refers to may be left undecoded.
    void SkipPicturesBefore(int64_t timeUs) { skipBefore = timeUs; }
    void ForgetSkipping();
    // Whether a picture at `time` was given out already, before the tail was decoded again.
    bool GivenAlready(int64_t time) const;
    // The decoder gave out a picture at `time`.
    void PictureGiven(int64_t time);
    // At the end of the stream, after the picture at `lastTime`: starts the tail over when
    // a picture after it was skipped. False when there is nothing to decode again.
    bool RestartForSkippedTail(int64_t lastTime);

    // Sends the decoder its next packet and gives what it answered; at the end of the
    // stream sends the final flush instead and gives 0.
    int SendNextPacket();
    // Whether the decoder has been sent its final flush.
    bool FlushSent() const { return demuxerDone; }

  private:
    // Where the first key frame after a seek lies against the time: shown by it, shown
    // after it (or none before the end of the file, when the seek went too far), or none
    // found in all the data a key frame could be expected in.
    enum class KeyFrameFound { ShownByTime, TooLate, None };

    const AVStream *Stream() const { return format->streams[streamIndex]; }
    int64_t OriginUs() const;
    void FindOrigin(AVFrame *scratch);
    void DropHeldPackets();
    void ForgetSent();
    void HoldPacket(AVPacket *packetRead);
    KeyFrameFound HoldFirstKeyFrameShownBy(int64_t timeUs);
    bool ReadVideoPacket(AVPacket *target);
    bool MayJump() const;
    void LookForKeyFrame();
    void DropWhatComesBeforeKeyFrame();
    bool NextPacket();
    bool MaySkip(const AVPacket *p) const;
    int Send(const AVPacket *p);

    FFmpegLibraries &av;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    int streamIndex = -1;
    AVPacket *packet = nullptr;
    bool demuxerDone = false; // the decoder has been sent its final flush

    // The time stamp of time 0, in the stream's time base: that of the first picture the
    // decoder presents. The stream's start time is the first packet's, which need not be
    // shown first, or at all: a cut stream can open on pictures that refer to ones it no
    // longer holds. AV_NOPTS_VALUE: the pictures' own stamps are the times.
    int64_t origin = AV_NOPTS_VALUE;

    // Pictures timed before this that no other picture refers to are left undecoded
    // (NoFrameTime: every picture is decoded).
    int64_t skipBefore = NoFrameTime;
    // The latest time of a packet handed to the decoder with leave to skip it. Should the
    // stream end while it lies after the last picture given out, a skipped picture would
    // have been the last one: the tail is then decoded again in full.
    int64_t latestSkippable = NoFrameTime;
    // Pictures up to this time were given out before the tail was decoded again.
    int64_t givenUpTo = NoFrameTime;

    // Packets read ahead of the decoder while looking for a key frame to jump to, in stream
    // order; the decoder takes them before the demuxer's next.
    std::deque<AVPacket *> heldPackets;
    size_t heldBytes = 0;
    bool readEnded = false; // the demuxer's last packet is among the held ones
    // What the decoder has been sent since the last seek or jump: whether anything, the
    // latest packet time, and whether a packet had no time stamp.
    bool sentAny = false;
    int64_t sentUpTo = NoFrameTime;
    bool sentUntimed = false;
};
