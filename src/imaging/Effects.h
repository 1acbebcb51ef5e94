#pragma once

#include "imaging/DibRaster.h"

#include <array>
#include <optional>
#include <string>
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

// The captions the main window shows for each effect, indexed by EffectKind.
inline constexpr std::array<std::string_view, kEffectCount> kEffectCaptions = {
    "None",    "Black/White", "GrayScale", "Emboss", "Invert", "Blur",
    "Sharpen", "Noise",       "Brighten",  "Red",    "Green",  "Blue",
};

std::string_view EffectCaption(EffectKind kind);

// The effect whose caption equals `caption` exactly (case and spaces count); none otherwise.
std::optional<EffectKind> EffectFromCaption(std::string_view caption);

// Capture and export: applies `kind` in place to the output picture (24-bit; 32-bit
// pictures are treated alike, their fourth byte kept) after it has been resampled.
// "GrayScale" is luminance 21/71/8, "Invert" 255 - v per channel, "Black/White" the
// monochrome reduction without dithering (white when 77 R + 150 G + 29 B > 32512).
void ApplyEffect(TDibRaster& picture, EffectKind kind);

// The same, naming the effect by its caption; a caption that names no effect changes
// nothing, so "None" and an unknown caption leave the picture untouched.
void ApplyEffect(TDibRaster& picture, const std::string& caption);

// Preview: applies `kind` in place to the preview-sized 32-bit frame by the preview's own
// rules, which differ from capture and export in two effects: "GrayScale" goes through an
// 8-bit grey raster with equal channel weights (GrayToIndexed) and "Invert" complements
// every byte (InvertBytes).
void ApplyPreviewEffect(TDibRaster& frame, EffectKind kind);

// Draws a frame into the preview area `display` (the 478 x 318, 32-bit preview picture):
// fits the frame with its proportions kept, paints the whole display black, scales the
// frame bitmap in place to the fitted size (bilinear), applies the effect named by
// `caption` by the preview rule, and copies the result to the fit's top-left corner.
// Afterwards `frameBitmap` holds the preview-sized, effect-processed picture.
// A frame without pixels draws nothing and leaves both pictures as they are. A frame so
// wide or tall that its fitted height or width rounds to zero leaves the display black and
// the frame unscaled.
void PreviewFrame(TDibRaster& display, TDibRaster& frameBitmap, const std::string& caption);
void PreviewFrame(TDibRaster& display, TDibRaster& frameBitmap, EffectKind kind);
