#pragma once

#include <QString>

class QFileDialog;

// Names of the Setup.ini keys (section "Setup") that keep the folder each file dialog was
// last used in, from one run of the program to the next.
inline constexpr const char *OpenFolderKey = "OpenFolder";
inline constexpr const char *CaptureFolderKey = "CaptureFolder";

// Shows a file dialog modally as a fresh start: in the folder kept under `key` when it
// still exists, with an empty name box. Once it closes, its name-completion list is put
// away, and an accepted choice's folder is kept under `key`. Returns the chosen file, or
// nothing when the user cancelled.
QString RunFileDialog(QFileDialog &dialog, const QString &settingsFolder, const char *key);
