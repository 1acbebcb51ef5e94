/*
 * Tests LoaderFolders, which reads a loader configuration and the files it includes into a list of
 * library folders, and FindMissingLibraries, which checks the payload's programs against such
 * folders and names the missing libraries with the packages to install. The missing-library cases
 * build one folder of symbolic links to every file in the real loader folders except the named
 * libraries, and pass it as the whole search path. That way a library goes missing without any
 * change to the system.
 */
#include "setup/LibraryCheck.h"

#include "setup/SetupPayload.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on.
void Write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One folder standing for every folder the loader searches here, less the libraries named.
QString LoaderFoldersWithout(const QTemporaryDir &root, const QStringList &left) {
    const QString farm = root.filePath("libraries");
    QDir().mkpath(farm);
    for (const QString &folder : LoaderFolders())
        for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files))
            if (!left.contains(entry.fileName()))
                QFile::link(entry.absoluteFilePath(), farm + "/" + entry.fileName());
    return farm;
}

} // namespace

TEST(LoaderFolders, FollowsIncludesAndAddsTheDefaults) {
    QTemporaryDir dir;
    // The include is relative to this file's folder; only .conf files are taken, in sorted order,
    // so a.conf comes before b.conf.
    Write(dir.filePath("ld.so.conf"), "include ld.so.conf.d/*.conf\n/opt/first/lib\n");
    Write(dir.filePath("ld.so.conf.d/b.conf"), "# a comment\n/usr/local/lib/b  # after\n");
    Write(dir.filePath("ld.so.conf.d/a.conf"), "/usr/local/lib/a/\ninclude ../ld.so.conf\n");
    Write(dir.filePath("ld.so.conf.d/skipped.txt"), "/not/this\n");
    // Traced: a.conf gives /usr/local/lib/a with its trailing slash dropped, and its include back
    // to ld.so.conf adds nothing again; b.conf gives /usr/local/lib/b with the comments cut; then
    // /opt/first/lib from the top file; then the four defaults.
    EXPECT_EQ(LoaderFolders(dir.filePath("ld.so.conf")),
              QStringList({"/usr/local/lib/a", "/usr/local/lib/b", "/opt/first/lib", "/lib",
                           "/usr/lib", "/lib64", "/usr/lib64"}));
}

TEST(FindMissingLibraries, NothingIsMissingWhereTheProgramsWereBuilt) {
    // Uses the loader folders of the machine running the test.
    const MissingLibraries missing =
        FindMissingLibraries(SetupPayloadResources(), SetupPayloadInstallList(), LoaderFolders());
    EXPECT_TRUE(missing.IsEmpty()) << missing.Libraries.join(", ").toStdString();
}

// A library a program needs is named with its own package; one only a carried FFmpeg
// library needs comes with that library's package.
TEST(FindMissingLibraries, NamesTheLibrariesAndTheirPackages) {
    QTemporaryDir root;
    const QString farm = LoaderFoldersWithout(root, {"libQt6Widgets.so.6", "libsoxr.so.0"});
    const MissingLibraries missing =
        FindMissingLibraries(SetupPayloadResources(), SetupPayloadInstallList(), {farm});
    EXPECT_EQ(missing.Libraries, QStringList({"libQt6Widgets.so.6", "libsoxr.so.0"}));
    // The packages are joined by spaces into one apt command, in the same order as the libraries.
    EXPECT_EQ(missing.Packages, QStringList({"libqt6widgets6", "libswresample4"}));
    EXPECT_EQ(MissingLibrariesMessage(missing),
              "Stillreel cannot start on this computer: it needs libraries that are not "
              "installed.\n\nMissing: libQt6Widgets.so.6, libsoxr.so.0\n\nInstall these "
              "packages, then run Setup again:\napt install libqt6widgets6 libswresample4");
}

TEST(FindMissingLibraries, ALibraryForAnotherMachineDoesNotCount) {
    QTemporaryDir root;
    const QString farm = LoaderFoldersWithout(root, {"libQt6Core.so.6"});
    // The right name, built for another processor.
    QFile real("/usr/lib/x86_64-linux-gnu/libQt6Core.so.6");
    // Only the first 64 bytes of the real library are kept; if the file is absent or shorter, the
    // test is skipped.
    QByteArray header = QFile::exists(real.fileName()) && real.open(QIODevice::ReadOnly)
                            ? real.read(64)
                            : QByteArray();
    if (header.size() < 64)
        GTEST_SKIP() << "no Qt Core where Debian keeps it";
    header[18] = char(header[18] + 1);
    // Raising the byte at offset 18 by one gives the other processor the comment above describes;
    // the written file is only this altered header.
    Write(farm + "/libQt6Core.so.6", header);
    const MissingLibraries missing =
        FindMissingLibraries(SetupPayloadResources(), SetupPayloadInstallList(), {farm});
    // The file with the right name is present, yet it is reported missing along with its package.
    EXPECT_EQ(missing.Libraries, QStringList{"libQt6Core.so.6"});
    EXPECT_EQ(missing.Packages, QStringList{"libqt6core6"});
}
