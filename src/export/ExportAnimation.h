#pragma once

#include "export/ExportRequest.h"
#include "export/gif/AnimatedGifWriter.h"
#include "export/writers/AnimatedWebpWriter.h"
#include "imaging/DibRaster.h"

#include <string>

// The animated file an export run begins: its format and that format's choices, with the
// output size filled in.
struct AnimationSetup {
    ExportFormat Format = ExportFormat::AnimatedGif;
    AnimatedGifOptions Gif;
    AnimatedWebpOptions Webp;
};

// The setup of the request's animated format at the request's output size.
AnimationSetup AnimationSetupOf(const ExportRequest &request);

// A frame made ready to join the animation, on any thread.
struct PreparedAnimationFrame {
    PreparedGifFrame Gif; // an animated GIF's frame, reduced to its palette
    TDibRaster Picture;   // an animated WebP's frame, encoded as it joins
};

// The one animated file of an export run, in the animated format its setup names. Every
// export output drives the animated GIF and the animated WebP writer through it alike.
class ExportAnimation {
  public:
    // Starts a new animation, discarding any unsaved one. Throws WriteError when it
    // cannot begin.
    void Begin(const AnimationSetup &setup);

    // Adding a frame in two steps, so frames can be made ready on several threads and join
    // in order: PrepareFrame only reads what Begin set and may run on any thread while no
    // Begin runs; AppendFrame takes one frame at a time, in frame order, and waits the delay
    // the delay box's text gives. Both throw WriteError for a frame that cannot be added;
    // the animation then stays as it was, so the run can go on without it.
    PreparedAnimationFrame PrepareFrame(TDibRaster picture) const;
    void AppendFrame(PreparedAnimationFrame frame, const std::string &delayText);

    // Writes the file; the animated GIF's assembly reports to `host`. False, writing
    // nothing, when no frame was added; throws WriteError when the file cannot be written
    // (or, with Keep, when its name was taken meanwhile).
    bool FinishAndSave(const std::string &path, GifWriterHost &host, ExistingFile existing);

    void Discard();

    // The delay box's text as the writer last read it, in shortest form.
    const std::string &DelayText() const;

  private:
    bool IsWebp = false;
    AnimatedGifWriter Gif;
    AnimatedWebpWriter Webp;
};

// The text of the delay box of the request's animated format, as it stands now.
const std::string &AnimationDelayText(const ExportRequest &request);

// The file format's name in messages about an animation of this format: "GIF" or "WebP".
const char *AnimationFileKind(ExportFormat format);
