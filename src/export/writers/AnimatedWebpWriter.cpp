#include "export/writers/AnimatedWebpWriter.h"

#include <span>

#include <webp/mux.h>

#include "export/WriteError.h"
#include "export/gif/FrameDelay.h"
#include "export/writers/AtomicFile.h"

void AnimatedWebpWriter::EncoderDeleter::operator()(WebPAnimEncoder *encoder) const {
    WebPAnimEncoderDelete(encoder);
}

AnimatedWebpWriter::AnimatedWebpWriter() = default;
AnimatedWebpWriter::~AnimatedWebpWriter() = default;

void AnimatedWebpWriter::Begin(const AnimatedWebpOptions &options) {
    Discard();
    auto canvas = std::make_unique<WebpCanvas>(options.Width, options.Height);
    const WebPConfig config = MakeWebpConfig(options.Encoding);

    WebPAnimEncoderOptions encoderOptions;
    if (!WebPAnimEncoderOptionsInit(&encoderOptions))
        throw WriteError("the WebP library does not match the one Stillreel was built with");
    encoderOptions.anim_params.loop_count = 0; // forever
    // Every frame a difference from the one before (no key frames) gives the smallest file.
    // Key frames every few frames clear the faint ringing a moving edge can leave behind in
    // lossy frames, but each candidate is encoded twice: a third more time for a slightly
    // larger file. Trying both disposal methods, or lossless beside lossy, saved under 1% on
    // moving pictures for up to twice the time.
    encoderOptions.minimize_size = 0;
    encoderOptions.allow_mixed = 0;
    std::unique_ptr<WebPAnimEncoder, EncoderDeleter> encoder(
        WebPAnimEncoderNew(options.Width, options.Height, &encoderOptions));
    if (!encoder)
        throw WriteError("not enough memory to begin an animated WebP");

    Options = options;
    Config = config;
    Delay = options.DelayText;
    Encoder = std::move(encoder);
    Canvas = std::move(canvas);
    Active = true;
}

void AnimatedWebpWriter::Discard() {
    Active = false;
    Encoder.reset();
    Canvas.reset();
    TimestampMs = 0;
    Frames = 0;
    Failure.clear();
}

int AnimatedWebpWriter::NextDelayMs() {
    const FrameDelay delay = ReadFrameDelay(Delay);
    Delay = delay.Text;
    return delay.Hundredths * 10;
}

void AnimatedWebpWriter::FailIfBroken() const {
    if (!Failure.empty())
        throw WriteError(Failure);
}

void AnimatedWebpWriter::AddFrame(const TDibRaster &picture) {
    if (!Active)
        throw WriteError("no animated WebP has been begun");
    FailIfBroken();
    Canvas->Draw(picture);
    const int delayMs = NextDelayMs();
    if (!WebPAnimEncoderAdd(Encoder.get(), &Canvas->Picture(), static_cast<int>(TimestampMs),
                            &Config)) {
        // The encoder has already counted part of this frame's time; the file can no
        // longer come out right.
        Failure =
            std::string("animated WebP encoding failed: ") + WebPAnimEncoderGetError(Encoder.get());
        FailIfBroken();
    }
    TimestampMs += static_cast<uint32_t>(delayMs);
    ++Frames;
}

bool AnimatedWebpWriter::FinishAndSave(const std::string &path, ExistingFile existing) {
    if (!Active || Frames == 0) {
        Discard();
        return false;
    }
    struct Release {
        AnimatedWebpWriter &Writer;
        ~Release() { Writer.Discard(); }
    } release{*this};
    FailIfBroken();

    // The closing call gives the last frame its delay.
    WebPData data;
    WebPDataInit(&data);
    struct ClearData {
        WebPData &Data;
        ~ClearData() { WebPDataClear(&Data); }
    } clear{data};
    if (!WebPAnimEncoderAdd(Encoder.get(), nullptr, static_cast<int>(TimestampMs), nullptr) ||
        !WebPAnimEncoderAssemble(Encoder.get(), &data))
        throw WriteError(std::string("animated WebP encoding failed: ") +
                         WebPAnimEncoderGetError(Encoder.get()));
    WriteFileAtomically(path, std::span<const uint8_t>(data.bytes, data.size), existing);
    return true;
}
