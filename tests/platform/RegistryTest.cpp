/*
 * Tests a registry kept as a text file in the registry export format, with keys under
 * HKEY_CURRENT_USER and CRLF line ends. Each WriteString or DeleteKey rewrites the file, and
 * ReadString, ValueNames and KeyExists read it back. The tests pin quoting, case-blind names that
 * keep their first spelling, write order, subkey removal, untouched values of other kinds, and
 * refusal to change a damaged, odd or oversized file. They also cover owner-only permissions, the
 * desktop folder answered when none is stored, and a file that stays consistent when its writer is
 * killed mid-change.
 */
#include "platform/Registry.h"

#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kUninstallKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Stillreel");

QByteArray ReadAll(const QString &path) {
    QFile f(path);
    // An empty result stands for a file that could not be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(RegistryFile, WritesExportFormatAndReadsBackEscapes) {
    QTemporaryDir dir;
    // The sub folder does not exist yet; the first write creates it along with the file.
    RegistryFile reg(dir.filePath("sub/registry.reg"));
    reg.WriteString(kUninstallKey, "UninstallString", "\"/opt/Still reel/Unreel\"");
    reg.WriteString(kUninstallKey, "Odd", "back\\slash and \"quote\"");

    EXPECT_EQ(reg.ReadString(kUninstallKey, "UninstallString"), "\"/opt/Still reel/Unreel\"");
    EXPECT_EQ(reg.ReadString(kUninstallKey, "Odd"), "back\\slash and \"quote\"");

    const QString text = QString::fromUtf8(ReadAll(reg.Path()));
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\r\n"));
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\" + kUninstallKey + "]\r\n"));
    // Inside a value, each backslash and quote gets a backslash before it in the file, so "x" is
    // stored as \"x\" between the outer quotes.
    EXPECT_TRUE(text.contains("\"UninstallString\"=\"\\\"/opt/Still reel/Unreel\\\"\"\r\n"));
    EXPECT_TRUE(text.contains("\"Odd\"=\"back\\\\slash and \\\"quote\\\"\"\r\n"));
}

TEST(RegistryFile, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    QTemporaryDir dir;
    RegistryFile reg(dir.filePath("registry.reg"));
    reg.WriteString("Software\\Tessaline", "DisplayName", "one");
    // The second write hits the same key and value despite the different case, and overwrites
    // "one".
    reg.WriteString("SOFTWARE\\tessaline", "displayname", "two");

    EXPECT_EQ(reg.ReadString("software\\TESSALINE", "DISPLAYNAME"), "two");
    // Only one name comes back, in the spelling of the first write, and the key header keeps its
    // first spelling too.
    EXPECT_EQ(reg.ValueNames("Software\\Tessaline"), QStringList{"DisplayName"});
    EXPECT_TRUE(QString::fromUtf8(ReadAll(reg.Path()))
                    .contains("[HKEY_CURRENT_USER\\Software\\Tessaline]"));
    EXPECT_FALSE(reg.ReadString("Software\\Tessaline", "Missing").has_value());
}

TEST(RegistryFile, ValuesKeepTheOrderTheyWereWrittenIn) {
    QTemporaryDir dir;
    RegistryFile reg(dir.filePath("registry.reg"));
    const QStringList names{"DisplayName", "UninstallString", "DisplayIcon", "InstallLocation"};
    for (const QString &n : names)
        reg.WriteString(kUninstallKey, n, n + " value");
    EXPECT_EQ(reg.ValueNames(kUninstallKey), names);
}

TEST(RegistryFile, DeletingAKeyTakesItsSubkeysButNotItsNeighbours) {
    QTemporaryDir dir;
    RegistryFile reg(dir.filePath("registry.reg"));
    reg.WriteString(kUninstallKey, "DisplayName", "Stillreel");
    reg.WriteString(kUninstallKey + "\\Sub", "A", "a");
    reg.WriteString(kUninstallKey + "Pro", "DisplayName", "another product");

    // The lowercased key still matches. The sibling whose name merely starts with the same text
    // survives, while the key below the backslash goes.
    EXPECT_TRUE(reg.DeleteKey(kUninstallKey.toLower()));
    EXPECT_FALSE(reg.KeyExists(kUninstallKey));
    EXPECT_FALSE(reg.KeyExists(kUninstallKey + "\\Sub"));
    EXPECT_EQ(reg.ReadString(kUninstallKey + "Pro", "DisplayName"), "another product");
    // Deleting a key that is no longer there reports false.
    EXPECT_FALSE(reg.DeleteKey(kUninstallKey));
}

TEST(RegistryFile, KeepsValuesOfOtherKindsAsTheyWere) {
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.reg");
    WriteAll(path,
             "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\X]\r\n"
             "\"Count\"=dword:00000010\r\n@=\"default\"\r\n");
    RegistryFile reg(path);
    reg.WriteString("Software\\X", "New", "n");
    const QString text = QString::fromUtf8(ReadAll(path));
    EXPECT_TRUE(text.contains("\"Count\"=dword:00000010\r\n"));
    EXPECT_TRUE(text.contains("@=\"default\"\r\n"));
    EXPECT_EQ(reg.ReadString("Software\\X", ""), "default");
}

