#include "video/FFmpegDecoder.h"

#include "imaging/ConvertTo24Bits.h"
#include "video/FFmpegLibraries.h"
#include "video/ReferencedPicture.h"
#include "video/StreamTags.h"
#include "video/YuvToBgr.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <thread>
#include <utility>

namespace {

// Packets read ahead while looking for a key frame to jump to stop short of this much data,
// which a few seconds of even a large, detailed video stay well under.
constexpr size_t kMostHeldBytes = 64u << 20;

// The colour matrix of a frame as swscale names it. Untagged pictures follow the usual
// broadcast convention: high definition from 720 lines up, standard definition below.
int SwsColorspace(const AVFrame *frame) {
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

YuvMatrix MatrixOf(int swsColorspace) {
    switch (swsColorspace) {
    case SWS_CS_ITU709:
        return YuvMatrix::Bt709;
    case SWS_CS_BT2020:
        return YuvMatrix::Bt2020;
    case SWS_CS_SMPTE240M:
        return YuvMatrix::Smpte240;
    case SWS_CS_FCC:
        return YuvMatrix::Fcc;
    default:
        return YuvMatrix::Bt601;
    }
}

// Planar 8-bit formats our own converter handles, with their chroma subsampling.
bool PlanarLayout(int format, int &shiftX, int &shiftY) {
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
        shiftX = shiftY = 1;
        return true;
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
        shiftX = 1;
        shiftY = 0;
        return true;
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
        shiftX = shiftY = 0;
        return true;
    default:
        return false;
    }
}

bool IsFullRange(const AVFrame *frame) {
    if (frame->color_range == AVCOL_RANGE_JPEG)
        return true;
    switch (frame->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

// The deprecated full-range formats carry their range in the name; swscale wants the plain
// format with the range given separately, or it warns and guesses.
AVPixelFormat PlainFormat(int format) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        return static_cast<AVPixelFormat>(format);
    }
}

} // namespace

struct FFmpegDecoder::Impl {
    // Shared with the pictures held by reference, which free their frames through it.
    std::shared_ptr<FFmpegLibraries> libraries = std::make_shared<FFmpegLibraries>();
    FFmpegLibraries &av = *libraries;
    bool loaded = false;
    std::string libraryFolder; // where the libraries were loaded from
    std::string lastError;

    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    // Receives the next picture: avcodec_receive_frame empties its target even when it has
    // nothing to give, and the last picture must outlive a failed decode.
    AVFrame *incoming = nullptr;
    int streamIndex = -1;
    int videoStreams = -1;
    bool demuxerDone = false; // the decoder has been sent its final flush
    bool pictureReady = false;
    int64_t frameTime = NoFrameTime;
    // The time stamp of time 0, in the stream's time base: that of the first picture the
    // decoder presents. The stream's start time is the first packet's, which need not be
    // shown first, or at all: a cut stream can open on pictures that refer to ones it no
    // longer holds. AV_NOPTS_VALUE: the pictures' own stamps are the times.
    int64_t origin = AV_NOPTS_VALUE;
    int outputDepth = 32;
    // Decoding threads for the next open (SetDecodingThreads): 0 lets the library choose.
    int threads = 0;

    // Pictures timed before this that no other picture refers to are left undecoded
    // (NoFrameTime: every picture is decoded).
    int64_t skipBefore = NoFrameTime;
    // The latest time of a packet handed to the decoder with leave to skip it. Should the
    // stream end while it lies after the last picture given out, a skipped picture would
    // have been the last one: the tail is then decoded again in full.
    int64_t latestSkippable = NoFrameTime;
    // Pictures up to this time were given out before the tail was decoded again.
    int64_t givenUpTo = NoFrameTime;
    std::string fileName; // of the open file, to start it over when it cannot seek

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

    // Conversion context, rebuilt when the picture's size, format or colours change.
    SwsContext *scaler = nullptr;
    int scalerWidth = 0, scalerHeight = 0, scalerFormat = -1, scalerColorspace = -1;
    bool scalerFullRange = false;
    int scalerDepth = 0;

