/*
 * Reads the Desktop shell-folder value from the registry file at the path, a missing value
 * becoming an empty string.
 */
#include "platform/DesktopFolder.h"

#include "platform/Registry.h"
#include "platform/SpecialFolders.h"

QString DesktopFolder(const QString &registryPath) {
    return WithoutTrailingSlash(RegistryFile(registryPath)
                                    .ReadString(kShellFoldersKey, QStringLiteral("Desktop"))
                                    .value_or(QString()));
}
