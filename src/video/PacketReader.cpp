#include "video/PacketReader.h"

#include <algorithm>

namespace {

// Packets read ahead while looking for a key frame to jump to stop short of this much data,
// which a few seconds of even a large, detailed video stay well under.
constexpr size_t kMostHeldBytes = 64u << 20;

} // namespace

bool PacketReader::Open(AVFormatContext *openFormat, int index, AVCodecContext *openCodec,
                        AVFrame *scratch) {
    Close();
    packet = av.av_packet_alloc();
    if (!packet)
        return false;
    format = openFormat;
    streamIndex = index;
    codec = openCodec;
    FindOrigin(scratch);
    return true;
}

void PacketReader::Close() {
    DropHeldPackets();
    ForgetSent();
    if (packet)
        av.av_packet_free(&packet);
    format = nullptr;
    codec = nullptr;
    streamIndex = -1;
    demuxerDone = false;
    origin = AV_NOPTS_VALUE;
    ForgetSkipping();
}

bool PacketReader::GivenAlready(int64_t time) const {
    return givenUpTo != NoFrameTime && time != NoFrameTime && time <= givenUpTo;
}

void PacketReader::PictureGiven(int64_t time) {
    givenUpTo = NoFrameTime;
    if (time != NoFrameTime && time >= skipBefore)
        skipBefore = NoFrameTime;
}

int PacketReader::SendNextPacket() {
    if (!NextPacket()) {
        // End of file or a read error: the decoder is to give the pictures it still holds.
        demuxerDone = true;
        av.avcodec_send_packet(codec, nullptr);
        return 0;
    }
    const int rc = Send(packet);
    av.av_packet_unref(packet);
    return rc;
}

// Decodes up to the first picture to learn its time stamp, then empties the decoder
// again. The packets read stay held, so decoding still begins at the start of the file.
void PacketReader::FindOrigin(AVFrame *scratch) {
    const AVStream *stream = Stream();
    origin = stream->start_time;
    bool sentFlush = false;
    for (;;) {
        const int rc = av.avcodec_receive_frame(codec, scratch);
        if (rc == 0) {
            if (scratch->best_effort_timestamp != AV_NOPTS_VALUE)
                origin = scratch->best_effort_timestamp;
            break;
        }
        if (rc != AVERROR(EAGAIN) || sentFlush || heldBytes >= kMostHeldBytes)
            break;
        AVPacket *next = av.av_packet_alloc();
        if (!next)
            break;
        if (ReadVideoPacket(next)) {
            HoldPacket(next); // the decoder takes its own reference; this one stays for later
            av.avcodec_send_packet(codec, next);
        } else {
            av.av_packet_free(&next);
            readEnded = true;
            sentFlush = true;
            av.avcodec_send_packet(codec, nullptr);
        }
    }
    av.av_frame_unref(scratch);
    av.avcodec_flush_buffers(codec);
}

int64_t PacketReader::TimeOf(int64_t timestamp) const {
    if (timestamp == AV_NOPTS_VALUE)
        return NoFrameTime;
    if (origin != AV_NOPTS_VALUE)
        timestamp -= origin;
    return av.av_rescale_q(timestamp, Stream()->time_base, AVRational{1, 1000000});
}

int64_t PacketReader::OriginUs() const {
    return origin == AV_NOPTS_VALUE
               ? 0
               : av.av_rescale_q(origin, Stream()->time_base, AVRational{1, 1000000});
}

int64_t PacketReader::SinceOrigin(int64_t duration, int64_t startTime, AVRational timeBase) const {
    if (origin == AV_NOPTS_VALUE || startTime == AV_NOPTS_VALUE)
        return duration;
    const int64_t shift = av.av_rescale_q(origin, Stream()->time_base, timeBase) - startTime;
    return std::max<int64_t>(duration - shift, 0);
}

void PacketReader::ForgetSkipping() {
    skipBefore = NoFrameTime;
    latestSkippable = NoFrameTime;
    givenUpTo = NoFrameTime;
}

void PacketReader::DropHeldPackets() {
    for (AVPacket *held : heldPackets)
        av.av_packet_free(&held);
    heldPackets.clear();
    heldBytes = 0;
    readEnded = false;
}

