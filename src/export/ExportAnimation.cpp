#include "export/ExportAnimation.h"

#include "video/Timing.h"

void ExportAnimation::Begin(const ExportRequest &request) {
    Discard();
    const int width = static_cast<int>(RoundHalfEven(request.PicWidth));
    const int height = static_cast<int>(RoundHalfEven(request.PicHeight));
    IsWebp = request.Format == ExportFormat::AnimatedWebp;
    if (IsWebp) {
        AnimatedWebpOptions options = request.AniWebp;
        options.Width = width;
        options.Height = height;
        Webp.Begin(options);
    } else {
        AnimatedGifOptions options = request.Gif;
        options.Width = width;
        options.Height = height;
        Gif.Begin(options);
    }
}

void ExportAnimation::AddFrame(const TDibRaster &picture, const std::string &delayText) {
    if (IsWebp) {
        Webp.SetDelayText(delayText);
        Webp.AddFrame(picture);
    } else {
        Gif.SetDelayText(delayText);
        Gif.AddFrame(picture);
    }
}

bool ExportAnimation::FinishAndSave(const std::string &path, GifWriterHost &host) {
    return IsWebp ? Webp.FinishAndSave(path) : Gif.FinishAndSave(path, host);
}

void ExportAnimation::Discard() {
    Gif.Discard();
    Webp.Discard();
}

const std::string &ExportAnimation::DelayText() const {
    return IsWebp ? Webp.DelayText() : Gif.DelayText();
}

const char *AnimationFileKind(ExportFormat format) {
    return format == ExportFormat::AnimatedWebp ? "WebP" : "GIF";
}

const std::string &AnimationDelayText(const ExportRequest &request) {
    return request.Format == ExportFormat::AnimatedWebp ? request.AniWebp.DelayText
                                                        : request.Gif.DelayText;
}
