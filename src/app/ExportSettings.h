#pragma once

#include <QString>

#include <optional>

// The export destination and format that last from one run of the program to the next,
// kept in Setup.ini, section "Setup", of the settings folder.
struct TExportSettings {
    QString OutputDir;     // the folder box of the export dialog, as typed
    bool ToFolder = false; // "To Folder " checked; otherwise "Original Folder"
    int OutputFormat = 0;  // index in the export dialog's list of serial picture formats
    // Index in the list of animated formats; kept under a key of its own, so the serial
    // list's indices mean what they always have. Unset: the key is left as it is.
    std::optional<int> AnimationFormat;
};

inline constexpr const char *SetupIniName = "Setup.ini";
inline constexpr const char *SetupSection = "Setup";

// settingsFolder + "Setup.ini"; the folder ends in "/".
QString SetupIniPath(const QString &settingsFolder);

// Reads the settings afresh from the file. A missing or unreadable file, section or key
// gives its default. OutputOption "0" is "Original Folder", any other text "To Folder ".
// With an animation chosen OutputFormat is 0 and not read, and AnimationFormat is read
// instead; a format index that is not a whole number or lies outside the list of
// formatCount entries gives 0.
TExportSettings LoadExportSettings(const QString &settingsFolder, bool animated, int formatCount);

// Writes the keys one by one: OutputDir, OutputOption, OutputFormat, and AnimationFormat
// when the settings hold one. False when the file could not be written.
bool SaveExportSettings(const QString &settingsFolder, const TExportSettings &settings);
