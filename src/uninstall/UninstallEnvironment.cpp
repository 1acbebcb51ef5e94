/*
 * Builds the uninstaller's view of the running system: its own program path, the folders the setup
 * wrote into, the registry file, the effective user, and the real actions for starting a program
 * and opening a link.
 */
#include "uninstall/UninstallEnvironment.h"

#include "platform/Administrator.h"
#include "platform/DesktopFolder.h"
#include "platform/Registry.h"
#include "platform/SpecialFolders.h"
#include "platform/StartProgram.h"
#include "platform/TempFolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QStandardPaths>

#include <unistd.h>

UninstallEnvironment UninstallEnvironment::Current() {
    UninstallEnvironment env;
    env.ProgramPath = QCoreApplication::applicationFilePath();
    env.TempFolder = GetTempFolder();
    env.ProcRoot = QStringLiteral("/proc");
    env.RegistryPath = RegistryFile::DefaultPath();
    // Root installs the menu for every user, and removes it from there.
    if (IsAdministrator()) {
        // Other users get no ThemeIconFile, and an empty path is not absolute, so RemovalScope
        // then allows no theme icon.
        env.ProgramsFolder = ProgramsFolderIn(kSystemDataFolder);
        env.ThemeIconFile = ThemeIconFileIn(kSystemDataFolder);
    } else {
        env.ProgramsFolder = GetProgramsFolder();
    }
    // The desktop folder is found through the registry file, so RegistryPath must be set before
    // this line.
    env.DesktopFolder = ::DesktopFolder(env.RegistryPath);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents folder, SettingsFolder stays empty and RemoveLeftovers skips that
    // settings file.
    if (!documents.isEmpty())
        env.SettingsFolder = WithoutTrailingSlash(documents) + u'/' + kSettingsSubfolder + u'/';
    env.User = ::geteuid();
    env.StartProgram = [](const QString &program) { return ::StartProgram(program); };
    env.OpenUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return env;
}
