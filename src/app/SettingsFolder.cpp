/*
 * Picks the folder that holds the settings: a fixed sub-folder of the documents folder, made on
 * demand, or else the executable's folder, either path ending in a slash.
 */
#include "app/SettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString WithTrailingSlash(const QString &folder) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString ResolveSettingsFolder(const QString &documentsFolder, const QString &programFolder) {
    // Without a documents folder the sub-folders would land in the file-system root.
    if (!documentsFolder.isEmpty()) {
        const QString folder = WithTrailingSlash(documentsFolder) + "Tessaline/Stillreel/";
        // mkpath also creates missing parents; when it fails, control falls through to the program
        // folder.
        if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
            return folder;
    }
    return WithTrailingSlash(programFolder);
}

QString ComputeSettingsFolder() {
    return ResolveSettingsFolder(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QCoreApplication::applicationDirPath());
}
