#pragma once

#include <QString>

#include <optional>

// The export destination and format that last from one run of the program to the next,
// kept in Setup.ini, section "Setup", of the settings folder.
struct ExportSettings {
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
ExportSettings LoadExportSettings(const QString &settingsFolder, bool animated, int formatCount);

// Writes the keys one by one: OutputDir, OutputOption, OutputFormat, and AnimationFormat
// when the settings hold one. False when the file could not be written.
bool SaveExportSettings(const QString &settingsFolder, const ExportSettings &settings);

// Whether the export dialog's "Picture list" box is checked: kept under its own key,
// "PictureList" ("1" checked, "0" not; missing or anything else reads as not checked),
// beside the three above, which it leaves as they are.
bool LoadPictureListSetting(const QString &settingsFolder);
bool SavePictureListSetting(const QString &settingsFolder, bool checked);
