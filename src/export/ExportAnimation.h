#pragma once

#include "export/ExportRequest.h"
#include "export/gif/AnimatedGifWriter.h"
#include "export/writers/AnimatedWebpWriter.h"
#include "imaging/DibRaster.h"

#include <string>

// The one animated file of an export run, in the animated format the request names. Every
// export output drives the animated GIF and the animated WebP writer through it alike.
class ExportAnimation {
  public:
    // Starts an animation in the request's format, its frames at the request's output
    // size, discarding any unsaved one. Throws WriteError when it cannot begin.
    void Begin(const ExportRequest &request);

    // Adds the next frame, waiting the delay this text of the delay box gives. Throws
    // WriteError when the frame cannot be added; the run may go on without it.
    void AddFrame(const TDibRaster &picture, const std::string &delayText);

    // Writes the file; the animated GIF's assembly reports to `host`. False, writing
    // nothing, when no frame was added; throws WriteError when the file cannot be written.
    bool FinishAndSave(const std::string &path, GifWriterHost &host);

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
