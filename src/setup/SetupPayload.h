#pragma once

#include "platform/EmbeddedResource.h"

#include <QStringList>

// The product's files carried inside the setup program, generated at build time: entry n
// of the install list is the resource of type "nA" and name "An".
ResourceTable SetupPayloadResources();
QStringList SetupPayloadInstallList();
