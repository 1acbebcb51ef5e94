/*
 * Works out which shared libraries the carried programs need that this system lacks, and which
 * Debian packages bring them. LoaderFolders builds the search list from /etc/ld.so.conf and the
 * files it includes, then appends the loader's defaults. FindMissingLibraries reads each carried
 * file's ELF dependencies and skips names carried with the setup. It looks for the rest in those
 * folders with a matching class and machine. Each miss maps to a package through kPackages, or
 * else to the package of the carried file that needs it.
 */
#include "setup/LibraryCheck.h"

#include "setup/ElfDependencies.h"
#include "setup/SetupPayload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <utility>

namespace {

// The libraries the programs and the carried FFmpeg libraries name, with the packages that
// bring them on Debian 12. Others come with the packages of the FFmpeg library needing them.
const QHash<QString, QString> kPackages = {
    {QStringLiteral("libQt6Widgets.so.6"), QStringLiteral("libqt6widgets6")},
    {QStringLiteral("libQt6Gui.so.6"), QStringLiteral("libqt6gui6")},
    {QStringLiteral("libQt6Core.so.6"), QStringLiteral("libqt6core6")},
    {QStringLiteral("libjpeg.so.62"), QStringLiteral("libjpeg62-turbo")},
    {QStringLiteral("libpng16.so.16"), QStringLiteral("libpng16-16")},
    {QStringLiteral("libtiff.so.6"), QStringLiteral("libtiff6")},
    {QStringLiteral("libopenjp2.so.7"), QStringLiteral("libopenjp2-7")},
    {QStringLiteral("libwebp.so.7"), QStringLiteral("libwebp7")},
    {QStringLiteral("libwebpmux.so.3"), QStringLiteral("libwebpmux3")},
    {QStringLiteral("libavif.so.15"), QStringLiteral("libavif15")},
    {QStringLiteral("libjxl.so.0.7"), QStringLiteral("libjxl0.7")},
    {QStringLiteral("libjxl_threads.so.0.7"), QStringLiteral("libjxl0.7")},
    {QStringLiteral("libfreetype.so.6"), QStringLiteral("libfreetype6")},
    {QStringLiteral("libfontconfig.so.1"), QStringLiteral("libfontconfig1")},
    {QStringLiteral("libz.so.1"), QStringLiteral("zlib1g")},
    {QStringLiteral("libavcodec.so.59"), QStringLiteral("libavcodec59")},
    {QStringLiteral("libavdevice.so.59"), QStringLiteral("libavdevice59")},
    {QStringLiteral("libavfilter.so.8"), QStringLiteral("libavfilter8")},
    {QStringLiteral("libavformat.so.59"), QStringLiteral("libavformat59")},
    {QStringLiteral("libavutil.so.57"), QStringLiteral("libavutil57")},
    {QStringLiteral("libpostproc.so.56"), QStringLiteral("libpostproc56")},
    {QStringLiteral("libswresample.so.4"), QStringLiteral("libswresample4")},
    {QStringLiteral("libswscale.so.6"), QStringLiteral("libswscale6")},
    {QStringLiteral("libSDL2-2.0.so.0"), QStringLiteral("libsdl2-2.0-0")},
    {QStringLiteral("libstdc++.so.6"), QStringLiteral("libstdc++6")},
    {QStringLiteral("libgcc_s.so.1"), QStringLiteral("libgcc-s1")},
    {QStringLiteral("libc.so.6"), QStringLiteral("libc6")},
    {QStringLiteral("libm.so.6"), QStringLiteral("libc6")},
};

// The loader's own folders, searched after the configured ones.
const QStringList kDefaultFolders = {QStringLiteral("/lib"), QStringLiteral("/usr/lib"),
                                     QStringLiteral("/lib64"), QStringLiteral("/usr/lib64")};

// Appends absolute folder lines to `folders` in file order and recurses into included files;
// `seen` holds every file already read, so include loops end.
void ReadLoaderConfig(const QString &file, QStringList &folders, QSet<QString> &seen) {
    if (seen.contains(file))
        return; // a file that includes itself
    seen.insert(file);
    QFile config(file);
    if (!config.open(QIODevice::ReadOnly))
        return;
    // Only the first 256 KiB are read; text after a '#' is a comment.
    for (QString line : QString::fromUtf8(config.read(256 * 1024)).split(u'\n')) {
        line = line.section(u'#', 0, 0).trimmed();
        if (line.startsWith(QStringLiteral("include"))) {
            // "include /etc/ld.so.conf.d/*.conf": a pattern, relative to the including file.
            const QString pattern = line.mid(7).trimmed();
            const QFileInfo where(QDir(QFileInfo(file).absolutePath()), pattern);
            const QDir folder(where.absolutePath());
            for (const QString &name :
                 folder.entryList(QStringList{where.fileName()}, QDir::Files, QDir::Name))
                ReadLoaderConfig(folder.filePath(name), folders, seen);
        } else if (line.startsWith(u'/')) {
            // Paths are cleaned, so "/usr/lib/" and "/usr/lib" become the same entry for the later
            // duplicate removal.
            folders << QDir::cleanPath(line);
        }
    }
}

// True when `folder` holds `soname` built for the same kind of machine.
bool Holds(const QString &folder, const QString &soname, std::pair<int, int> kind) {
    QFile library(QDir(folder).filePath(soname));
    if (!library.open(QIODevice::ReadOnly))
        return false;
    // Comparing class and machine rejects, for example, a 32-bit libc.so.6 when the program is
    // 64-bit; a file shorter than 20 bytes or not ELF never matches.
    return ReadElfKind(library.read(20)) == kind;
}

} // namespace