    // Coefficients of our own converter, rebuilt when the colours change.
    YuvToBgrCoefficients coefficients;
    int coefficientsColorspace = -1;
    bool coefficientsFullRange = false;

    ~Impl() { CloseFile(); }

    void CloseFile() {
        if (!loaded)
            return;
        if (scaler)
            av.sws_freeContext(scaler);
        scaler = nullptr;
        scalerFormat = -1;
        DropHeldPackets();
        if (frame)
            av.av_frame_free(&frame);
        if (incoming)
            av.av_frame_free(&incoming);
        if (packet)
            av.av_packet_free(&packet);
        if (codec)
            av.avcodec_free_context(&codec);
        if (format)
            av.avformat_close_input(&format);
        streamIndex = -1;
        videoStreams = -1;
        demuxerDone = false;
        pictureReady = false;
        frameTime = NoFrameTime;
        origin = AV_NOPTS_VALUE;
        ForgetSkipping();
    }

    void ForgetSkipping() {
        skipBefore = NoFrameTime;
        latestSkippable = NoFrameTime;
        givenUpTo = NoFrameTime;
    }

    void DropHeldPackets() {
        for (AVPacket *held : heldPackets)
            av.av_packet_free(&held);
        heldPackets.clear();
        heldBytes = 0;
        readEnded = false;
    }

    void ForgetSent() {
        sentAny = false;
        sentUpTo = NoFrameTime;
        sentUntimed = false;
    }

    const AVStream *Stream() const {
        return streamIndex >= 0 ? format->streams[streamIndex] : nullptr;
    }

    bool Fail(const std::string &message) {
        lastError = message;
        return false;
    }

