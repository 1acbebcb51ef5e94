/*
 * Opens a file dialog in the folder remembered under a Setup.ini key and stores the chosen file's
 * folder back under that key.
 */
#include "ui/FileDialogs.h"

#include "app/ExportSettings.h"
#include "app/ProfileFile.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

QString RunFileDialog(QFileDialog &dialog, const QString &settingsFolder, const char *key) {
    const QString settings = SetupIniPath(settingsFolder);
    const QString last = ReadProfileString(settings, SetupSection, key, QString());
    // A remembered folder that no longer exists is ignored, and the dialog keeps its own
    // directory.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        dialog.setDirectory(last);
    // The name box would otherwise keep the last name, and typing would add to it.
    auto *name = dialog.findChild<QLineEdit *>("fileNameEdit");
    if (name)
        name->clear();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (name && name->completer() && name->completer()->popup())
        name->completer()->popup()->hide();
    if (!accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    WriteProfileString(settings, SetupSection, key, QFileInfo(chosen).absolutePath());
    return chosen;
}