QStringList LoaderFolders(const QString &configFile) {
    QStringList folders;
    QSet<QString> seen;
    ReadLoaderConfig(configFile, folders, seen);
    // Configured folders come first and defaults after; removeDuplicates keeps each folder at its
    // first place.
    folders << kDefaultFolders;
    folders.removeDuplicates();
    return folders;
}

QString MissingLibrariesMessage(const MissingLibraries &missing) {
    QString text = QStringLiteral("Stillreel cannot start on this computer: it needs libraries "
                                  "that are not installed.\n\nMissing: ") +
                   missing.Libraries.join(QStringLiteral(", ")) + QStringLiteral("\n\n");
    // With no known package, the user is told only which libraries are missing.
    if (missing.Packages.isEmpty())
        return text + QStringLiteral("Install the packages that bring them, then run Setup again.");
    return text + QStringLiteral("Install these packages, then run Setup again:\napt install ") +
           missing.Packages.join(u' ');
}

QString PackageOfLibrary(const QString &soname) {
    // An unknown soname gives an empty string, which the caller treats as no package.
    return kPackages.value(soname);
}

MissingLibraries FindMissingLibraries(const ResourceTable &resources,
                                      const QStringList &installList, const QStringList &folders) {
    // The carried libraries are loaded by the program from its own folder, so what they
    // provide need not be found elsewhere.
    QSet<QString> carried;
    // Only file names count: a carried "LibAV/libavcodec.so.59" satisfies every file that needs
    // libavcodec.so.59.
    for (const QString &entry : installList)
        carried.insert(QFileInfo(entry).fileName());

    MissingLibraries missing;
    for (int n = 1; n <= installList.size(); ++n) {
        const EmbeddedResource *file = InstallListEntry(resources, n);
        // An entry whose resource is missing is skipped, not reported.
        if (!file)
            continue;
        const auto needs = ReadElfDependencies(
            QByteArrayView(reinterpret_cast<const char *>(file->Data), qsizetype(file->Size)));
        if (!needs)
            continue; // a document, not a program
        const QString self = QFileInfo(installList[n - 1]).fileName();
        for (const QString &soname : needs->Needed) {
            // A soname already reported is not searched again, so each missing library appears
            // once.
            if (carried.contains(soname) || missing.Libraries.contains(soname))
                continue;
            const auto kind = std::pair{needs->Class, needs->Machine};
            // Folders are tried in order until one holds a matching build.
            if (std::any_of(folders.begin(), folders.end(),
                            [&](const QString &f) { return Holds(f, soname, kind); }))
                continue;
            missing.Libraries << soname;
            // A library we do not know comes with the package of the carried library that
            // needs it; one a program needs directly is named as it is.
            QString package = PackageOfLibrary(soname);
            // For example, an unknown library needed by libavcodec.so.59 is charged to
            // libavcodec59; if the file that needs it has no table entry either, no package is
            // named.
            if (package.isEmpty())
                package = PackageOfLibrary(self);
            if (!package.isEmpty() && !missing.Packages.contains(package))
                missing.Packages << package;
        }
    }
    return missing;
}
