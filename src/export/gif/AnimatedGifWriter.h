#pragma once

#include "export/gif/GifImage.h"
#include "imaging/ColorReduction.h"
#include "imaging/DibRaster.h"

#include <string>
#include <string_view>
#include <vector>

// What the animated GIF writer asks of whoever drives it while it assembles and saves: the
// export dialog's progress bar, message pumping and the busy cursor. Every member does
// nothing unless overridden, so a caller without windows can pass the base class.
class GifWriterHost {
  public:
    virtual ~GifWriterHost() = default;
    virtual void SetProgressRange(int /*minimum*/, int /*maximum*/) {}
    virtual void SetProgress(int /*value*/) {}
    // Lets pending window messages run, waiting about this long while doing so. Assembling
    // a "Best Quality (slowest)" animation asks for 10 and then 50 ms per frame, the pauses
    // the export dialog has always taken there; a host without windows returns at once.
    virtual void PumpDelay(int /*milliseconds*/) {}
    virtual void SetBusyCursor(bool /*busy*/) {}
};

// The choices of the export dialog's GIF panel, and the output size every frame has.
struct AnimatedGifOptions {
    GifQuality Quality = GifQuality::BestQuality; // the colour-quality list's index
    bool DitherColor = true;                      // "Dither Color": Floyd-Steinberg or none
    std::string DelayText = "0.1";                // the delay box, in seconds
    int Width = 0;                                // output width and height of the frames
    int Height = 0;
    int ExpectedFrames = 0; // the run's frame count when known: sizes the strip once
};

// A frame made ready to join an animation: reduced to the mode's palette, or kept at full
// colour for the palette "Best Quality (slowest)" learns from all frames at the end.
struct PreparedGifFrame {
    GifFrame Indexed;
    TDibRaster FullColour;
};

// Builds one animated GIF from the frames of an export run.
//
//   writer.Begin(options);                 // before the first frame
//   writer.AddFrame(picture);              // once per frame, 8-, 24- or 32-bit
//   writer.DelayText();                    // the delay box's text in shortest form
//   writer.FinishAndSave(path, host);      // after the last frame; or Discard()
//
// Modes other than "Best Quality (slowest)" reduce each frame to the mode's fixed palette
// as it arrives and save with one global colour table. "Best Quality (slowest)" keeps
// every frame at full colour and, when saving, computes one 256-colour palette over all
// of them together; each frame then carries that palette as its local table. Every frame
// waits the delay read from the delay box; the first one carries the endless-loop
// extension. Before saving, unchanged pixels become transparent and frames are cropped
// to what changed.
class AnimatedGifWriter {
  public:
    // Starts a new, empty animation, discarding any unsaved one.
    void Begin(const AnimatedGifOptions &options);

    // The delay box may be edited while a run goes on; its text is read for every frame.
    void SetDelayText(std::string_view text) { Delay = std::string(text); }
    // The delay box's text as last read for a frame, in shortest form ("abc" becomes
    // "0.1"); the caller writes it back into the box. "Best Quality (slowest)" reads the
    // delay while saving, the other modes as each frame is added.
    const std::string &DelayText() const { return Delay; }

    // Adds a processed picture as the next frame. Throws when it cannot be reduced; the
    // animation then stays as it was, so the run can skip the frame.
    void AddFrame(const TDibRaster &picture) { AppendFrame(PrepareFrame(picture)); }

    // AddFrame in two steps, so frames can be reduced on several threads at once and joined
    // in order: PrepareFrame only reads the options set by Begin and may run on any thread
    // while no Begin runs; AppendFrame takes the frames one at a time, in frame order. Both
    // throw as AddFrame does, and a frame that fails leaves the animation as it was.
    PreparedGifFrame PrepareFrame(TDibRaster picture) const;
    void AppendFrame(PreparedGifFrame frame);

    // Assembles and writes the GIF, replacing `path` only with a complete file; throws
    // WriteError when it cannot. An animation without frames writes nothing and returns
    // false. The frames are released afterwards either way.
    bool FinishAndSave(const std::string &path, GifWriterHost &host,
                       ExistingFile existing = ExistingFile::Replace);

    // Drops the frames of a run that was cancelled.
    void Discard();

    int FrameCount() const;
    bool IsActive() const { return Active; }

  private:
    int NextDelay();
    void AppendToStrip(const TDibRaster &picture);
    GifImage AssembleSharedPalette(GifWriterHost &host);

    bool Active = false;
    AnimatedGifOptions Options;
    std::string Delay = "0.1";
    GifImage Image;
    // Best quality only: the frames stacked top to bottom in one 24-bit picture with room
    // for StripCapacity frames, of which the first StripCount are filled.
    TDibRaster Strip;
    int StripCapacity = 0;
    int StripCount = 0;
};
