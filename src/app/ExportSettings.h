#pragma once

#include <QString>

// The export destination and format that last from one run of the program to the next,
// kept in Setup.ini, section "Setup", of the settings folder.
struct TExportSettings {
    QString OutputDir;     // the folder box of the export dialog, as typed
    bool ToFolder = false; // "To Folder " checked; otherwise "Original Folder"
    int OutputFormat = 0;  // index in the export dialog's format list
};

inline constexpr const char *SetupIniName = "Setup.ini";
inline constexpr const char *SetupSection = "Setup";

// settingsFolder + "Setup.ini"; the folder ends in "/".
QString SetupIniPath(const QString &settingsFolder);

// Reads the settings afresh from the file. A missing or unreadable file, section or key
// gives its default. OutputOption "0" is "Original Folder", any other text "To Folder ".
// With an animated GIF chosen the format index is 0 and OutputFormat is not read; an
// OutputFormat that is not a whole number or lies outside the list of formatCount entries
// also gives 0.
TExportSettings LoadExportSettings(const QString &settingsFolder, bool animatedGif,
                                   int formatCount);

// Writes the three keys one by one. False when the file could not be written.
bool SaveExportSettings(const QString &settingsFolder, const TExportSettings &settings);

// Whether the export dialog's "Picture list" box is checked: kept under its own key,
// "PictureList" ("1" checked, "0" not; missing or anything else reads as not checked),
// beside the three above, which it leaves as they are.
bool LoadPictureListSetting(const QString &settingsFolder);
bool SavePictureListSetting(const QString &settingsFolder, bool checked);
