#pragma once

#include <QString>

// The desktop folder the setup puts its shortcut in and the uninstaller removes it from: the
// registry's "Desktop" shell folder, which answers with the XDG desktop folder unless it
// holds a folder of its own. Without a trailing "/".
QString DesktopFolder(const QString &registryPath);
