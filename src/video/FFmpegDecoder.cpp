/*
 * Decodes video through FFmpeg libraries loaded at run time, and LoadLibraries must succeed before
 * Open. Open picks the first video stream that is not an attached picture, opens its codec and
 * hands the format, codec and incoming frame to a PacketReader, which feeds packets and keeps the
 * frame clock. Decode pulls pictures from the codec and sends more packets when the codec asks for
 * them. Each new picture is swapped into `frame`, which CopyPicture and HoldPicture convert
 * through the PictureConverter. Every seek starts with StartSeek, which drops the current picture;
 * a Seek that fails reopens the file so decoding can still go on from the start.
 */
#include "video/FFmpegDecoder.h"

#include "imaging/ConvertTo24Bits.h"
#include "video/FFmpegLibraries.h"
#include "video/PacketReader.h"
#include "video/PictureConverter.h"
#include "video/StreamTags.h"

#include <algorithm>
#include <cstdio>
#include <utility>

// CloseFile clears only what belongs to the open file, so the libraries, thread count, output
// depth and file name outlive Close.
struct FFmpegDecoder::Impl {
    // Shared with the pictures held by reference, which free their frames through it.
    std::shared_ptr<FFmpegLibraries> libraries = std::make_shared<FFmpegLibraries>();
    // Declared after `libraries` so it binds to an object that already exists; `libraries` is
    // never reassigned, so the reference holds for the Impl's life.
    FFmpegLibraries &av = *libraries;
    bool loaded = false;
    std::string libraryFolder; // where the libraries were loaded from
    std::string lastError;

    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVFrame *frame = nullptr;
    // Receives the next picture: avcodec_receive_frame empties its target even when it has
    // nothing to give, and the last picture must outlive a failed decode.
    AVFrame *incoming = nullptr;
    int streamIndex = -1;
    int videoStreams = -1;
    bool pictureReady = false;
    int64_t frameTime = NoFrameTime;
    int outputDepth = 32;
    // Decoding threads for the next open (SetDecodingThreads): 0 lets the library choose.
    int threads = 0;
    std::string fileName; // of the open file, to start it over when it cannot seek

    // Both are built from `av`, which is declared above them and so is already bound.
    PacketReader reader{av};
    PictureConverter converter{av};

    ~Impl() { CloseFile(); }

    // Does nothing before the libraries load, since every free goes through them. The converter is
    // reset and the reader closed before the frames, codec and format they were given are freed.
    // FFmpeg's free calls null the pointers, so a second call frees nothing twice.
    void CloseFile() {
        if (!loaded)
            return;
        converter.Reset();
        reader.Close();
        if (frame)
            av.av_frame_free(&frame);
        if (incoming)
            av.av_frame_free(&incoming);
        if (codec)
            av.avcodec_free_context(&codec);
        if (format)
            av.avformat_close_input(&format);
        streamIndex = -1;
        videoStreams = -1;
        pictureReady = false;
        frameTime = NoFrameTime;
    }

    const AVStream *Stream() const {
        return streamIndex >= 0 ? format->streams[streamIndex] : nullptr;
    }

    bool Fail(const std::string &message) {
        lastError = message;
        return false;
    }

    // Needs a chosen stream. A failure may leave `codec` allocated; Open's error path frees it
    // through CloseFile.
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
        // Gives the decoder the packets' time base, so the time stamps it returns are in the
        // stream's units.
        codec->pkt_timebase = stream->time_base;
        rc = av.avcodec_open2(codec, decoder, nullptr);
        if (rc < 0)
            return Fail("cannot open the video decoder: " + av.ErrorText(rc));
        return true;
    }

    // Forgets the picture and what was to be skipped, as every seek does; false when no
    // video is open.
    bool StartSeek() {
        frameTime = NoFrameTime;
        pictureReady = false;
        reader.ForgetSkipping();
        return (format && Stream() && codec) || Fail("no video is open");
    }
};

FFmpegDecoder::FFmpegDecoder() : d(std::make_unique<Impl>()) {}
FFmpegDecoder::~FFmpegDecoder() = default;

bool FFmpegDecoder::LibrariesLoaded() const {
    return d->loaded;
}

