#pragma once

#include <QString>

// The per-user folder that keeps Setup.ini: the documents folder + "Tessaline/Stillreel/",
// created with any missing parents. When that folder neither exists nor can be created
// (no documents folder, a read-only one, a file in the way), the program's own folder is
// used instead. The result always ends in "/".
QString ResolveSettingsFolder(const QString &documentsFolder, const QString &programFolder);

// The same, for the running program: the user's documents folder and the folder of the
// executable.
QString ComputeSettingsFolder();

// Appends "/" unless the text already ends in one; an empty text stays empty.
QString WithTrailingSlash(const QString &folder);
