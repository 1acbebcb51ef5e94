#include "imaging/Effects.h"

#include "imaging/ColorReduction.h"
#include "imaging/DibEffects.h"
#include "imaging/DibScale.h"
#include "imaging/VectorClones.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The monochrome reduction without diffusion picks black or white per pixel by the
// threshold alone, so the effect thresholds in place: the same pixels as reducing to the
// two-colour palette and painting it back, without the 8-bit picture in between.
template <int Bpp> STILLREEL_VECTOR_CLONES void ThresholdRow(uint8_t *__restrict p, int width) {
    for (int x = 0; x < width; ++x, p += Bpp) {
        const int luminance = 77 * p[2] + 150 * p[1] + 29 * p[0];
        const uint8_t v = luminance > MonochromeThreshold ? 255 : 0;
        p[0] = v;
        p[1] = v;
        p[2] = v;
    }
}

void BlackAndWhite(TDibRaster &picture) {
    if (picture.BitsPerPixel != 24 && picture.BitsPerPixel != 32)
        throw std::invalid_argument("Black/White needs a 24- or 32-bit picture");
    for (int y = 0; y < picture.RowCount; ++y) {
        if (picture.BitsPerPixel == 24)
            ThresholdRow<3>(picture.Row(y), picture.Width);
        else
            ThresholdRow<4>(picture.Row(y), picture.Width);
    }
}

// The effects both pipelines do the same way.
void ApplyCommonEffect(TDibRaster &picture, EffectKind kind) {
    switch (kind) {
    case EffectKind::BlackWhite:
        BlackAndWhite(picture);
        break;
    case EffectKind::Emboss:
        EmbossHorizontal(picture);
        break;
    case EffectKind::Blur:
        BlurDiagonal(picture, 3);
        break;
    case EffectKind::Sharpen:
        SharpenDiagonal(picture, 1);
        break;
    case EffectKind::Noise:
        AddNoise(picture, 50, true);
        break;
    case EffectKind::Brighten:
        ScreenBlendSelf(picture);
        break;
    case EffectKind::Red:
        ApplyChannelTables(picture, 0, -255, -255);
        break;
    case EffectKind::Green:
        ApplyChannelTables(picture, -255, 0, -255);
        break;
    case EffectKind::Blue:
        ApplyChannelTables(picture, -255, -255, 0);
        break;
    case EffectKind::None:
    case EffectKind::GrayScale:
    case EffectKind::Invert:
        break;
    }
}

// A value outside the table throws before any pixel changes.
void RefuseUnknown(EffectKind kind) {
    (void)DescribeEffect(kind);
}

bool HasPixels(const TDibRaster &r) {
    return r.Width > 0 && r.RowCount > 0 && !r.IsEmpty();
}

} // namespace

const EffectDescription &DescribeEffect(EffectKind kind) {
    const int i = static_cast<int>(kind);
    if (i < 0 || i >= kEffectCount)
        throw std::invalid_argument("unknown effect " + std::to_string(i));
    return kEffects[static_cast<size_t>(i)];
}

std::string_view EffectCaption(EffectKind kind) {
    return DescribeEffect(kind).Caption;
}

void ApplyEffect(TDibRaster &picture, EffectKind kind) {
    RefuseUnknown(kind);
    if (kind == EffectKind::None || !HasPixels(picture))
        return;
    switch (kind) {
    case EffectKind::GrayScale:
        GrayScaleLuminance(picture);
        break;
    case EffectKind::Invert:
        InvertChannels(picture);
        break;
    default:
        ApplyCommonEffect(picture, kind);
        break;
    }
}

void ApplyPreviewEffect(TDibRaster &frame, EffectKind kind) {
    RefuseUnknown(kind);
    if (kind == EffectKind::None || !HasPixels(frame))
        return;
    switch (kind) {
    case EffectKind::GrayScale: {
        TDibRaster grey;
        GrayToIndexed(frame, grey);
        // The blit shows each index through the grey ramp of its palette.
        grey.BlitTo(frame, 0, 0);
        break;
    }
    case EffectKind::Invert:
        InvertBytes(frame);
        break;
    default:
        ApplyCommonEffect(frame, kind);
        break;
    }
}

void PreviewFrame(TDibRaster &display, TDibRaster &frameBitmap, EffectKind kind) {
    RefuseUnknown(kind);
    if (static_cast<int64_t>(frameBitmap.Width) * frameBitmap.RowCount == 0 ||
        frameBitmap.IsEmpty())
        return;
    const TRect area{0, 0, display.Width, display.RowCount};
    const TRect fit = FitRectangle({0, 0, frameBitmap.Width, frameBitmap.RowCount}, area);

    std::fill(display.Pixels.begin(), display.Pixels.end(), uint8_t{0});
    // Nothing of a frame squeezed below one pixel can be shown, and scaling to it would
    // divide by zero.
    if (fit.IsEmpty())
        return;

    TDibRaster scaled;
    scaled.Allocate(fit.Width(), fit.Height(), frameBitmap.BitsPerPixel);
    ScaleBilinear(frameBitmap, scaled);
    frameBitmap = std::move(scaled);

    ApplyPreviewEffect(frameBitmap, kind);
    frameBitmap.BlitTo(display, fit.Left, fit.Top);
}
