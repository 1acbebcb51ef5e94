#pragma once

#include "imaging/DibRaster.h"
#include "imaging/RotatePicture.h"
#include "video/DecodedPicture.h"
#include "video/FrameTime.h"
#include "video/SampleAspect.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

struct FileStreamInfo {
    int64_t DurationUs = -1;  // -1 when the file gives none
    std::string CreationTime; // the container's creation time tag as written, "" when none
    std::string Location;     // its ISO 6709 location tag, "" when none
};

struct VideoStreamInfo {
    int32_t Width = -1;
    int32_t Height = -1;
    int32_t FrameRateNumerator = -1;
    int32_t FrameRateDenominator = -1;
    int64_t DurationUs = -1;
    // How the pictures are turned to stand upright; width and height stay as coded.
    PictureOrientation Orientation;
    // The shape of the stored pixels; width and height stay as coded.
    SampleAspectRatio SampleAspect;
    // The bytes of one decoded picture as the decoder gives it out; 0 when not known.
    int64_t PictureBytes = 0;
};

class VideoDecoder;
using DecoderOpener = std::function<std::unique_ptr<VideoDecoder>()>;

// The decoding interface the program sees; FFmpegDecoder implements it over FFmpeg.
class VideoDecoder {
  public:
    virtual ~VideoDecoder() = default;

    virtual bool LibrariesLoaded() const = 0;
    virtual bool LoadLibraries(const std::string &folder) = 0;
    virtual bool Open(const std::string &fileName) = 0;
    // The threads the files opened from now on decode on; 0, the default, lets the codec
    // library choose, one more than there are processors.
    virtual void SetDecodingThreads(int /*threads*/) {}
    virtual void Close() = 0;
    virtual FileStreamInfo FileInfo() const = 0;
    virtual VideoStreamInfo VideoInfo() const = 0;
    virtual bool Seek(int64_t timeUs) = 0;
    // Seeks to a key frame shown at or before the time, so that decoding on gives every
    // picture from the time on as decoding from any earlier point would. False when there
    // is no such key frame or the stream cannot seek; the decoder then has no picture.
    virtual bool SeekToKeyFrameShownBy(int64_t /*timeUs*/) { return false; }
    // The times of the key frames the file's index lists, in order, for planning; empty
    // when it lists none. A time may be the key frame's decoding time rather than its own.
    virtual std::vector<int64_t> KeyFrameTimes() const { return {}; }
    // What opens a second decoder of the same file, with the same libraries and output
    // depth, to decode another stretch of the video at the same time; empty when this
    // decoder cannot make one. The opener keeps what it needs, so it can run on another
    // thread while this decoder decodes; it gives null when the opening fails.
    virtual DecoderOpener AnotherOpener() const { return {}; }
    // A new decoder like this one, with its libraries, threads and output depth but no file
    // open: a new file is tried in it, so that this decoder's file stays open until the new
    // one has proved to be a video.
    virtual std::unique_ptr<VideoDecoder> Sibling() const = 0;
    virtual bool Decode() = 0;
    // The caller decodes on until a picture at or after `timeUs` and has no use for the
    // pictures before it: those that no other picture refers to may be left undecoded.
    // Holds until such a picture is decoded or the next seek. Pictures without time stamps
    // are always decoded.
    virtual void SkipPicturesBefore(int64_t timeUs) = 0;
    // The last picture's time, counted from the first picture the file shows, which is at 0
    // whatever its time stamp; every time the decoder takes or gives is on this clock.
    virtual int64_t FrameTime() const = 0;
    // False when the last picture carries no time stamp, or when there is no picture: its
    // frame time then tells nothing about where it lies, while 0 is a time like any other.
    virtual bool FrameHasTimeStamp() const = 0;
    virtual bool PictureReady() const = 0;
    // Whether the last picture was a key frame (false while none is ready).
    virtual bool KeyFrame() const = 0;
    virtual void SetOutputDepth(int bitsPerPixel) = 0;
    virtual int OutputDepth() const = 0;
    // Copies the last picture at its coded size, converted to the output depth, into the
    // target bitmap (bottom-up rows, so the picture's top row is the target's last row).
    virtual bool CopyPicture(TDibRaster &target) = 0;
    // The last picture, to be converted to 24 bits later and on any thread, as CopyPicture
    // followed by ConvertTo24Bits would give it now. This one converts at once; a decoder
    // that can hold on to its decoded picture instead leaves the work to whoever converts.
    // Null when there is no picture or it cannot be converted (LastError says why).
    virtual std::shared_ptr<const DecodedPicture> HoldPicture();
    virtual std::string LastError() const = 0;
    virtual int VideoStreamCount() const = 0;
};

// Decoder over FFmpeg, whose libraries are opened at run time from a LibAV folder.
class FFmpegDecoder final : public VideoDecoder {
  public:
    FFmpegDecoder();
    ~FFmpegDecoder() override;
    FFmpegDecoder(const FFmpegDecoder &) = delete;
    FFmpegDecoder &operator=(const FFmpegDecoder &) = delete;

    bool LibrariesLoaded() const override;
    bool LoadLibraries(const std::string &folder) override;
    bool Open(const std::string &fileName) override;
    void Close() override;
    FileStreamInfo FileInfo() const override;
    VideoStreamInfo VideoInfo() const override;
    bool Seek(int64_t timeUs) override;
    bool SeekToKeyFrameShownBy(int64_t timeUs) override;
    std::vector<int64_t> KeyFrameTimes() const override;
    // Its decoders decode on one thread each, running beside this one.
    DecoderOpener AnotherOpener() const override;
    std::unique_ptr<VideoDecoder> Sibling() const override;
    void SetDecodingThreads(int threads) override;
    bool Decode() override;
    void SkipPicturesBefore(int64_t timeUs) override;
    int64_t FrameTime() const override;
    bool FrameHasTimeStamp() const override;
    bool PictureReady() const override;
    bool KeyFrame() const override;
    void SetOutputDepth(int bitsPerPixel) override;
    int OutputDepth() const override;
    bool CopyPicture(TDibRaster &target) override;
    // Planar Y'CbCr pictures are held by reference, with no pixel copied or converted.
    std::shared_ptr<const DecodedPicture> HoldPicture() override;
    std::string LastError() const override;
    int VideoStreamCount() const override;

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
