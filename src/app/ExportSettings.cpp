/*
 * Reads and writes the export dialog's destination, format indices and picture-list box as text
 * keys in Setup.ini's Setup section of the settings folder. Loading reads the file afresh on each
 * call through the profile read function with a default for each key. Saving writes each key
 * separately and gathers the results, so one failed key does not stop the others from being tried.
 */
#include "app/ExportSettings.h"

#include "app/ProfileFile.h"

QString SetupIniPath(const QString &settingsFolder) {
    return settingsFolder + SetupIniName;
}

namespace {

int ReadFormatIndex(const QString &file, const char *key, int formatCount) {
    bool whole = false;
    const int index = ReadProfileString(file, SetupSection, key, "0").toInt(&whole);
    // toInt sets whole only for a whole number; with formatCount 5, "7", "-1" and "abc" each give
    // 0, and "3" gives 3.
    return whole && index >= 0 && index < formatCount ? index : 0;
}

} // namespace

ExportSettings LoadExportSettings(const QString &settingsFolder, bool animated, int formatCount) {
    const QString file = SetupIniPath(settingsFolder);
    ExportSettings s;
    s.OutputDir = ReadProfileString(file, SetupSection, "OutputDir", QString());
    // Only the exact text "0" means Original Folder; a present but empty value reads as To Folder.
    s.ToFolder = ReadProfileString(file, SetupSection, "OutputOption", "0") != "0";
    if (animated)
        s.AnimationFormat = ReadFormatIndex(file, "AnimationFormat", formatCount);
    else
        s.OutputFormat = ReadFormatIndex(file, "OutputFormat", formatCount);
    return s;
}

bool SaveExportSettings(const QString &settingsFolder, const ExportSettings &settings) {
    const QString file = SetupIniPath(settingsFolder);
    bool ok = WriteProfileString(file, SetupSection, "OutputDir", settings.OutputDir);
    // The write comes before "&& ok" so that an earlier failure does not short-circuit the keys
    // after it.
    ok =
        WriteProfileString(file, SetupSection, "OutputOption", settings.ToFolder ? "1" : "0") && ok;
    ok = WriteProfileString(file, SetupSection, "OutputFormat",
                            QString::number(settings.OutputFormat)) &&
         ok;
    // With no animation index set, the file keeps whatever AnimationFormat it had.
    if (settings.AnimationFormat)
        ok = WriteProfileString(file, SetupSection, "AnimationFormat",
                                QString::number(*settings.AnimationFormat)) &&
             ok;
    return ok;
}

bool LoadPictureListSetting(const QString &settingsFolder) {
    return ReadProfileString(SetupIniPath(settingsFolder), SetupSection, "PictureList", "0")
               .trimmed() == "1";
}

bool SavePictureListSetting(const QString &settingsFolder, bool checked) {
    return WriteProfileString(SetupIniPath(settingsFolder), SetupSection, "PictureList",
                              checked ? "1" : "0");
}
