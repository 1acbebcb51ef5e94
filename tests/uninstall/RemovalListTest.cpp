/*
 * Unit tests for the uninstaller's removal-list helpers: loading and checking the list file,
 * deciding whether a listed path is plain and absolute, deciding which paths a RemovalScope
 * allows, and removing one listed file without following links or damaging other names of the same
 * data. The list, path and scope tests are table-driven. They loop over case arrays under
 * SCOPED_TRACE, so a failure names its row. Local helpers write, read and probe files. The probe
 * uses lstat, so a link counts as present even when its target is missing. Tests that need a file
 * even root cannot write use the immutable attribute, and they skip where the file system refuses
 * it.
 */
#include "uninstall/RemovalList.h"

#include "platform/ProductInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ASSERT_TRUE inside a void helper returns only from the helper, not from the calling test, so a
// failed open leaves the file unwritten and the test goes on.
void Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A failed open gives a fixed marker instead of an empty array, so comparing against expected
// content fails visibly rather than matching an empty expectation.
QByteArray Read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// lstat does not follow a final symbolic link, so a dangling link counts as existing; the link
// tests need this to prove the link itself was removed.
bool Exists(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Makes a file that cannot be opened for writing, even by root; false when the file
// system cannot do it.
bool MakeUnwritable(const QString &path) {
    // Permission bits stop a non-root owner from writing, but root ignores them, so for root the
    // immutable attribute is used instead.
    if (::geteuid() != 0)
        return QFile::setPermissions(path, QFile::ReadOwner);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    int flags = 0;
    // The comma expression sets the immutable bit and then calls SETFLAGS; short-circuiting means
    // SETFLAGS only runs after a successful open and GETFLAGS, and ok stays false when the file
    // system rejects either ioctl.
    const bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                    (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    // The descriptor is closed on every path, including when an ioctl failed.
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// Undoes both ways MakeUnwritable may have locked the file, clearing the immutable bit before the
// permission change; an immutable file can be neither changed nor unlinked, so without this the
// temporary folder could not be deleted.
void MakeWritable(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
        ::close(fd);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

// One row of the list-loading table: a trace label, the raw file bytes, and how many lines a
// successful load yields, counting the marker line.
struct ListCase {
    const char *name;
    const char *bytes; // null: no file at all
    int expectedLines; // -1: refused
};
// The first line must equal the marker exactly, so changing the case, adding a trailing space or
// putting a blank line first all refuse; CR LF, LF and a final line with no end are all accepted.
// For example, marker plus "/a" and "/b" gives 3 lines.
const ListCase kLists[] = {
    {"lines ended by CR LF", "Lumenfold Uninstall\r\n/a\r\n/b\r\n", 3},
    {"lines ended by LF", "Lumenfold Uninstall\n/a\n", 2},
    {"last line without an end", "Lumenfold Uninstall\r\n/a", 2},
    {"marker only", "Lumenfold Uninstall\r\n", 1},
    {"wrong marker", "Stillreel Uninstall\r\n/a\r\n", -1},
    {"marker in other case", "lumenfold uninstall\r\n/a\r\n", -1},
    {"marker with a trailing space", "Lumenfold Uninstall \r\n/a\r\n", -1},
    {"marker not on the first line", "\r\nLumenfold Uninstall\r\n", -1},
    {"empty file", "", -1},
    {"missing file", nullptr, -1},
};

TEST(LoadRemovalList, RefusesAListLongerThanAnyTheSetupWrites) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Uninstall.txt");
    QByteArray list = "Lumenfold Uninstall\r\n";
    // Starting at 1 makes the marker plus the added paths exactly LongestRemovalList() lines, the
    // longest list still accepted; the write on the next step adds one more line and must be
    // refused.
    for (qsizetype i = 1; i < LongestRemovalList(); ++i)
        list += "/opt/Stillreel/file" + QByteArray::number(i) + "\r\n";
    Write(path, list);
    // ASSERT stops the test before the optional is dereferenced on the next line.
    ASSERT_TRUE(LoadRemovalList(path).has_value());
    EXPECT_EQ(LoadRemovalList(path)->size(), LongestRemovalList());
    Write(path, list + "/opt/Stillreel/one more\r\n");
    EXPECT_FALSE(LoadRemovalList(path).has_value());
    // A few huge lines are no list of the setup's either.
    Write(path, "Lumenfold Uninstall\r\n/" + QByteArray(LongestRemovalList() * 4100, 'x'));
    EXPECT_FALSE(LoadRemovalList(path).has_value());
}

// One row of the path table: a trace label, the raw path, and whether IsPlainAbsolutePath should
// accept it.
struct PathCase {
    const char *name;
    const char *path;
    bool plain;
};
// Plain means absolute, with no empty, "." or ".." components, no doubled or trailing slash and no
// control characters. Spaces are fine, and a component that only starts with dots, like
// "..hidden", is not "..".
const PathCase kPaths[] = {
    {"installed file", "/opt/Stillreel/LibAV/libavcodec.so.59", true},
    {"name with spaces", "/home/u/Documents/Stillreel/Stillreel Help.html", true},
    {"relative", "opt/Stillreel/Stillreel", false},
    {"climbing out", "/opt/Stillreel/../../etc/passwd", false},
    {"dot component", "/opt/./Stillreel/Stillreel", false},
    {"doubled slash", "/opt//Stillreel/Stillreel", false},
    {"trailing slash", "/opt/Stillreel/", false},
    {"tab", "/opt/Stillreel/Still\treel", false},
    {"escape character", "/opt/Stillreel/\x1b[2J", false},
    {"dots inside a name are fine", "/opt/Stillreel/..hidden", true},
    {"empty", "", false},
};

TEST(IsPlainAbsolutePath, AcceptsOnlyPathsTheSetupCouldHaveWritten) {
    for (const auto &c : kPaths) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlainAbsolutePath(QString::fromUtf8(c.path)), c.plain);
    }
}

// One row of the scope table. Allowed rows are the installed names directly in the install folder,
// the list itself, the product's desktop entry, entries inside its Programs group and the theme
// icon passed to the scope. The same names in other folders, or one folder down, are refused.
struct ScopeCase {
    const char *name;
    const char *path;
    bool allowed;
};
// The installation is /opt/Stillreel/, the desktop /home/u/Desktop, the Programs folder
// /home/u/.local/share/applications/.
const ScopeCase kScope[] = {
    {"the program", "/opt/Stillreel/Stillreel", true},
    {"the uninstaller", "/opt/Stillreel/Unreel", true},
    {"the icon", "/opt/Stillreel/Stillreel.svg", true},
    {"the list itself", "/opt/Stillreel/Uninstall.txt", true},
    {"a file the setup never writes", "/opt/Stillreel/notes.txt", false},
    {"an installed name in another folder", "/opt/Other/Stillreel", false},
    {"an installed name one folder down", "/opt/Stillreel/LibAV/Stillreel", false},
    {"climbing out", "/opt/Stillreel/../Stillreel/Stillreel", false},
    {"the desktop entry", "/home/u/Desktop/Stillreel.desktop", true},
    {"another desktop entry", "/home/u/Desktop/Other.desktop", false},
    {"a Programs group entry", "/home/u/.local/share/applications/Stillreel/Uninstall.desktop",
     true},
    {"an entry of another group", "/home/u/.local/share/applications/Other/Uninstall.desktop",
     false},
    {"the registry", "/home/u/.config/Tessaline/registry.reg", false},
    {"the icon in the system's theme", "/usr/local/share/icons/hicolor/scalable/apps/stillreel.svg",
     true},
    {"another icon in the theme", "/usr/local/share/icons/hicolor/scalable/apps/other.svg", false},
};

// The five-argument scope carries the theme icon. The four-argument form, used first, must refuse
// that icon.
TEST(RemovalScope, AllowsOnlyWhatTheSetupInstalled) {
    const QString themeIcon = "/usr/local/share/icons/hicolor/scalable/apps/stillreel.svg";
    const RemovalScope scope("/opt/Stillreel/", "/opt/Stillreel/Uninstall.txt", "/home/u/Desktop",
                             "/home/u/.local/share/applications/", themeIcon);
    // A user's own installation put no icon in the system's theme.
    EXPECT_FALSE(RemovalScope("/opt/Stillreel/", "/opt/Stillreel/Uninstall.txt", "/home/u/Desktop",
                              "/home/u/.local/share/applications/")
                     .Allows(themeIcon));
    for (const auto &c : kScope) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scope.Allows(QString::fromUtf8(c.path)), c.allowed);
    }
    // Every name ProductFileNames returns, joined to the install folder, must be allowed, so a
    // name added to that list but not handled by the scope fails here.
    for (const QString &name : ProductFileNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(scope.Allows("/opt/Stillreel/" + name));
    }
}

