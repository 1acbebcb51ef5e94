#pragma once

#include <QString>

enum class SpecialFolder {
    Documents, // CSIDL 5: the XDG documents folder
    Desktop,   // the XDG desktop folder
    Programs,  // CSIDL 2: $XDG_DATA_HOME/applications
};

// The folder's path without a trailing "/"; empty when it cannot be determined.
QString GetSpecialFolder(SpecialFolder folder);

// The Programs folder (where Start Menu groups are folders) with a trailing "/", or an
// empty string when it cannot be determined.
QString GetProgramsFolder();

// The folder programs are installed to for every user.
QString GetProgramFilesFolder();
