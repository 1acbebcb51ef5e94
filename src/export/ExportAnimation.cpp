/*
 * Routes an export's one animated file to the animated GIF writer or the animated WebP writer.
 * Begin picks the writer from the setup's format and keeps the choice in IsWebp, so later frame,
 * save and delay calls reach the same writer. Frames are prepared and then appended in frame
 * order.
 */
#include "export/ExportAnimation.h"

#include "video/Timing.h"

#include <utility>

AnimationSetup AnimationSetupOf(const ExportRequest &request) {
    AnimationSetup setup;
    setup.Format = request.Format;
    setup.Gif = request.Gif;
    setup.Webp = request.AniWebp;
    // Both writers get the same whole-number width and height from the request's output size.
    const int width = static_cast<int>(RoundHalfEven(request.OutputWidth));
    const int height = static_cast<int>(RoundHalfEven(request.OutputHeight));
    setup.Gif.Width = setup.Webp.Width = width;
    setup.Gif.Height = setup.Webp.Height = height;
    return setup;
}

void ExportAnimation::Begin(const AnimationSetup &setup) {
    // Clears any unsaved animation in both writers before the format may switch, so no leftover
    // from the other format remains.
    Discard();
    IsWebp = setup.Format == ExportFormat::AnimatedWebp;
    if (IsWebp)
        Webp.Begin(setup.Webp);
    else
        Gif.Begin(setup.Gif);
}

PreparedAnimationFrame ExportAnimation::PrepareFrame(TDibRaster picture) const {
    PreparedAnimationFrame frame;
    // A WebP frame is compared with the one before it as it is encoded, so its work can
    // only be done in frame order.
    if (IsWebp)
        frame.Picture = std::move(picture);
    else
        frame.Gif = Gif.PrepareFrame(std::move(picture));
    return frame;
}

// Each frame sets the delay text first, so the delay it waits is the one its own task carried.
void ExportAnimation::AppendFrame(PreparedAnimationFrame frame, const std::string &delayText) {
    if (IsWebp) {
        Webp.SetDelayText(delayText);
        Webp.AddFrame(frame.Picture);
    } else {
        Gif.SetDelayText(delayText);
        Gif.AppendFrame(std::move(frame.Gif));
    }
}

bool ExportAnimation::FinishAndSave(const std::string &path, GifWriterHost &host,
                                    ExistingFile existing) {
    return IsWebp ? Webp.FinishAndSave(path, existing) : Gif.FinishAndSave(path, host, existing);
}

void ExportAnimation::Discard() {
    Gif.Discard();
    Webp.Discard();
}

const std::string &ExportAnimation::DelayText() const {
    return IsWebp ? Webp.DelayText() : Gif.DelayText();
}

// Reads the request, not either writer, so it gives the delay box's current text.
const std::string &AnimationDelayText(const ExportRequest &request) {
    return request.Format == ExportFormat::AnimatedWebp ? request.AniWebp.DelayText
                                                        : request.Gif.DelayText;
}

const char *AnimationFileKind(ExportFormat format) {
    return format == ExportFormat::AnimatedWebp ? "WebP" : "GIF";
}
