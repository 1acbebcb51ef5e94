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

// The folder programs are installed to for every user.
QString GetProgramFilesFolder();