    bool OpenCodec() {
        const AVStream *stream = Stream();
        const AVCodec *decoder = av.avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder)
            return Fail("no decoder for the video stream's codec");
        codec = av.avcodec_alloc_context3(decoder);
        if (!codec)
            return Fail("out of memory");
        int rc = av.avcodec_parameters_to_context(codec, stream->codecpar);
        if (rc < 0)
            return Fail("cannot read the codec parameters: " + av.ErrorText(rc));
        codec->thread_count = threads;
        codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        codec->pkt_timebase = stream->time_base;
        rc = av.avcodec_open2(codec, decoder, nullptr);
        if (rc < 0)
            return Fail("cannot open the video decoder: " + av.ErrorText(rc));
        return true;
    }

    int64_t TimeOf(int64_t timestamp) const {
        if (timestamp == AV_NOPTS_VALUE)
            return NoFrameTime;
        if (origin != AV_NOPTS_VALUE)
            timestamp -= origin;
        return av.av_rescale_q(timestamp, Stream()->time_base, AVRational{1, 1000000});
    }

    int64_t OriginUs() const {
        return origin == AV_NOPTS_VALUE
                   ? 0
                   : av.av_rescale_q(origin, Stream()->time_base, AVRational{1, 1000000});
    }

    // Decodes up to the first picture to learn its time stamp, then empties the decoder
    // again. The packets read stay held, so decoding still begins at the start of the file.
    void FindOrigin() {
        const AVStream *stream = Stream();
        origin = stream->start_time;
        bool sentFlush = false;
        for (;;) {
            const int rc = av.avcodec_receive_frame(codec, incoming);
            if (rc == 0) {
                if (incoming->best_effort_timestamp != AV_NOPTS_VALUE)
                    origin = incoming->best_effort_timestamp;
                break;
            }
            if (rc != AVERROR(EAGAIN) || sentFlush || heldBytes >= kMostHeldBytes)
                break;
            AVPacket *next = av.av_packet_alloc();
            if (!next)
                break;
            if (ReadVideoPacket(next)) {
                Hold(next); // the decoder takes its own reference; this one stays for later
                av.avcodec_send_packet(codec, next);
            } else {
                av.av_packet_free(&next);
                readEnded = true;
                sentFlush = true;
                av.avcodec_send_packet(codec, nullptr);
            }
        }
        av.av_frame_unref(incoming);
        av.avcodec_flush_buffers(codec);
    }

    // A duration that counts from `startTime` (in `timeBase`), counted from time 0 instead,
    // so that the video still ends where it did.
    int64_t SinceOrigin(int64_t duration, int64_t startTime, AVRational timeBase) const {
        if (origin == AV_NOPTS_VALUE || startTime == AV_NOPTS_VALUE)
            return duration;
        const int64_t shift = av.av_rescale_q(origin, Stream()->time_base, timeBase) - startTime;
        return std::max<int64_t>(duration - shift, 0);
    }

    // Forgets the picture and what was to be skipped, as every seek does; false when no
    // video is open.
    bool StartSeek() {
        frameTime = NoFrameTime;
        pictureReady = false;
        ForgetSkipping();
        return (format && Stream() && codec) || Fail("no video is open");
    }

    // Seeks near the time and empties the decoder. Demuxers that search by time stamp alone
    // (transport and program streams) land on whatever packet is near, key frame or not,
    // and by its decoding time: SeekToKeyFrame finds the key frame from there. A time at or
    // before 0 goes back to the start of the file, before every packet of the first
    // pictures, whose decoding times can lie before the first picture's time.
    int SeekStream(int64_t timeUs) {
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
    void Hold(AVPacket *packetRead) {
        heldPackets.push_back(packetRead);
        heldBytes += static_cast<size_t>(std::max(packetRead->size, 0));
    }

    // Where the first key frame after a seek lies against the time: shown by it, shown
    // after it (or none before the end of the file, when the seek went too far), or none
    // found in all the data a key frame could be expected in.
    enum class KeyFrameFound { ShownByTime, TooLate, None };

    // Reads on to the first key frame and holds it when it is shown at or before the time.
    // The packets before it are dropped: without the pictures they refer to, they cannot be
    // decoded.
    KeyFrameFound HoldFirstKeyFrameShownBy(int64_t timeUs) {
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
                    Hold(next);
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
    bool SeekToKeyFrame(int64_t timeUs) {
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
    bool ReadVideoPacket(AVPacket *target) {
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
    bool MayJump() const {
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
    void LookForKeyFrame() {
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
            Hold(next);
            if (time == NoFrameTime || time >= skipBefore)
                return;
        }
    }

    // Drops the held packets and empties the decoder, as a seek to the key frame about to be
    // held would.
    void DropWhatComesBeforeKeyFrame() {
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
    bool NextPacket() {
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
    bool MaySkip(const AVPacket *p) const {
        return skipBefore != NoFrameTime && p->pts != AV_NOPTS_VALUE && TimeOf(p->pts) < skipBefore;
    }

    int Send(const AVPacket *p) {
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
    bool RestartForSkippedTail() {
        if (frameTime == NoFrameTime || latestSkippable <= frameTime)
            return false;
        const int64_t last = frameTime;
        ForgetSkipping();
        if (!SeekToKeyFrame(last) && SeekStream(last) < 0)
            return false;
        givenUpTo = last;
        skipBefore = last + 1; // what lies up to the last picture has been seen already
        return true;
    }

    const YuvToBgrCoefficients &CoefficientsFor(const AVFrame *picture) {
        const int colorspace = SwsColorspace(picture);
        const bool fullRange = IsFullRange(picture);
        if (colorspace != coefficientsColorspace || fullRange != coefficientsFullRange) {
            coefficients = MakeYuvToBgrCoefficients(MatrixOf(colorspace), fullRange);
            coefficientsColorspace = colorspace;
            coefficientsFullRange = fullRange;
        }
        return coefficients;
    }

    bool ConfigureScaler(int depth) {
        const int colorspace = SwsColorspace(frame);
        const bool fullRange = IsFullRange(frame);
        if (scaler && scalerWidth == frame->width && scalerHeight == frame->height &&
            scalerFormat == frame->format && scalerColorspace == colorspace &&
            scalerFullRange == fullRange && scalerDepth == depth)
            return true;
        if (scaler)
            av.sws_freeContext(scaler);
        scaler = av.sws_alloc_context();
        if (!scaler)
            return false;
        const AVPixelFormat target = depth == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
        av.av_opt_set_int(scaler, "srcw", frame->width, 0);
        av.av_opt_set_int(scaler, "srch", frame->height, 0);
        av.av_opt_set_int(scaler, "src_format", PlainFormat(frame->format), 0);
        av.av_opt_set_int(scaler, "dstw", frame->width, 0);
        av.av_opt_set_int(scaler, "dsth", frame->height, 0);
        av.av_opt_set_int(scaler, "dst_format", target, 0);
        av.av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND, 0);
        av.av_opt_set_int(scaler, "threads", 0, 0);
        if (av.sws_init_context(scaler, nullptr, nullptr) < 0) {
            av.sws_freeContext(scaler);
            scaler = nullptr;
            return false;
        }
        const int *matrix = av.sws_getCoefficients(colorspace);
        av.sws_setColorspaceDetails(scaler, matrix, fullRange ? 1 : 0,
                                    av.sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        scalerWidth = frame->width;
        scalerHeight = frame->height;
        scalerFormat = frame->format;
        scalerColorspace = colorspace;
        scalerFullRange = fullRange;
        scalerDepth = depth;
        return true;
    }
};

FFmpegDecoder::FFmpegDecoder() : d(std::make_unique<Impl>()) {}
FFmpegDecoder::~FFmpegDecoder() = default;

bool FFmpegDecoder::LibrariesLoaded() const {
    return d->loaded;
}

bool FFmpegDecoder::LoadLibraries(const std::string &folder) {
    if (d->loaded)
        return true;
    d->loaded = d->av.Load(folder, d->lastError);
    if (d->loaded)
        d->libraryFolder = folder;
    return d->loaded;
}

bool FFmpegDecoder::Open(const std::string &fileName) {
    Close();
    if (!d->loaded)
        return d->Fail("the decoding libraries are not loaded");
    auto &av = d->av;
    int rc = av.avformat_open_input(&d->format, fileName.c_str(), nullptr, nullptr);
    if (rc < 0) {
        d->format = nullptr;
        return d->Fail("cannot open " + fileName + ": " + av.ErrorText(rc));
    }
    rc = av.avformat_find_stream_info(d->format, nullptr);
    if (rc < 0) {
        d->CloseFile();
        return d->Fail("cannot read the streams of " + fileName + ": " + av.ErrorText(rc));
    }
    d->videoStreams = 0;
    for (unsigned i = 0; i < d->format->nb_streams; ++i) {
        const AVStream *stream = d->format->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (d->streamIndex < 0)
            d->streamIndex = static_cast<int>(i);
        ++d->videoStreams;
    }
    d->packet = av.av_packet_alloc();
    d->frame = av.av_frame_alloc();
    d->incoming = av.av_frame_alloc();
    if (!d->packet || !d->frame || !d->incoming) {
        d->CloseFile();
        return d->Fail("out of memory");
    }
    if (d->streamIndex >= 0 && !d->OpenCodec()) {
        const std::string reason = d->lastError;
        d->CloseFile();
        return d->Fail(reason);
    }
    if (d->streamIndex >= 0)
        d->FindOrigin();
    d->fileName = fileName;
    return true;
}

void FFmpegDecoder::Close() {
    d->CloseFile();
}

TFileStreamInfo FFmpegDecoder::FileInfo() const {
    TFileStreamInfo info;
    // AV_TIME_BASE is microseconds.
    if (d->format && d->format->duration != AV_NOPTS_VALUE && d->format->duration >= 0)
        info.DurationUs = d->Stream() ? d->SinceOrigin(d->format->duration, d->format->start_time,
                                                       AVRational{1, AV_TIME_BASE})
                                      : d->format->duration;
    if (d->format) {
        info.CreationTime = CreationTimeTag(d->av, d->format, d->Stream());
        info.Location = LocationTag(d->av, d->format, d->Stream());
    }
    return info;
}

TVideoStreamInfo FFmpegDecoder::VideoInfo() const {
    TVideoStreamInfo info;
    const AVStream *stream = d->format ? d->Stream() : nullptr;
    if (!stream)
        return info;
    info.Width = stream->codecpar->width;
    info.Height = stream->codecpar->height;
    const AVRational rate = stream->avg_frame_rate.num != 0 && stream->avg_frame_rate.den != 0
                                ? stream->avg_frame_rate
                                : stream->r_frame_rate;
    info.FrameRateNumerator = rate.num;
    info.FrameRateDenominator = rate.den;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration >= 0)
        info.DurationUs = d->av.av_rescale_q(
            d->SinceOrigin(stream->duration, stream->start_time, stream->time_base),
            stream->time_base, {1, 1000000});
    info.Orientation = StreamOrientation(d->av, stream);
    // The container's word outranks the codec's, as players take it: a muxer may correct
    // what the encoder wrote.
    const AVRational aspect =
        stream->sample_aspect_ratio.num > 0 && stream->sample_aspect_ratio.den > 0
            ? stream->sample_aspect_ratio
            : stream->codecpar->sample_aspect_ratio;
    info.SampleAspect = MakeSampleAspect(aspect.num, aspect.den);
    return info;
}

bool FFmpegDecoder::Seek(int64_t timeUs) {
    if (!d->StartSeek())
        return false;
    // The key frame shown at or before the time, so that decoding forward reaches it
    // exactly. Where no key frame can be told (packets without key flags or time stamps),
    // the demuxer's own seek is the best there is.
    if (d->SeekToKeyFrame(timeUs) || d->SeekStream(timeUs) >= 0)
        return true;
    // Streams without an index (raw elementary streams) cannot seek, and a failed seek can
    // leave the demuxer stranded. Starting the file over keeps it decodable: from the start,
    // decoding forward still reaches the time.
    char text[80];
    std::snprintf(text, sizeof text, "could not seek to position %0.3f seconds",
                  static_cast<double>(timeUs) / 1000000.0);
    const std::string name = d->fileName;
    const int depth = d->outputDepth;
    Close();
    Open(name);
    d->outputDepth = depth;
    return d->Fail(text);
}

bool FFmpegDecoder::SeekToKeyFrameShownBy(int64_t timeUs) {
    if (!d->StartSeek())
        return false;
    if (d->SeekToKeyFrame(timeUs))
        return true;
    d->SeekStream(0);
    return d->Fail("no key frame is shown at or before the time");
}

std::vector<int64_t> FFmpegDecoder::KeyFrameTimes() const {
    std::vector<int64_t> times;
    const AVStream *stream = d->format ? d->Stream() : nullptr;
    if (!stream)
        return times;
    auto *indexed = const_cast<AVStream *>(stream);
    const int count = d->av.avformat_index_get_entries_count(indexed);
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry *entry = d->av.avformat_index_get_entry(indexed, i);
        if (entry && (entry->flags & AVINDEX_KEYFRAME) && entry->timestamp != AV_NOPTS_VALUE)
            times.push_back(d->TimeOf(entry->timestamp));
    }
    std::sort(times.begin(), times.end());
    return times;
}

void FFmpegDecoder::SetDecodingThreads(int threads) {
    d->threads = std::max(0, threads);
}

DecoderOpener FFmpegDecoder::AnotherOpener() const {
    if (!d->loaded || d->fileName.empty())
        return {};
    return [folder = d->libraryFolder, file = d->fileName,
            depth = d->outputDepth]() -> std::unique_ptr<VideoDecoder> {
        auto other = std::make_unique<FFmpegDecoder>();
        other->SetDecodingThreads(1);
        if (!other->LoadLibraries(folder) || !other->Open(file))
            return nullptr;
        other->SetOutputDepth(depth);
        return other;
    };
}

bool FFmpegDecoder::Decode() {
    if (!d->codec)
        return d->Fail("no video is open");
    auto &av = d->av;
    for (;;) {
        int rc = av.avcodec_receive_frame(d->codec, d->incoming);
        if (rc == 0) {
            const int64_t time = d->TimeOf(d->incoming->best_effort_timestamp);
            if (d->givenUpTo != NoFrameTime && time != NoFrameTime && time <= d->givenUpTo) {
                av.av_frame_unref(d->incoming);
                continue;
            }
            d->givenUpTo = NoFrameTime;
            std::swap(d->frame, d->incoming);
            av.av_frame_unref(d->incoming);
            d->pictureReady = true;
            d->frameTime = time;
            if (time != NoFrameTime && time >= d->skipBefore)
                d->skipBefore = NoFrameTime;
            return true;
        }
        if (rc == AVERROR_EOF) {
            if (d->RestartForSkippedTail())
                continue;
            return d->Fail("stream eof reached.");
        }
        if (rc != AVERROR(EAGAIN))
            return d->Fail("decoding failed: " + av.ErrorText(rc));
        if (d->demuxerDone)
            return d->Fail("stream eof reached.");

        if (!d->NextPacket()) {
            // End of file or a read error: drain the pictures the decoder still holds.
            d->demuxerDone = true;
            av.avcodec_send_packet(d->codec, nullptr);
            continue;
        }
        // A damaged packet costs its own picture, not the rest of the stream.
        rc = d->Send(d->packet);
        av.av_packet_unref(d->packet);
        if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA)
            return d->Fail("decoding failed: " + av.ErrorText(rc));
    }
}

void FFmpegDecoder::SkipPicturesBefore(int64_t timeUs) {
    d->skipBefore = timeUs;
}

int64_t FFmpegDecoder::FrameTime() const {
    return d->frameTime;
}

bool FFmpegDecoder::FrameHasTimeStamp() const {
    return d->frameTime != NoFrameTime;
}

bool FFmpegDecoder::PictureReady() const {
    return d->pictureReady;
}

bool FFmpegDecoder::KeyFrame() const {
    return d->pictureReady && d->frame->key_frame != 0;
}

void FFmpegDecoder::SetOutputDepth(int bitsPerPixel) {
    d->outputDepth = bitsPerPixel;
}

int FFmpegDecoder::OutputDepth() const {
    return d->outputDepth;
}

bool FFmpegDecoder::CopyPicture(TDibRaster &target) {
    if (!d->pictureReady)
        return d->Fail("picture not ready, please decode first");
    const AVFrame *frame = d->frame;
    const auto depth = static_cast<uint16_t>(d->outputDepth == 24 ? 24 : 32);
    target.Allocate(frame->width, frame->height, depth);
    // The raster stores the bottom row first: write the top row into the last stored row
    // and walk backwards.
    uint8_t *topRow = target.Row(target.RowCount - 1);

    int shiftX = 0, shiftY = 0;
    if (PlanarLayout(frame->format, shiftX, shiftY)) {
        const PlanarYuv source{{frame->data[0], frame->data[1], frame->data[2]},
                               {frame->linesize[0], frame->linesize[1], frame->linesize[2]},
                               frame->width,
                               frame->height,
                               shiftX,
                               shiftY};
        ConvertYuvToBgr(source, d->CoefficientsFor(frame), topRow, -target.RowStride, depth / 8);
        return true;
    }
    if (!d->ConfigureScaler(depth)) {
        std::fill(target.Pixels.begin(), target.Pixels.end(), uint8_t{0});
        return d->Fail("cannot convert the picture to " + std::to_string(depth) +
                       " bits per pixel");
    }
    uint8_t *planes[4] = {topRow, nullptr, nullptr, nullptr};
    int strides[4] = {-target.RowStride, 0, 0, 0};
    const int rows =
        d->av.sws_scale(d->scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    if (rows != frame->height) {
        std::fill(target.Pixels.begin(), target.Pixels.end(), uint8_t{0});
        return d->Fail("cannot convert the picture");
    }
    return true;
}

std::shared_ptr<const TDecodedPicture> VideoDecoder::HoldPicture() {
    TDibRaster picture;
    if (!CopyPicture(picture))
        return nullptr;
    ConvertTo24Bits(picture);
    return std::make_shared<TConvertedPicture>(std::move(picture));
}

std::shared_ptr<const TDecodedPicture> FFmpegDecoder::HoldPicture() {
    int shiftX = 0, shiftY = 0;
    if (!d->pictureReady || !PlanarLayout(d->frame->format, shiftX, shiftY))
        return VideoDecoder::HoldPicture();
    return std::make_shared<TReferencedPicture>(d->libraries, d->frame, shiftX, shiftY,
                                                d->CoefficientsFor(d->frame));
}

std::string FFmpegDecoder::LastError() const {
    return d->lastError;
}

int FFmpegDecoder::VideoStreamCount() const {
    return d->videoStreams;
}
