#include "uninstall/UninstallEnvironment.h"

#include "platform/DesktopFolder.h"
#include "platform/Registry.h"
#include "platform/SpecialFolders.h"
#include "platform/StartProgram.h"
#include "platform/TempFolder.h"

#include <QCoreApplication>
#include <QDesktopServices>

UninstallEnvironment UninstallEnvironment::Current() {
    UninstallEnvironment env;
    env.ProgramPath = QCoreApplication::applicationFilePath();
    env.TempFolder = GetTempFolder();
    env.ProcRoot = QStringLiteral("/proc");
    env.RegistryPath = RegistryFile::DefaultPath();
    env.ProgramsFolder = GetProgramsFolder();
    env.DesktopFolder = ::DesktopFolder(env.RegistryPath);
    env.StartProgram = [](const QString &program) { return ::StartProgram(program); };
    env.OpenUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return env;
}