void PacketReader::ForgetSent() {
    sentAny = false;
    sentUpTo = NoFrameTime;
    sentUntimed = false;
}

// Seeks near the time and empties the decoder. Demuxers that search by time stamp alone
// (transport and program streams) land on whatever packet is near, key frame or not,
// and by its decoding time: SeekToKeyFrame finds the key frame from there. A time at or
// before 0 goes back to the start of the file, before every packet of the first
// pictures, whose decoding times can lie before the first picture's time.
int PacketReader::SeekStream(int64_t timeUs) {
    const AVStream *stream = Stream();
    int rc = 0;
    if (timeUs > 0) {
        const int64_t target =
            av.av_rescale_q(timeUs + OriginUs(), AVRational{1, 1000000}, stream->time_base);
        rc = av.avformat_seek_file(format, streamIndex, INT64_MIN, target, target, 0);
    } else {
        int64_t first = origin == AV_NOPTS_VALUE ? 0 : origin;
        if (stream->start_time != AV_NOPTS_VALUE)
            first = std::min(first, stream->start_time);
        const int64_t target = first - av.av_rescale_q(1, AVRational{1, 1}, stream->time_base);
        rc = av.avformat_seek_file(format, streamIndex, INT64_MIN, target, INT64_MAX, 0);
    }
    av.avcodec_flush_buffers(codec);
    DropHeldPackets();
    ForgetSent();
    demuxerDone = false;
    return rc;
}

// Keeps a packet read ahead for the decoder, after those held already.
void PacketReader::HoldPacket(AVPacket *packetRead) {
    heldPackets.push_back(packetRead);
    heldBytes += static_cast<size_t>(std::max(packetRead->size, 0));
}

// Reads on to the first key frame and holds it when it is shown at or before the time.
// The packets before it are dropped: without the pictures they refer to, they cannot be
// decoded.
PacketReader::KeyFrameFound PacketReader::HoldFirstKeyFrameShownBy(int64_t timeUs) {
    size_t bytesRead = 0;
    while (bytesRead < kMostHeldBytes) {
        AVPacket *next = av.av_packet_alloc();
        if (!next)
            return KeyFrameFound::None;
        if (!ReadVideoPacket(next)) {
            av.av_packet_free(&next);
            return KeyFrameFound::TooLate;
        }
        if (next->flags & AV_PKT_FLAG_KEY) {
            if (next->pts != AV_NOPTS_VALUE && TimeOf(next->pts) <= timeUs) {
                HoldPacket(next);
                return KeyFrameFound::ShownByTime;
            }
            av.av_packet_free(&next);
            return KeyFrameFound::TooLate;
        }
        bytesRead += static_cast<size_t>(std::max(next->size, 0));
        av.av_packet_free(&next);
    }
    return KeyFrameFound::None;
}

// Seeks to a key frame shown at or before the time and holds it for the decoder. A seek
// can land after that key frame: the index may place key frames by their decoding time,
// which comes before the time they are shown, and a search by time stamp lands near the
// time rather than on a key frame. Steps back until it does not, at most to the start.
bool PacketReader::SeekToKeyFrame(int64_t timeUs) {
    int64_t back = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        const int64_t seekTime = timeUs - back;
        if (SeekStream(seekTime) < 0)
            return false;
        switch (HoldFirstKeyFrameShownBy(timeUs)) {
        case KeyFrameFound::ShownByTime:
            return true;
        case KeyFrameFound::None:
            return false;
        case KeyFrameFound::TooLate:
            break;
        }
        if (seekTime <= 0)
            return false;
        back = back == 0 ? 1000000 : back * 2;
    }
    return false;
}

// Reads the next packet of the video stream into `target`; false at the end of the file
// or on a read error.
bool PacketReader::ReadVideoPacket(AVPacket *target) {
    for (;;) {
        if (av.av_read_frame(format, target) < 0)
            return false;
        if (target->stream_index == streamIndex)
            return true;
        av.av_packet_unref(target);
    }
}

