#pragma once

#include "export/SerialPictureSetup.h"
#include "export/gif/AnimatedGifWriter.h"
#include "export/writers/AnimatedWebpWriter.h"

#include <QString>

// The longest delay an animation's delay box takes, in characters: a GIF keeps its delay in
// hundredths of a second up to 655.35 seconds.
inline constexpr int MaxDelayTextLength = 6;

// Every format's options in the export dialog, kept in Setup.ini from one run of the
// program to the next, beside the dialog's destination and format. The animations' sizes
// are the export's to fill and are not kept.
struct FormatChoices {
    SerialPictureSetup Serial;
    AnimatedGifOptions Gif;
    AnimatedWebpOptions AniWebp;
};

// The options as the settings file has them; each key that is missing, damaged or out of
// range gives its default alone.
FormatChoices LoadFormatChoices(const QString &settingsFolder);
// Writes every option, leaving the file's other keys as they are. False when the file could
// not be written.
bool SaveFormatChoices(const QString &settingsFolder, const FormatChoices &choices);
