#pragma once

#include "imaging/Effects.h"
#include "imaging/ResizeFilter.h"

#include <QString>

// The largest images per second and the largest side the main window's boxes take.
inline constexpr double MaxImagesPerSecond = 10000;
inline constexpr int MaxOutputSide = 10000;

// The main window's output choices, kept in Setup.ini from one run of the program to the
// next, beside the export dialog's keys.
struct OutputChoices {
    double ImagesPerSecond = 1;
    ResizeFilter Filter = ResizeFilter::Sharpen;
    EffectKind Effect = EffectKind::None;
    // "User-defined" chosen in the size list: the user's width and height stand for every
    // video opened. Otherwise "Original Size", each video's own.
    bool UserDefinedSize = false;
    int Width = 0;
    int Height = 0;
    bool ConstrainProportion = true;

    friend bool operator==(const OutputChoices &, const OutputChoices &) = default;
};

// The choices as the settings file has them; each key that is missing, damaged or out of
// range gives its default alone.
OutputChoices LoadOutputChoices(const QString &settingsFolder);
// Writes every choice, leaving the file's other keys as they are. False when the file could
// not be written.
bool SaveOutputChoices(const QString &settingsFolder, const OutputChoices &choices);