// Installed files are allowed only when the list's last line is the list file directly inside the
// install location, with or without the location's trailing slash. An empty location or one with
// ".." trusts nothing there, yet the desktop entry is allowed in every row.
TEST(RemovalScope, TrustsTheInstallationFolderOnlyWhenTheListNamesItselfThere) {
    const struct {
        const char *name;
        const char *installLocation;
        const char *lastLine;
        bool installedFilesAllowed;
    } cases[] = {
        {"list in the installation folder", "/opt/Stillreel/", "/opt/Stillreel/Uninstall.txt",
         true},
        {"entry without its trailing slash", "/opt/Stillreel", "/opt/Stillreel/Uninstall.txt",
         true},
        {"list naming another folder", "/opt/Stillreel/", "/home/u/Uninstall.txt", false},
        {"list naming a folder below", "/opt/Stillreel/", "/opt/Stillreel/LibAV/Uninstall.txt",
         false},
        {"no uninstall entry", "", "/opt/Stillreel/Uninstall.txt", false},
        {"an entry climbing out", "/opt/Stillreel/../..", "/opt/Stillreel/../../Uninstall.txt",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RemovalScope scope(c.installLocation, c.lastLine, "/home/u/Desktop",
                                 "/home/u/.local/share/applications/");
        EXPECT_EQ(scope.Allows("/opt/Stillreel/Stillreel"), c.installedFilesAllowed);
        EXPECT_TRUE(scope.Allows("/home/u/Desktop/Stillreel.desktop"));
    }
}

// Each row gets a fresh temporary folder; a null bytes pointer writes nothing, which gives the
// missing-file row.
TEST(LoadRemovalList, AcceptsOnlyListsStartingWithTheMarker) {
    for (const auto &c : kLists) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("Uninstall.txt");
        if (c.bytes)
            Write(path, c.bytes);
        const auto lines = LoadRemovalList(path);
        if (c.expectedLines < 0) {
            EXPECT_FALSE(lines.has_value());
        } else {
            ASSERT_TRUE(lines.has_value());
            // The count includes the marker, which stays as the first element, as the next check
            // shows.
            EXPECT_EQ(lines->size(), c.expectedLines);
            EXPECT_EQ(lines->first(), "Lumenfold Uninstall");
        }
    }
}

