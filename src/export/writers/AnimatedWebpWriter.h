#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <webp/encode.h>

#include "export/writers/AtomicFile.h"
#include "export/writers/WebpPicture.h"
#include "imaging/DibRaster.h"

struct WebPAnimEncoder;

// The choices of an animated WebP export, and the output size every frame has.
struct AnimatedWebpOptions {
    WebpOptions Encoding;
    std::string DelayText = "0.1"; // the delay box, in seconds, read as for an animated GIF
    int Width = 0;
    int Height = 0;
};

// Builds one animated WebP from the frames of an export run, every frame at full colour.
//
//   writer.Begin(options);                 // before the first frame
//   writer.AddFrame(picture);              // once per frame, 8-, 24- or 32-bit
//   writer.DelayText();                    // the delay box's text in shortest form
//   writer.FinishAndSave(path);            // after the last frame; or Discard()
//
// Frames are compressed as they arrive, so a long run holds only the compressed file. Each
// frame waits the delay read from the delay box when it was added, and the animation loops
// forever. Only what changed since the frame before is stored; a frame identical to the one
// before adds its delay to that frame instead of being stored again, and an animation of
// one picture may be saved as a still WebP.
class AnimatedWebpWriter {
  public:
    AnimatedWebpWriter();
    ~AnimatedWebpWriter();
    AnimatedWebpWriter(const AnimatedWebpWriter &) = delete;
    AnimatedWebpWriter &operator=(const AnimatedWebpWriter &) = delete;

    // Starts a new, empty animation, discarding any unsaved one. Throws WriteError for a
    // size WebP cannot hold.
    void Begin(const AnimatedWebpOptions &options);

    // The delay box may be edited while a run goes on; its text is read for every frame.
    void SetDelayText(std::string_view text) { Delay = std::string(text); }
    // The delay box's text as last read for a frame, in shortest form.
    const std::string &DelayText() const { return Delay; }

    // Adds a processed picture as the next frame. A picture that cannot be a frame (empty,
    // or of another depth) throws WriteError and leaves the animation as it was, so the run
    // can skip it. When the encoder itself fails, this and every later call until the next
    // Begin throw, since the animation can no longer be completed.
    void AddFrame(const TDibRaster &picture);

    // Assembles and writes the file, replacing `path` only with a complete one; throws
    // WriteError when it cannot. An animation without frames writes nothing and returns
    // false. The animation is released afterwards either way.
    bool FinishAndSave(const std::string &path, ExistingFile existing = ExistingFile::Replace);

    // Drops the frames of a run that was cancelled.
    void Discard();

    int FrameCount() const { return Frames; }
    bool IsActive() const { return Active; }

  private:
    struct EncoderDeleter {
        void operator()(WebPAnimEncoder *encoder) const;
    };

    int NextDelayMs();
    void FailIfBroken() const;

    bool Active = false;
    AnimatedWebpOptions Options;
    WebPConfig Config{};
    std::string Delay = "0.1";
    std::unique_ptr<WebPAnimEncoder, EncoderDeleter> Encoder;
    std::unique_ptr<WebpCanvas> Canvas; // reused for every frame
    uint32_t TimestampMs = 0;           // when the next frame starts; may wrap, as libwebp allows
    int Frames = 0;
    std::string Failure; // why the encoder gave up, empty while it works
};
