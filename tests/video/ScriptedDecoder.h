#pragma once

// A decoder that plays a script instead of a file, for the cases real files rarely give:
// a zero frame-rate denominator, streams without time stamps, decodes that fail a few
// times after a seek, a damaged frame that cannot be decoded at all, frames missing where
// a second decoder would take over. Its pictures carry their frame number in every pixel:
// blue is the low byte, green the high byte.

#include "video/FFmpegDecoder.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct DecoderScript {
    int Frames = 250;
    int64_t IntervalUs = 40000;
    int KeyFrameEvery = 12;
    bool TimeStamps = true;
    int64_t TimeWithoutStamp = NoFrameTime; // what the frame time reads without stamps
    int32_t Width = 8;
    int32_t Height = 4;
    int32_t RateNumerator = 25;
    int32_t RateDenominator = 1;
    int64_t FileDurationUs = 10000000;
    int FailuresAfterSeek = 0; // decodes that fail right after each seek
    int UnreadableFrame = -1;  // decoding this frame throws, as a damaged stream can
    std::vector<int> Missing;  // frame numbers the video lacks, leaving gaps in its times
    // When set, the decoder lists its key frames and opens second decoders, which count
    // the pictures they decode here.
    std::shared_ptr<std::atomic<int>> SecondDecoders;
};

class TScriptedDecoder final : public VideoDecoder {
  public:
    explicit TScriptedDecoder(DecoderScript script = {}) : S(script) {}

    bool LibrariesLoaded() const override { return true; }
    bool LoadLibraries(const std::string &) override { return true; }
    bool Open(const std::string &) override {
        Rewind(0);
        return true;
    }
    void Close() override {}
    FileStreamInfo FileInfo() const override { return {S.FileDurationUs}; }
    VideoStreamInfo VideoInfo() const override {
        return {S.Width, S.Height, S.RateNumerator, S.RateDenominator, S.Frames * S.IntervalUs};
    }
    bool Seek(int64_t timeUs) override {
        ++Seeks;
        int64_t frame = timeUs <= 0 ? 0 : timeUs / S.IntervalUs;
        frame -= frame % S.KeyFrameEvery;
        Rewind(static_cast<int>(frame));
        FailuresLeft = S.FailuresAfterSeek;
        return true;
    }
    bool SeekToKeyFrameShownBy(int64_t timeUs) override {
        Seek(timeUs);
        return S.SecondDecoders != nullptr;
    }
    std::vector<int64_t> KeyFrameTimes() const override {
        std::vector<int64_t> times;
        for (int frame = 0; S.SecondDecoders && frame < S.Frames; frame += S.KeyFrameEvery)
            times.push_back(frame * S.IntervalUs);
        return times;
    }
    DecoderOpener AnotherOpener() const override {
        if (!S.SecondDecoders)
            return {};
        return [script = S]() -> std::unique_ptr<VideoDecoder> {
            auto other = std::make_unique<TScriptedDecoder>(script);
            other->Counter = script.SecondDecoders;
            return other;
        };
    }
    std::unique_ptr<VideoDecoder> Sibling() const override {
        return std::make_unique<TScriptedDecoder>(S);
    }
    bool Decode() override {
        ++Decodes;
        if (FailuresLeft > 0) {
            --FailuresLeft;
            return false;
        }
        while (std::find(S.Missing.begin(), S.Missing.end(), Next) != S.Missing.end())
            ++Next;
        if (Next >= S.Frames)
            return false;
        if (Counter)
            ++*Counter;
        if (Next == S.UnreadableFrame)
            throw std::runtime_error("damaged packet at frame " + std::to_string(Next));
        Current = Next++;
        Ready = true;
        return true;
    }
    // Decodes every picture all the same: the hint allows skipping, it never requires it.
    void SkipPicturesBefore(int64_t) override {}
    int64_t FrameTime() const override {
        if (!Ready)
            return NoFrameTime;
        return S.TimeStamps ? Current * S.IntervalUs : S.TimeWithoutStamp;
    }
    bool FrameHasTimeStamp() const override { return Ready && S.TimeStamps; }
    bool PictureReady() const override { return Ready; }
    bool KeyFrame() const override { return Ready && Current % S.KeyFrameEvery == 0; }
    void SetOutputDepth(int bits) override { Depth = bits; }
    int OutputDepth() const override { return Depth; }
    bool CopyPicture(TDibRaster &target) override {
        if (!Ready)
            return false;
        target.Allocate(S.Width, S.Height, static_cast<uint16_t>(Depth));
        const int bpp = target.BytesPerPixel();
        for (int y = 0; y < target.RowCount; ++y)
            for (int x = 0; x < S.Width; ++x) {
                uint8_t *p = target.Row(y) + x * bpp;
                p[0] = static_cast<uint8_t>(Current & 0xFF);
                p[1] = static_cast<uint8_t>(Current >> 8);
                p[2] = 0x5A;
            }
        return true;
    }
    std::string LastError() const override {
        return Ready ? "" : "picture not ready, please decode first";
    }
    int VideoStreamCount() const override { return 1; }

    int CurrentFrame() const { return Ready ? Current : -1; }
    int Seeks = 0;
    int Decodes = 0;

  private:
    void Rewind(int frame) {
        Next = frame;
        Current = -1;
        Ready = false;
    }
    DecoderScript S;
    int Next = 0;
    int Current = -1;
    bool Ready = false;
    int Depth = 32;
    int FailuresLeft = 0;
    std::shared_ptr<std::atomic<int>> Counter; // of a second decoder
};

// Frame number a scripted picture carries.
inline int ScriptedFrameOf(const TDibRaster &picture) {
    const uint8_t *p = picture.Row(0);
    return p[0] | (p[1] << 8);
}