// Removing a file and removing a path that was never there both report Removed, since the end
// state is the same.
TEST(RemoveListedFile, RemovesFilesAndFilesAlreadyGone) {
    QTemporaryDir dir;
    Write(dir.filePath("Stillreel"), "program");
    EXPECT_EQ(RemoveListedFile(dir.filePath("Stillreel")), RemovalResult::Removed);
    EXPECT_FALSE(Exists(dir.filePath("Stillreel")));

    // Made and deleted again: the end state is the same, no file.
    EXPECT_EQ(RemoveListedFile(dir.filePath("gone")), RemovalResult::Removed);
    EXPECT_FALSE(Exists(dir.filePath("gone")));

    // A missing parent folder gives Skipped, and the folder is not created on the way.
    EXPECT_EQ(RemoveListedFile(dir.filePath("no folder/file")), RemovalResult::Skipped);
    EXPECT_FALSE(Exists(dir.filePath("no folder")));
}

// Only the links go; "precious" keeps its content, and the dangling link's target is never
// created.
TEST(RemoveListedFile, ALinkIsRemovedAsALinkAndItsTargetKeepsItsContent) {
    QTemporaryDir dir;
    Write(dir.filePath("precious"), "keep me");
    ASSERT_TRUE(QFile::link(dir.filePath("precious"), dir.filePath("Stillreel")));
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling")));

    EXPECT_EQ(RemoveListedFile(dir.filePath("Stillreel")), RemovalResult::Removed);
    EXPECT_EQ(RemoveListedFile(dir.filePath("dangling")), RemovalResult::Removed);
    EXPECT_FALSE(Exists(dir.filePath("Stillreel")));
    EXPECT_FALSE(Exists(dir.filePath("dangling")));
    EXPECT_FALSE(Exists(dir.filePath("nowhere"))) << "a dangling link must not create its target";
    EXPECT_EQ(Read(dir.filePath("precious")), "keep me");
}

