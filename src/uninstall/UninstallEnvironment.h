#pragma once

#include "platform/ProductInfo.h"

#include <QString>
#include <QUrl>

#include <sys/types.h>

#include <functional>

// Where the uninstaller finds the system around it. The program uses Current(); tests
// point every folder at their own and watch what would be started or opened.
struct UninstallEnvironment {
    QString ProgramPath;    // the uninstaller's own program file
    QString TempFolder;     // the private temporary folder, with a trailing "/"; may be empty
    QString ProcRoot;       // the process file system
    QString RegistryPath;   // the current user's registry file
    QString ProgramsFolder; // where the Start Menu groups are
    QString ThemeIconFile;  // the icon root's installation put in the system's theme, if any
    QString DesktopFolder;  // where the setup put the desktop entry
    QString SettingsFolder; // where the program keeps Setup.ini, with a trailing "/"
    uid_t User = 0;         // whose running program blocks the removal
    std::function<bool(const QString &program)> StartProgram;
    std::function<void(const QUrl &url)> OpenUrl;

    static UninstallEnvironment Current();
};
