/*
 * Tests shortcut creation as desktop entry files. The helpers read a file as UTF-8 and make an
 * executable by copying touch and adding the owner's execute bit, so a launched entry leaves a
 * file behind as proof. Tables give the accepted file extensions and the expected quoting of Exec
 * arguments. An executable target gives an Application entry, and a document or web address gives
 * a Link entry with a URL. Two tests hand entries to the gio tool to launch, and skip when it is
 * not installed.
 */
#include "platform/ShellLink.h"

#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString ReadText(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString MakeProgram(const QString &path) {
    // touch creates the file named by its argument, so a successful launch shows up as that file
    // appearing.
    QFile::copy("/usr/bin/touch", path);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

} // namespace

struct ExtensionCase {
    const char *name;
    const char *file;
    bool accepted;
};
const ExtensionCase kExtensions[] = {
    {"desktop entry", "Stillreel.desktop", true},
    {"extension in capitals", "Stillreel.DESKTOP", true},
    {"windows link", "Stillreel.lnk", false},
    {"no extension", "Stillreel", false},
    {"extension only inside the name", "Stillreel.desktop.txt", false},
};

TEST(CreateShortcut, AcceptsOnlyTheLinkExtension) {
    QTemporaryDir dir;
    for (const auto &c : kExtensions) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(c.file);
        try {
            // Only the link file's extension varies from case to case; the target and the empty
            // comment stay fixed.
            CreateShortcut("https://example.org/", {}, file, {});
            EXPECT_TRUE(c.accepted);
            EXPECT_TRUE(QFile::exists(file));
        } catch (const PlatformError &e) {
            EXPECT_FALSE(c.accepted);
            // The refusal message is compared word for word, and no file may be left behind.
            EXPECT_EQ(e.Message, "EXT name only is 'LNK'!");
            EXPECT_FALSE(QFile::exists(file));
        }
    }
}