// install/LibAV is a symbolic link to "elsewhere". A removal through it is Skipped both for an
// existing file and for a missing one, and nothing appears in the linked folder.
TEST(RemoveListedFile, NeverGoesThroughALinkedFolder) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("elsewhere");
    QDir(dir.path()).mkpath("install");
    Write(dir.filePath("elsewhere/libavcodec.so.59"), "keep me");
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("install/LibAV")));
    EXPECT_EQ(RemoveListedFile(dir.filePath("install/LibAV/libavcodec.so.59")),
              RemovalResult::Skipped);
    EXPECT_EQ(RemoveListedFile(dir.filePath("install/LibAV/missing")), RemovalResult::Skipped);
    EXPECT_EQ(Read(dir.filePath("elsewhere/libavcodec.so.59")), "keep me");
    EXPECT_FALSE(Exists(dir.filePath("elsewhere/missing")));
    // The path climbs out with ".." to a real file and is still Skipped, with the file's content
    // unchanged.
    EXPECT_EQ(RemoveListedFile(dir.filePath("install/../elsewhere/libavcodec.so.59")),
              RemovalResult::Skipped);
    EXPECT_EQ(Read(dir.filePath("elsewhere/libavcodec.so.59")), "keep me");
}

// "precious" and the listed name share one inode through a hard link. The listed name is removed
// while the other name keeps its data, so removal must not empty the file before unlinking it.
TEST(RemoveListedFile, AFileWithAnotherNameIsNotTruncated) {
    QTemporaryDir dir;
    Write(dir.filePath("precious"), "keep me");
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("precious")).constData(),
                     QFile::encodeName(dir.filePath("Stillreel")).constData()),
              0);
    EXPECT_EQ(RemoveListedFile(dir.filePath("Stillreel")), RemovalResult::Removed);
    EXPECT_EQ(Read(dir.filePath("precious")), "keep me");
}

// Opening a FIFO for writing blocks until a reader appears, so the test would hang if the remover
// opened it. A folder is Skipped and left in place.
TEST(RemoveListedFile, SpecialFilesAreNeverOpened) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(RemoveListedFile(fifo), RemovalResult::Removed) << "and it did not hang";
    QDir(dir.path()).mkdir("folder");
    EXPECT_EQ(RemoveListedFile(dir.filePath("folder")), RemovalResult::Skipped);
    EXPECT_TRUE(QDir(dir.filePath("folder")).exists());
}

// Where the lock cannot be set, the test skips instead of failing; MakeWritable at the end lets
// the temporary folder be deleted.
TEST(RemoveListedFile, AFileThatCannotBeOpenedForWritingStays) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Unreel");
    Write(path, "read only");
    if (!MakeUnwritable(path))
        GTEST_SKIP() << "this file system cannot make a file unwritable for root";
    EXPECT_EQ(RemoveListedFile(path), RemovalResult::Skipped);
    EXPECT_EQ(Read(path), "read only");
    MakeWritable(path);
}

// The relative name would resolve inside the temporary folder once it is the current directory,
// yet it is Skipped. The old directory is restored before the check so later tests run where they
// started.
TEST(RemoveListedFile, SkipsRelativePaths) {
    QTemporaryDir dir;
    Write(dir.filePath("Stillreel"), "program");
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(RemoveListedFile("Stillreel"), RemovalResult::Skipped);
    QDir::setCurrent(old);
    EXPECT_TRUE(Exists(dir.filePath("Stillreel")));
}