TEST(RegistryFile, ADamagedFileIsNeverRewritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.reg");
    // The file starts without the format's header line, so it counts as damaged.
    const QByteArray damaged = "this is not a registry\n[HKEY_CURRENT_USER\\A]\n";
    WriteAll(path, damaged);
    RegistryFile reg(path);
    EXPECT_FALSE(reg.IsValid());
    EXPECT_THROW(reg.WriteString("Software\\A", "B", "c"), PlatformError);
    EXPECT_THROW(reg.DeleteKey("A"), PlatformError);
    // Both refused changes left the bytes exactly as they were.
    EXPECT_EQ(ReadAll(path), damaged);
}

TEST(RegistryFile, WhatIsNotAPlainFileOfSensibleSizeCountsAsDamaged) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.reg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = dir.filePath("large.reg");
    // Well-formed throughout, only too large to be a registry.
    const QByteArray largeBytes = "Windows Registry Editor Version 5.00\r\n\r\n;" +
                                  QByteArray(1 << 20, 'x') + "\r\n[HKEY_CURRENT_USER\\A]\r\n";
    WriteAll(large, largeBytes);
    // Opening the FIFO for reading would wait for a writer for ever.
    ::alarm(30);
    for (const QString &path : {fifo, large}) {
        SCOPED_TRACE(path.toStdString());
        RegistryFile reg(path);
        EXPECT_FALSE(reg.IsValid());
        EXPECT_FALSE(reg.KeyExists("A"));
        EXPECT_THROW(reg.WriteString("Software\\A", "B", "c"), PlatformError);
    }
    ::alarm(0);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    // The FIFO is still a FIFO, and the oversized file keeps its bytes.
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left in place";
    EXPECT_EQ(ReadAll(large), largeBytes);

    const QByteArray justSmallEnough =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n;";
    // The padding brings this file to exactly 1 << 20 bytes, which is still accepted, so the key
    // is found.
    WriteAll(large, justSmallEnough + QByteArray((1 << 20) - justSmallEnough.size(), 'x'));
    EXPECT_TRUE(RegistryFile(large).KeyExists("A"));
}

TEST(RegistryFile, RefusesValuesThatWouldBreakTheLineFormat) {
    QTemporaryDir dir;
    RegistryFile reg(dir.filePath("registry.reg"));
    reg.WriteString("Software\\A", "Before", "ok");
    // A newline in a value is refused before anything changes, so the earlier value stays and the
    // file stays valid.
    EXPECT_THROW(reg.WriteString("Software\\A", "Bad", "two\nlines"), PlatformError);
    EXPECT_TRUE(reg.IsValid());
    EXPECT_EQ(reg.ValueNames("Software\\A"), QStringList{"Before"});
}

TEST(RegistryFile, AnswersTheDesktopFolderWhenItHoldsNone) {
    QTemporaryDir dir;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    const QString key = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    RegistryFile reg(dir.filePath("registry.reg"));
    // Nothing is stored and no user-dirs.dirs exists, so the answer is Desktop under the HOME set
    // above. The key's odd capitals still match it.
    EXPECT_EQ(reg.ReadString(key, "Desktop"), dir.filePath("Desktop"));
    reg.WriteString(key, "Desktop", "/somewhere/else");
    EXPECT_EQ(reg.ReadString(key, "desktop"), "/somewhere/else");
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(RegistryFile, IsReadableByItsOwnerOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Tessaline/registry.reg");
    // A 022 umask would leave a new file at 0644; the check below shows the file is made 0600
    // regardless. The old mask is restored at the end.
    const mode_t old = ::umask(022);
    RegistryFile(path).WriteString(kUninstallKey, "DisplayName", "Stillreel");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A registry someone made readable to all is made private again by the next change.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther));
    RegistryFile(path).WriteString(kUninstallKey, "Publisher", "Tessaline");
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::umask(old);
}

// A writer killed at arbitrary moments must leave a registry that parses and holds a
// consistent state: every value it wrote before the last completed change, nothing else.
TEST(RegistryFile, SurvivesACrashBetweenWrites) {
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.reg");
    RegistryFile(path).WriteString("Software\\Keep", "Value", "kept");
    // Each of the six rounds kills the child after 20 ms to 55 ms, so the kill lands at varying
    // points of its write loop.
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves the loop. It writes V0 to V199 over and over with 200-character
        // values until it is killed.
        if (child == 0) {
            RegistryFile reg(path);
            for (int i = 0;; ++i)
                reg.WriteString("Software\\Busy", QStringLiteral("V%1").arg(i % 200),
                                QString(200, QChar(u'a' + i % 26)));
        }
        ::usleep(20000 + round * 7000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        RegistryFile reg(path);
        ASSERT_TRUE(reg.IsValid()) << "round " << round;
        EXPECT_EQ(reg.ReadString("Software\\Keep", "Value"), "kept");
        const QStringList names = reg.ValueNames("Software\\Busy");
        // The names must run V0, V1 and on in order with no gap, which means each completed change
        // is present in full and nothing else.
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(names[i], QStringLiteral("V%1").arg(i)) << "round " << round;
        // Clearing the busy key lets the next round start from only the kept value.
        RegistryFile(path).DeleteKey("Software\\Busy");
    }
}
