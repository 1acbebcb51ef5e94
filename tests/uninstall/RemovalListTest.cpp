#include "uninstall/RemovalList.h"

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

void Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool Exists(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Makes a file that cannot be opened for writing, even by root; false when the file
// system cannot do it.
bool MakeUnwritable(const QString &path) {
    if (::geteuid() != 0)
        return QFile::setPermissions(path, QFile::ReadOwner);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    int flags = 0;
    const bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                    (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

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

struct ListCase {
    const char *name;
    const char *bytes; // null: no file at all
    int expectedLines; // -1: refused
};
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
            EXPECT_EQ(lines->size(), c.expectedLines);
            EXPECT_EQ(lines->first(), "Lumenfold Uninstall");
        }
    }
}

TEST(RemoveListedFile, RemovesFilesAndFilesAlreadyGone) {
    QTemporaryDir dir;
    Write(dir.filePath("Stillreel"), "program");
    EXPECT_EQ(RemoveListedFile(dir.filePath("Stillreel")), RemovalResult::Removed);
    EXPECT_FALSE(Exists(dir.filePath("Stillreel")));

    // Made and deleted again: the end state is the same, no file.
    EXPECT_EQ(RemoveListedFile(dir.filePath("gone")), RemovalResult::Removed);
    EXPECT_FALSE(Exists(dir.filePath("gone")));

    EXPECT_EQ(RemoveListedFile(dir.filePath("no folder/file")), RemovalResult::Skipped);
    EXPECT_FALSE(Exists(dir.filePath("no folder")));
}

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

TEST(RemoveListedFile, AFileWithAnotherNameIsNotTruncated) {
    QTemporaryDir dir;
    Write(dir.filePath("precious"), "keep me");
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("precious")).constData(),
                     QFile::encodeName(dir.filePath("Stillreel")).constData()),
              0);
    EXPECT_EQ(RemoveListedFile(dir.filePath("Stillreel")), RemovalResult::Removed);
    EXPECT_EQ(Read(dir.filePath("precious")), "keep me");
}

TEST(RemoveListedFile, SpecialFilesAreNeverOpened) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(RemoveListedFile(fifo), RemovalResult::Removed) << "and it did not hang";
    QDir(dir.path()).mkdir("folder");
    EXPECT_EQ(RemoveListedFile(dir.filePath("folder")), RemovalResult::Skipped);
    EXPECT_TRUE(QDir(dir.filePath("folder")).exists());
}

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

TEST(RemoveListedFile, SkipsRelativePaths) {
    QTemporaryDir dir;
    Write(dir.filePath("Stillreel"), "program");
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(RemoveListedFile("Stillreel"), RemovalResult::Skipped);
    QDir::setCurrent(old);
    EXPECT_TRUE(Exists(dir.filePath("Stillreel")));
}