// Libraries load once: a later call keeps the first folder, whatever folder it is given.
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
    // Cover art is skipped and the first stream counted is the one decoded. With no video stream
    // Open still succeeds without a codec, VideoStreamCount gives 0 and Decode fails.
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
    d->frame = av.av_frame_alloc();
    d->incoming = av.av_frame_alloc();
    if (!d->frame || !d->incoming) {
        d->CloseFile();
        return d->Fail("out of memory");
    }
    if (d->streamIndex >= 0 && !d->OpenCodec()) {
        // The reason is copied so that OpenCodec's own message is the one Open reports.
        const std::string reason = d->lastError;
        d->CloseFile();
        return d->Fail(reason);
    }
    if (d->streamIndex >= 0 && !d->reader.Open(d->format, d->streamIndex, d->codec, d->incoming)) {
        d->CloseFile();
        return d->Fail("out of memory");
    }
    d->fileName = fileName;
    return true;
}

void FFmpegDecoder::Close() {
    d->CloseFile();
}

// With a stream, the file's duration is put on the reader's clock from the file's start time;
// without one it is given as the file states it.
FileStreamInfo FFmpegDecoder::FileInfo() const {
    FileStreamInfo info;
    // AV_TIME_BASE is microseconds.
    if (d->format && d->format->duration != AV_NOPTS_VALUE && d->format->duration >= 0)
        info.DurationUs = d->Stream()
                              ? d->reader.SinceOrigin(d->format->duration, d->format->start_time,
                                                      AVRational{1, AV_TIME_BASE})
                              : d->format->duration;
    if (d->format) {
        info.CreationTime = CreationTimeTag(d->av, d->format, d->Stream());
        info.Location = LocationTag(d->av, d->format, d->Stream());
    }
    return info;
}

VideoStreamInfo FFmpegDecoder::VideoInfo() const {
    VideoStreamInfo info;
    const AVStream *stream = d->format ? d->Stream() : nullptr;
    if (!stream)
        return info;
    info.Width = stream->codecpar->width;
    info.Height = stream->codecpar->height;
    // The average rate counts only when both of its parts are nonzero; otherwise r_frame_rate is
    // used.
    const AVRational rate = stream->avg_frame_rate.num != 0 && stream->avg_frame_rate.den != 0
                                ? stream->avg_frame_rate
                                : stream->r_frame_rate;
    info.FrameRateNumerator = rate.num;
    info.FrameRateDenominator = rate.den;
    // Stream ticks are moved onto the reader's clock and then rescaled, so that 90000 ticks at
    // 1/90000 become 1000000 microseconds.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration >= 0)
        info.DurationUs = d->av.av_rescale_q(
            d->reader.SinceOrigin(stream->duration, stream->start_time, stream->time_base),
            stream->time_base, {1, 1000000});
    info.Orientation = StreamOrientation(d->av, stream);
    // The container's word outranks the codec's, as players take it: a muxer may correct
    // what the encoder wrote.
    const AVRational aspect =
        stream->sample_aspect_ratio.num > 0 && stream->sample_aspect_ratio.den > 0
            ? stream->sample_aspect_ratio
            : stream->codecpar->sample_aspect_ratio;
    info.SampleAspect = MakeSampleAspect(aspect.num, aspect.den);
    // FFmpeg returns a negative error for an unknown pixel format, which max turns into 0.
    info.PictureBytes = std::max(0, d->av.av_image_get_buffer_size(
                                        static_cast<AVPixelFormat>(stream->codecpar->format),
                                        info.Width, info.Height, 1));
    return info;
}

bool FFmpegDecoder::Seek(int64_t timeUs) {
    if (!d->StartSeek())
        return false;
    // The key frame shown at or before the time, so that decoding forward reaches it
    // exactly. Where no key frame can be told (packets without key flags or time stamps),
    // the demuxer's own seek is the best there is.
    if (d->reader.SeekToKeyFrame(timeUs) || d->reader.SeekStream(timeUs) >= 0)
        return true;
    // Streams without an index (raw elementary streams) cannot seek, and a failed seek can
    // leave the demuxer stranded. Starting the file over keeps it decodable: from the start,
    // decoding forward still reaches the time.
    char text[80];
    std::snprintf(text, sizeof text, "could not seek to position %0.3f seconds",
                  static_cast<double>(timeUs) / 1000000.0);
    // Name and depth are copied before reopening. The seek message is set after Open so that
    // LastError reports it, and Seek returns false even when the reopen succeeds.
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
    if (d->reader.SeekToKeyFrame(timeUs))
        return true;
    // Rewinds to the start so that the stream is left at a known place; no picture is ready either
    // way.
    d->reader.SeekStream(0);
    return d->Fail("no key frame is shown at or before the time");
}

