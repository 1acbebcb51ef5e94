/*
 * Fills a SetupEnvironment with this system's answers: the registry path, the system data folder,
 * and callbacks that call the platform functions.
 */
#include "setup/SetupEnvironment.h"

#include "platform/Administrator.h"
#include "platform/Registry.h"
#include "platform/SpecialFolders.h"
#include "platform/StartProgram.h"
#include "setup/LibraryCheck.h"

#include <QDesktopServices>

SetupEnvironment SetupEnvironment::Current(ResourceTable resources, QStringList installList) {
    SetupEnvironment env;
    env.Resources = resources;
    env.InstallList = std::move(installList);
    env.RegistryPath = RegistryFile::DefaultPath();
    env.SystemDataFolder = kSystemDataFolder;
    env.Identity = [] { return CurrentIdentity(); };
    env.LibraryFolders = [] { return LoaderFolders(); };
    env.IsWin64 = [] { return ::IsWin64(); };
    // The wrapper leaves out the working folder, so programs start in their own folder.
    env.StartProgram = [](const QString &program) { return ::StartProgram(program); };
    env.OpenUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return env;
}
