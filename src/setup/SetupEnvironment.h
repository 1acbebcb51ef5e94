#pragma once

#include "platform/Administrator.h"
#include "platform/EmbeddedResource.h"
#include "platform/ProductInfo.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// What the setup needs from the system around it. The program uses Current() with the
// files it carries; tests point the registry at their own folder, say who runs the setup
// and watch what would be started or opened. The user's folders come from the environment
// (HOME, XDG_*); root's menu entries go below SystemDataFolder, which tests point at their own.
struct SetupEnvironment {
    ResourceTable Resources;
    QStringList InstallList; // entry n is carried as resource type "nA", name "An"
    QString RegistryPath;
    QString SystemDataFolder;                    // where root puts the menu entries for every user
    std::function<ProcessIdentity()> Identity;   // who the setup runs as
    std::function<QStringList()> LibraryFolders; // where the loader looks for libraries
    std::function<bool()> IsWin64;
    std::function<bool(const QString &program)> StartProgram;
    std::function<void(const QUrl &url)> OpenUrl;

    // The system's answers, with the files this setup program carries.
    static SetupEnvironment Current(ResourceTable resources, QStringList installList);
};