std::vector<int64_t> FFmpegDecoder::KeyFrameTimes() const {
    std::vector<int64_t> times;
    const AVStream *stream = d->format ? d->Stream() : nullptr;
    if (!stream)
        return times;
    // The index accessors take a non-const stream. The times are put on the frame clock and then
    // sorted, so they come out in order whatever the index order.
    auto *indexed = const_cast<AVStream *>(stream);
    const int count = d->av.avformat_index_get_entries_count(indexed);
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry *entry = d->av.avformat_index_get_entry(indexed, i);
        if (entry && (entry->flags & AVINDEX_KEYFRAME) && entry->timestamp != AV_NOPTS_VALUE)
            times.push_back(d->reader.TimeOf(entry->timestamp));
    }
    std::sort(times.begin(), times.end());
    return times;
}

void FFmpegDecoder::SetDecodingThreads(int threads) {
    d->threads = std::max(0, threads);
}

// Gives an empty opener before the libraries load or before any file is opened. The lambda
// captures copies of the folder, file and depth rather than this decoder, so it can run on another
// thread and after this decoder is gone.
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

std::unique_ptr<VideoDecoder> FFmpegDecoder::Sibling() const {
    auto other = std::make_unique<FFmpegDecoder>();
    if (d->loaded)
        other->LoadLibraries(d->libraryFolder);
    other->SetDecodingThreads(d->threads);
    other->SetOutputDepth(d->outputDepth);
    return other;
}

// Receives a picture when the codec has one; otherwise it sends the next packet and tries again.
bool FFmpegDecoder::Decode() {
    if (!d->codec)
        return d->Fail("no video is open");
    auto &av = d->av;
    for (;;) {
        int rc = av.avcodec_receive_frame(d->codec, d->incoming);
        if (rc == 0) {
            const int64_t time = d->reader.TimeOf(d->incoming->best_effort_timestamp);
            // A picture at a time the reader has already given is dropped, and the loop goes on.
            if (d->reader.GivenAlready(time)) {
                av.av_frame_unref(d->incoming);
                continue;
            }
            d->reader.PictureGiven(time);
            // The new picture goes into `frame` and the old one is unreferenced, so a later failed
            // receive never empties the picture being held.
            std::swap(d->frame, d->incoming);
            av.av_frame_unref(d->incoming);
            d->pictureReady = true;
            d->frameTime = time;
            return true;
        }
        if (rc == AVERROR_EOF) {
            // At end of stream the reader, given the last picture's time, may start over for
            // pictures it skipped; when it does, the loop receives again.
            if (d->reader.RestartForSkippedTail(d->frameTime))
                continue;
            return d->Fail("stream eof reached.");
        }
        if (rc != AVERROR(EAGAIN))
            return d->Fail("decoding failed: " + av.ErrorText(rc));
        // Once the flush has been sent, EAGAIN can bring nothing more.
        if (d->reader.FlushSent())
            return d->Fail("stream eof reached.");
        // A damaged packet costs its own picture, not the rest of the stream.
        rc = d->reader.SendNextPacket();
        if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA)
            return d->Fail("decoding failed: " + av.ErrorText(rc));
    }
}

void FFmpegDecoder::SkipPicturesBefore(int64_t timeUs) {
    d->reader.SkipPicturesBefore(timeUs);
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
    std::string error;
    // The converter's message becomes LastError on failure.
    return d->converter.CopyTo(d->frame, d->outputDepth, target, error) || d->Fail(error);
}

// Copies at the output depth and converts to 24 bits at once, so the held picture owns its pixels
// apart from the decoder.
std::shared_ptr<const DecodedPicture> VideoDecoder::HoldPicture() {
    TDibRaster picture;
    if (!CopyPicture(picture))
        return nullptr;
    ConvertTo24Bits(picture);
    return std::make_shared<ConvertedPicture>(std::move(picture));
}

// The converter's by-reference hold shares `libraries`, so its frame can be freed through them
// after this decoder is gone. When it gives null, or no picture is ready, the base copy runs,
// which also sets LastError when it fails.
std::shared_ptr<const DecodedPicture> FFmpegDecoder::HoldPicture() {
    auto held =
        d->pictureReady ? d->converter.Hold(d->libraries, d->frame) : nullptr;
    return held ? held : VideoDecoder::HoldPicture();
}

std::string FFmpegDecoder::LastError() const {
    return d->lastError;
}

// -1 while no file is open, and 0 for a file without video.
int FFmpegDecoder::VideoStreamCount() const {
    return d->videoStreams;
}
