#include "app/ExportSettings.h"

#include "app/ProfileFile.h"

QString SetupIniPath(const QString &settingsFolder) {
    return settingsFolder + SetupIniName;
}

TExportSettings LoadExportSettings(const QString &settingsFolder, bool animatedGif,
                                   int formatCount) {
    const QString file = SetupIniPath(settingsFolder);
    TExportSettings s;
    s.OutputDir = ReadProfileString(file, SetupSection, "OutputDir", QString());
    s.ToFolder = ReadProfileString(file, SetupSection, "OutputOption", "0") != "0";
    if (!animatedGif) {
        bool whole = false;
        const int index = ReadProfileString(file, SetupSection, "OutputFormat", "0").toInt(&whole);
        s.OutputFormat = whole && index >= 0 && index < formatCount ? index : 0;
    }
    return s;
}

bool SaveExportSettings(const QString &settingsFolder, const TExportSettings &settings) {
    const QString file = SetupIniPath(settingsFolder);
    bool ok = WriteProfileString(file, SetupSection, "OutputDir", settings.OutputDir);
    ok =
        WriteProfileString(file, SetupSection, "OutputOption", settings.ToFolder ? "1" : "0") && ok;
    ok = WriteProfileString(file, SetupSection, "OutputFormat",
                            QString::number(settings.OutputFormat)) &&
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
