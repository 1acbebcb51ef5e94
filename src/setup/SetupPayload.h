#pragma once

#include "platform/EmbeddedResource.h"

#include <QString>
#include <QStringList>

// The product's files carried inside the setup program, generated at build time: entry n
// of the install list is the resource of type "nA" and name "An".
ResourceTable SetupPayloadResources();
QStringList SetupPayloadInstallList();

// The carried file of install-list entry n (from 1), or null when `resources` lacks it.
inline const EmbeddedResource *InstallListEntry(const ResourceTable &resources, int n) {
    return resources.Find(QStringLiteral("%1A").arg(n), QStringLiteral("A%1").arg(n));
}