// Whether reading ahead for a key frame could spare the decoder work: the caller waits
// for a time and every picture sent since the last seek or jump lies before it, so none
// of them can be the one it waits for.
bool PacketReader::MayJump() const {
    return skipBefore != NoFrameTime && !sentUntimed &&
           (sentUpTo == NoFrameTime || sentUpTo < skipBefore);
}

// Reads on while the packets lie before the time the caller waits for. A key frame at or
// before that time starts a stretch that decodes as it would after a seek, and every
// picture at or after the time lies in it or after it: the packets before the key frame
// are dropped, with what the decoder still holds, and decoding goes on from the key
// frame. The key frame must not lie after the time, or the pictures shown before it but
// coded after it (an open group's) could be the one waited for and would come out
// damaged. Stops at the first packet at or after the time or without a time stamp; the
// packets read stay held for the decoder.
void PacketReader::LookForKeyFrame() {
    while (heldBytes < kMostHeldBytes) {
        AVPacket *next = av.av_packet_alloc();
        if (!next)
            return;
        if (!ReadVideoPacket(next)) {
            av.av_packet_free(&next);
            readEnded = true;
            return;
        }
        const int64_t time = next->pts == AV_NOPTS_VALUE ? NoFrameTime : TimeOf(next->pts);
        if (time != NoFrameTime && (next->flags & AV_PKT_FLAG_KEY) && time <= skipBefore)
            DropWhatComesBeforeKeyFrame();
        HoldPacket(next);
        if (time == NoFrameTime || time >= skipBefore)
            return;
    }
}

// Drops the held packets and empties the decoder, as a seek to the key frame about to be
// held would.
void PacketReader::DropWhatComesBeforeKeyFrame() {
    for (const AVPacket *held : heldPackets)
        latestSkippable = std::max(latestSkippable, TimeOf(held->pts));
    const bool readToEnd = readEnded;
    DropHeldPackets();
    readEnded = readToEnd;
    if (sentAny)
        av.avcodec_flush_buffers(codec);
    ForgetSent();
}

// The next packet for the decoder, in `packet`: a held one, or one read now. False at
// the end of the stream.
bool PacketReader::NextPacket() {
    if (heldPackets.empty() && !readEnded && MayJump())
        LookForKeyFrame();
    if (heldPackets.empty())
        return !readEnded && ReadVideoPacket(packet);
    AVPacket *held = heldPackets.front();
    heldPackets.pop_front();
    heldBytes -= static_cast<size_t>(std::max(held->size, 0));
    av.av_packet_move_ref(packet, held);
    av.av_packet_free(&held);
    return true;
}

// Whether the decoder may leave this packet's picture undecoded should nothing refer
// to it: only a picture known to lie before the time the caller waits for.
bool PacketReader::MaySkip(const AVPacket *p) const {
    return skipBefore != NoFrameTime && p->pts != AV_NOPTS_VALUE && TimeOf(p->pts) < skipBefore;
}

int PacketReader::Send(const AVPacket *p) {
    const bool skippable = MaySkip(p);
    // Read for each packet, also by the frame threads, which copy it as they take one.
    codec->skip_frame = skippable ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    if (skippable)
        latestSkippable = std::max(latestSkippable, TimeOf(p->pts));
    sentAny = true;
    if (p->pts == AV_NOPTS_VALUE)
        sentUntimed = true;
    else
        sentUpTo = std::max(sentUpTo, TimeOf(p->pts));
    return av.avcodec_send_packet(codec, p);
}

// At the end of the stream: when a picture after the last one given out was skipped,
// decodes the stream again from the key frame before that picture, every picture after
// it included, so the stream ends on the picture it would have ended on. False when
// nothing was skipped there or the stream cannot seek.
bool PacketReader::RestartForSkippedTail(int64_t lastTime) {
    if (lastTime == NoFrameTime || latestSkippable <= lastTime)
        return false;
    const int64_t last = lastTime;
    ForgetSkipping();
    if (!SeekToKeyFrame(last) && SeekStream(last) < 0)
        return false;
    givenUpTo = last;
    skipBefore = last + 1; // what lies up to the last picture has been seen already
    return true;
}
