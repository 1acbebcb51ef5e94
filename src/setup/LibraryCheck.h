#pragma once

#include "platform/EmbeddedResource.h"

#include <QStringList>

// Whether the programs the setup carries can start here: every library their files name is
// carried beside them or found where the system's loader looks. The files are read, never
// run or loaded.
struct MissingLibraries {
    QStringList Libraries; // the sonames found nowhere
    QStringList Packages;  // the Debian packages that bring them
    bool IsEmpty() const { return Libraries.isEmpty(); }
};

// The folders the system's loader searches: those of /etc/ld.so.conf (and the files it
// includes) and the loader's own defaults. LD_LIBRARY_PATH is left out: a program started
// from a menu does not have it.
QStringList LoaderFolders(const QString &configFile = QStringLiteral("/etc/ld.so.conf"));

// The libraries that the carried files of `installList` (entry n is resource "nA"/"An") need
// and that neither the setup carries nor `folders` hold for the same kind of machine.
MissingLibraries FindMissingLibraries(const ResourceTable &resources,
                                      const QStringList &installList, const QStringList &folders);

// What the wizard tells the user when libraries are missing.
QString MissingLibrariesMessage(const MissingLibraries &missing);

// The Debian package that brings `soname`, or an empty string when it is not one we know.
QString PackageOfLibrary(const QString &soname);
