#pragma once

#include "imaging/DibRaster.h"

#include <array>
#include <string_view>

// The effects a user can pass frames through, numbered as the effect picker tags them.
enum class EffectKind {
    None = 0,
    BlackWhite = 1,
    GrayScale = 2,
    Emboss = 3,
    Invert = 4,
    Blur = 5,
    Sharpen = 6,
    Noise = 7,
    Brighten = 8,
    Red = 9,
    Green = 10,
    Blue = 11,
};

inline constexpr int kEffectCount = 12;

// One effect as every part of the program names it: `Key` in files and settings written by
// the program (lower case, no spaces), `Caption` on the main window, the effect picker and
// the command line. The skin draws an effect's icon from its Kind, so the picture and the
// row can never belong to different effects.
struct EffectDescription {
    EffectKind Kind;
    std::string_view Key;
    std::string_view Caption;
};

// Every effect, in the picker's order, which is also the order of EffectKind.
inline constexpr std::array<EffectDescription, kEffectCount> kEffects = {{
    {EffectKind::None, "none", "None"},
    {EffectKind::BlackWhite, "blackwhite", "Black/White"},
    {EffectKind::GrayScale, "grayscale", "GrayScale"},
    {EffectKind::Emboss, "emboss", "Emboss"},
    {EffectKind::Invert, "invert", "Invert"},
    {EffectKind::Blur, "blur", "Blur"},
    {EffectKind::Sharpen, "sharpen", "Sharpen"},
    {EffectKind::Noise, "noise", "Noise"},
    {EffectKind::Brighten, "brighten", "Brighten"},
    {EffectKind::Red, "red", "Red"},
    {EffectKind::Green, "green", "Green"},
    {EffectKind::Blue, "blue", "Blue"},
}};

// The row of an effect; throws std::invalid_argument for a value outside EffectKind, so a
// stray number is an error rather than an effect silently left out.
const EffectDescription &DescribeEffect(EffectKind kind);

std::string_view EffectCaption(EffectKind kind);

// Capture and export: applies `kind` in place to the output picture (24-bit; 32-bit
// pictures are treated alike, their fourth byte kept) after it has been resampled.
// "GrayScale" is luminance 21/71/8, "Invert" 255 - v per channel, "Black/White" the
// monochrome reduction without dithering (white when 77 R + 150 G + 29 B > 32512).
// Throws std::invalid_argument for a value outside EffectKind, leaving the picture as it is.
void ApplyEffect(TDibRaster &picture, EffectKind kind);

// Preview: applies `kind` in place to the preview-sized 32-bit frame by the preview's own
// rules, which differ from capture and export in two effects: "GrayScale" goes through an
// 8-bit grey raster with equal channel weights (GrayToIndexed) and "Invert" complements
// every byte (InvertBytes). Refuses a value outside EffectKind as ApplyEffect does.
void ApplyPreviewEffect(TDibRaster &frame, EffectKind kind);

// Draws a frame into the preview area `display` (the 478 x 318, 32-bit preview picture):
// fits the frame with its proportions kept, paints the whole display black, scales the
// frame bitmap in place to the fitted size (bilinear), applies `kind` by the preview rule, and
// copies the result to the fit's top-left corner. Afterwards `frameBitmap` holds the preview-sized,
// effect-processed picture. A frame without pixels draws nothing and leaves both pictures as they
// are. A frame so wide or tall that its fitted height or width rounds to zero leaves the display
// black and the frame unscaled. A value outside EffectKind throws std::invalid_argument before
// anything is drawn.
void PreviewFrame(TDibRaster &display, TDibRaster &frameBitmap, EffectKind kind);
