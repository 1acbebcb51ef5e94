#pragma once

#include <QString>

enum class SpecialFolder {
    Documents, // CSIDL 5: the XDG documents folder
    Desktop,   // the XDG desktop folder
    Programs,  // CSIDL 2: $XDG_DATA_HOME/applications
};

// A folder's path as the functions here give it: without a trailing "/", unless it is the root.
QString WithoutTrailingSlash(QString path);

// The folder's path without a trailing "/"; empty when it cannot be determined.
QString GetSpecialFolder(SpecialFolder folder);

// The XDG desktop folder: the DESKTOP entry of `configHome`/user-dirs.dirs when it names an
// absolute folder or one below `home`, else `home`/Desktop. Without a trailing "/".
QString XdgDesktopFolder(const QString &home, const QString &configHome);

// The Programs folder (where Start Menu groups are folders) with a trailing "/", or an
// empty string when it cannot be determined.
QString GetProgramsFolder();

// Where an installation by root puts its menu entries and icon, for every user.
inline const QString kSystemDataFolder = QStringLiteral("/usr/local/share");

// The Programs folder below a data folder such as kSystemDataFolder, with a trailing "/".
QString ProgramsFolderIn(const QString &dataFolder);

// The product's icon in the hicolor theme below a data folder, where menus look it up by
// its name (kThemeIconName).
QString ThemeIconFileIn(const QString &dataFolder);

// The folder programs are installed to for every user.
QString GetProgramFilesFolder();
