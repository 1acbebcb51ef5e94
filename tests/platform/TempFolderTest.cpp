/*
 * Checks how PrivateTempFolder picks a per-user scratch folder. It uses the runtime folder when
 * that folder is a real directory with mode 0700. Otherwise it uses a folder named after the
 * effective user id inside the temporary folder, created or reset to mode 0700. It returns an
 * empty string when that name is a link or belongs to another user. Each test builds its folders
 * inside a QTemporaryDir, so names and permissions are fully controlled.
 */
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat reports a link itself rather than its target, and only the nine permission bits are kept:
// a directory whose st_mode is 040700 gives 0700.
mode_t ModeOf(const QString &path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

QByteArray Native(const QString &path) {
    return QFile::encodeName(path);
}

} // namespace

TEST(PrivateTempFolder, UsesAPrivateRuntimeFolder) {
    QTemporaryDir dir;
    const QString runtime = dir.filePath("run");
    ASSERT_EQ(::mkdir(Native(runtime).constData(), 0700), 0);
    EXPECT_EQ(PrivateTempFolder(Native(runtime), Native(dir.path()), ::geteuid()), runtime + "/");
}

// One runtime folder the function must refuse; asLink makes the tested path a symbolic link to a
// folder that is itself 0700.
struct RuntimeCase {
    const char *name;
    mode_t mode;
    bool asLink;
};
const RuntimeCase kRefusedRuntime[] = {
    {"others may read and enter", 0755, false},
    {"group may write", 0770, false},
    {"reached through a link", 0700, true},
};

TEST(PrivateTempFolder, FallsBackWhenTheRuntimeFolderIsNotPrivate) {
    for (const auto &c : kRefusedRuntime) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString real = dir.filePath("real");
        ASSERT_EQ(::mkdir(Native(real).constData(), 0700), 0);
        ::chmod(Native(real).constData(), c.mode);
        QString runtime = real;
        if (c.asLink) {
            runtime = dir.filePath("link");
            ASSERT_EQ(::symlink(Native(real).constData(), Native(runtime).constData()), 0);
        }
        const QString tmp = dir.filePath("tmp");
        QDir().mkpath(tmp);
        // The fallback name ends in the effective user id, so uid 1000 gives a name ending in
        // -1000, followed by a slash.
        const QString expected = tmp + QStringLiteral("/stillreel-%1/").arg(::geteuid());
        EXPECT_EQ(PrivateTempFolder(Native(runtime), Native(tmp), ::geteuid()), expected);
        EXPECT_EQ(ModeOf(expected), 0700u);
    }
}

TEST(PrivateTempFolder, RepairsTheModeOfItsOwnFolder) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("stillreel-%1").arg(::geteuid()));
    ASSERT_EQ(::mkdir(Native(folder).constData(), 0700), 0);
    ::chmod(Native(folder).constData(), 0777);
    EXPECT_EQ(PrivateTempFolder({}, Native(dir.path()), ::geteuid()), folder + "/");
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(PrivateTempFolder, RefusesALinkOrAnotherUsersFolder) {
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath("elsewhere");
    ASSERT_EQ(::mkdir(Native(elsewhere).constData(), 0700), 0);
    ::chmod(Native(elsewhere).constData(), 0777);
    const QString link = dir.filePath(QStringLiteral("stillreel-%1").arg(::geteuid()));
    ASSERT_EQ(::symlink(Native(elsewhere).constData(), Native(link).constData()), 0);
    // The link points at a world-writable folder, so the function must return an empty string
    // rather than adopt the target or change its mode.
    EXPECT_EQ(PrivateTempFolder({}, Native(dir.path()), ::geteuid()), QString());
    EXPECT_EQ(ModeOf(elsewhere), 0777u) << "a link must never be followed to repair its target";

    // The folder below belongs to the user running the test, not to user 4242.
    const QString other = dir.filePath("stillreel-4242");
    ASSERT_EQ(::mkdir(Native(other).constData(), 0700), 0);
    // Skipped when the test itself runs as uid 4242, because the folder would then belong to the
    // requested user.
    if (::geteuid() != 4242) {
        EXPECT_EQ(PrivateTempFolder({}, Native(dir.path()), 4242), QString());
    }
}

TEST(PrivateTempFolder, IgnoresRelativeEnvironmentFolders) {
    // Both folders are relative and so ignored, which leaves /tmp as the base.
    const QString folder = PrivateTempFolder("relative/run", "relative/tmp", ::geteuid());
    EXPECT_TRUE(folder.startsWith("/tmp/stillreel-")) << folder.toStdString();
}
