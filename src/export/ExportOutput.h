#pragma once

#include "export/ExportAnimation.h"
#include "export/SerialPictureSetup.h"
#include "export/gif/AnimatedGifWriter.h"
#include "export/writers/PictureProvenance.h"
#include "imaging/DibRaster.h"
#include "imaging/Effects.h"
#include "imaging/ResampleOutput.h"
#include "video/DecodedPicture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Everything that happens to one exported picture after the job has taken it from the
// decoder: resizing, the effect, then writing it as a numbered file or adding it to the
// animation. The job fills one task per written round and hands it over whole.
struct ExportTask {
    int64_t Sequence = 0; // the task's place in the run; files and frames keep this order

    // The picture as the job took it from the decoder, not yet converted: converting and
    // resizing are the task's, so the job's thread only decodes.
    std::shared_ptr<const DecodedPicture> Source;
    int64_t SourceBytes = 0; // Source at full size and 24 bits per pixel
    // The picture being made from Source: converted, resized, passed through the effect.
    TDibRaster Picture;

    bool Resize = false; // the output size differs from the picture's own
    int32_t Width = 0;
    int32_t Height = 0;
    ResizeFilter Filter = ResizeFilter::Sharpen;
    EffectKind Effect = EffectKind::None;

    bool AnimationFrame = false;
    std::string FileName; // a numbered picture: where it goes
    // A numbered picture: whether it may replace a file at its name, as the overwrite
    // question allowed; Keep when the name was free, so a file that appears there meanwhile
    // is never replaced.
    ExistingFile Existing = ExistingFile::Replace;
    SerialPictureSetup Setup; // a numbered picture: the format's setup choices
    std::string DelayText;    // an animation frame: the delay box as read for it

    PictureProvenance Provenance; // where the picture came from, for the file to record
};

// How one task ended.
struct ExportTaskOutcome {
    int64_t Sequence = 0;
    bool Done = false; // the file was written or the frame added
    std::string Error; // why not
};

// What the job hands its pictures to. Tasks may be processed at once or later on other
// threads; either way every task comes back as exactly one outcome.
class ExportOutput {
  public:
    virtual ~ExportOutput() = default;

    // Starts the animation the following frames join; throws when it cannot begin.
    virtual void BeginAnimation(const AnimationSetup &setup) = 0;

    // Hands one task over. May wait while earlier tasks take all the room there is, calling
    // `whileWaiting` every few milliseconds meanwhile.
    virtual void Submit(ExportTask task, const std::function<void()> &whileWaiting) = 0;

    // The outcomes of the tasks finished since the last call. Waits up to `waitMs`
    // milliseconds for the tasks still in hand to finish; returns at once with 0.
    virtual std::vector<ExportTaskOutcome> TakeOutcomes(int waitMs) = 0;

    // Saves the animation's frames (after every task has come back), reporting its
    // assembly to `host`; throws when it cannot. Or drops them.
    virtual void FinishAnimation(const std::string &fileName, ExistingFile existing,
                                 GifWriterHost &host) = 0;
    virtual void DiscardAnimation() = 0;
};