TEST(CreateShortcut, ChoosesTheEntryKindFromTheTarget) {
    QTemporaryDir dir;
    const QString program = MakeProgram(dir.filePath("Stillreel"));
    QFile help(dir.filePath("Stillreel Help.html"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();

    CreateShortcut(program, {}, dir.filePath("Stillreel.desktop"), "Turns video into stills");
    CreateShortcut(dir.filePath("Stillreel Help.html"), {}, dir.filePath("Stillreel HELP.desktop"),
                   {});
    CreateShortcut("https://www.example.org/", {}, dir.filePath("Stillreel on the Web.desktop"),
                   {});

    const QString app = ReadText(dir.filePath("Stillreel.desktop"));
    EXPECT_TRUE(app.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(app.contains("\nType=Application\n"));
    EXPECT_TRUE(app.contains("\nName=Stillreel\n"));
    EXPECT_TRUE(app.contains("\nExec=\"" + program + "\"\n"));
    // Path is the target's folder with a trailing slash, and Exec quotes the program path.
    EXPECT_TRUE(app.contains("\nPath=" + dir.path() + "/\n"));
    EXPECT_TRUE(app.contains("\nComment=Turns video into stills\n"));

    const QString doc = ReadText(dir.filePath("Stillreel HELP.desktop"));
    EXPECT_TRUE(doc.contains("\nType=Link\n"));
    EXPECT_TRUE(doc.contains("\nName=Stillreel HELP\n"));
    // A local document becomes a file URL with its space encoded as %20. The entry's Name comes
    // from the link file's name, capitals included.
    EXPECT_TRUE(doc.contains("\nURL=file://" + dir.path() + "/Stillreel%20Help.html\n"));
    // An empty comment leaves the Comment key out.
    EXPECT_FALSE(doc.contains("Comment="));

    const QString web = ReadText(dir.filePath("Stillreel on the Web.desktop"));
    EXPECT_TRUE(web.contains("\nType=Link\n"));
    EXPECT_TRUE(web.contains("\nURL=https://www.example.org/\n"));
}

TEST(CreateShortcut, AProgramThatOpensFilesSaysWhichAndHowItLooks) {
    QTemporaryDir dir;
    ShellLink link;
    link.Target = MakeProgram(dir.filePath("Stillreel"));
    link.Icon = dir.filePath("Stillreel.svg");
    link.OpensTypes = QStringList{"video/mp4", "video/webm"};
    CreateShortcut(link, dir.filePath("Stillreel.desktop"));
    const QString app = ReadText(dir.filePath("Stillreel.desktop"));
    // With types to open, Exec ends in %f so a launcher passes one opened file, and MimeType lists
    // the types, each followed by a semicolon.
    EXPECT_TRUE(app.contains("\nExec=\"" + link.Target + "\" %f\n")) << app.toStdString();
    EXPECT_TRUE(app.contains("\nMimeType=video/mp4;video/webm;\n"));
    EXPECT_TRUE(app.contains("\nIcon=" + link.Icon + "\n"));

    // Without types the entry stays as it was: no field code, no type list, no icon.
    CreateShortcut(link.Target, {}, dir.filePath("Plain.desktop"), {});
    const QString plain = ReadText(dir.filePath("Plain.desktop"));
    EXPECT_FALSE(plain.contains("%f"));
    EXPECT_FALSE(plain.contains("MimeType="));
    EXPECT_FALSE(plain.contains("Icon="));
    // The extension rule holds for this overload too.
    EXPECT_THROW(CreateShortcut(link, dir.filePath("Stillreel.lnk")), PlatformError);
}

struct QuoteCase {
    const char *name;
    const char *argument;
    const char *expected;
};
// In the expected text, a quote, dollar or backtick gets two backslashes before it and one
// backslash becomes four. One layer is Exec quoting and the other is the entry file's string
// escaping. A percent sign is doubled so it is not read as a field code.
const QuoteCase kQuotes[] = {
    {"plain path", "/opt/Stillreel/Stillreel", "\"/opt/Stillreel/Stillreel\""},
    {"space", "/opt/Still reel", "\"/opt/Still reel\""},
    {"double quote", "a\"b", "\"a\\\\\"b\""},
    {"dollar", "a$HOME", "\"a\\\\$HOME\""},
    {"backtick", "a`id`", "\"a\\\\`id\\\\`\""},
    {"backslash", "a\\b", "\"a\\\\\\\\b\""},
    {"percent is not a field code", "100%f", "\"100%%f\""},
};

TEST(QuoteExecArgument, QuotesAndEscapesReservedCharacters) {
    for (const auto &c : kQuotes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuoteExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.expected));
    }
}

// GLib's own desktop-entry reader runs the entry: the program found and the argument it
// receives prove that every reserved character reached it unchanged.
TEST(CreateShortcut, LaunchesThroughAnIndependentReaderWithAwkwardNames) {
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed";
    QTemporaryDir dir;
    // The folder name holds a space, dollar, backtick, backslash and quote, each a character the
    // Exec quoting must escape.
    const QString folder = dir.filePath("a b$c`d\\e\"f");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = MakeProgram(folder + "/to uch");
    const QString made = dir.filePath("made $x `y` \\z \"q\" 100%");
    const QString link = dir.filePath("awkward.desktop");
    // made is passed as the program's argument; touch creating it proves the argument arrived
    // unchanged.
    CreateShortcut(program, {made}, link, {});

    QProcess launch;
    launch.start(gio, {"launch", link});
    ASSERT_TRUE(launch.waitForFinished(10000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    // The launched program may still be running when gio exits, so the loop waits up to 100 × 20
    // ms = 2 s for the file.
    for (int i = 0; i < 100 && !QFile::exists(made); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(made));
}

// GLib hands the file a user opens with the program to it through the entry's field code.
TEST(CreateShortcut, HandsTheOpenedFileToTheProgramThroughAnIndependentReader) {
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed";
    QTemporaryDir dir;
    ShellLink link;
    link.Target = MakeProgram(dir.filePath("to uch"));
    link.OpensTypes = QStringList{"video/mp4"};
    const QString linkFile = dir.filePath("opener.desktop");
    CreateShortcut(link, linkFile);
    // The file does not exist yet. gio puts its path in place of %f, and touch then creates it.
    const QString opened = dir.filePath("my holiday $1 `x` 100%.mp4");

    QProcess launch;
    launch.start(gio, {"launch", linkFile, opened});
    ASSERT_TRUE(launch.waitForFinished(10000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    for (int i = 0; i < 100 && !QFile::exists(opened); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(opened));
}
