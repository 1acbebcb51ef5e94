/*
 * Checks where the settings folder is placed, and how the export keys in the Setup section of its
 * file are read and written. ResolveSettingsFolder is tried with a documents folder that exists,
 * is missing, is blocked by a file, cannot take sub-folders, or is read-only; it falls back to the
 * program folder whenever the sub-folders cannot be made. The export tests write raw bytes into
 * the file and check what LoadExportSettings makes of them. They also check the exact bytes
 * SaveExportSettings leaves behind, including lines it must keep untouched.
 */
#include "app/ExportSettings.h"
#include "app/ProfileFile.h"
#include "app/SettingsFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Gives empty bytes when the file cannot be opened.
QByteArray ReadBytes(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On a failed open, the ASSERT ends only this helper, and the test then fails on what it reads
// back.
void WriteBytes(const QString &file, const QByteArray &bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The same folder helper as in the choices tests; the byte helpers are free functions here.
struct Folder {
    QTemporaryDir dir;
    QString path() const { return dir.path() + '/'; }
    QString ini() const { return SetupIniPath(path()); }
};

} // namespace

// The settings folder is two levels below the documents folder and comes back with one trailing
// slash. Passing the documents path already ending in a slash gives the same result, with no
// doubled separator.
TEST(SettingsFolder, CreatesTheTwoSubFoldersUnderDocuments) {
    QTemporaryDir home;
    const QString documents = home.path() + "/Documents";
    ASSERT_TRUE(QDir().mkpath(documents));
    const QString folder = ResolveSettingsFolder(documents, home.path() + "/bin");
    EXPECT_EQ(folder, documents + "/Tessaline/Stillreel/");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A second start finds it in place.
    EXPECT_EQ(ResolveSettingsFolder(documents + '/', home.path() + "/bin"), folder);
}

// Missing parents of the documents folder are created too, not only the two sub-folders.
TEST(SettingsFolder, CreatesMissingParents) {
    QTemporaryDir home;
    const QString documents = home.path() + "/not/yet/there";
    EXPECT_EQ(ResolveSettingsFolder(documents, "/opt/stillreel"),
              documents + "/Tessaline/Stillreel/");
    EXPECT_TRUE(QFileInfo(documents + "/Tessaline/Stillreel").isDir());
}

// In each case no sub-folder can be made under documents, so the program folder is returned, with
// a slash added only when it has none.
TEST(SettingsFolder, FallsBackToTheProgramFolder) {
    QTemporaryDir home;
    const QString blocker = home.path() + "/Documents";
    WriteBytes(blocker, "a file where the documents folder should be");
    struct Case {
        const char *name;
        QString documents;
        QString program;
        QString expected;
    };
    const Case cases[] = {
        {"a file in the way", blocker, "/opt/stillreel", "/opt/stillreel/"},
        {"no documents folder", QString(), "/opt/stillreel/", "/opt/stillreel/"},
        // Nobody, not even the superuser, can make folders there.
        {"documents folder that takes no sub-folders", "/proc/self", "/opt/stillreel",
         "/opt/stillreel/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveSettingsFolder(c.documents, c.program), c.expected);
    }
}

TEST(SettingsFolder, ReadOnlyDocumentsFolderKeepsSettingsBesideTheProgram) {
    // Skipped as the superuser, since geteuid 0 writes regardless of mode bits and the fallback
    // would never be taken.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    QTemporaryDir home;
    const QString documents = home.path() + "/Documents";
    ASSERT_TRUE(QDir().mkpath(documents));
    // The owner may list and enter the folder but not write to it, so the sub-folders cannot be
    // made. Write permission is given back right after the call, so the temporary folder can still
    // be removed at the end.
    QFile::setPermissions(documents, QFile::ReadOwner | QFile::ExeOwner);
    const QString program = home.path() + "/program";
    ASSERT_TRUE(QDir().mkpath(program));
    const QString folder = ResolveSettingsFolder(documents, program);
    QFile::setPermissions(documents, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(folder, program + '/');
    // Fields in order: output folder, to-folder flag and format index, with the animated choice
    // left empty. Saving then creates Setup.ini in the writable program folder.
    ExportSettings s{"/srv/out", true, 4};
    EXPECT_TRUE(SaveExportSettings(folder, s));
    EXPECT_TRUE(QFileInfo::exists(program + "/Setup.ini"));
}

// An empty path stays empty rather than becoming a bare slash.
TEST(SettingsFolder, TrailingSlash) {
    EXPECT_EQ(WithTrailingSlash("/a/b"), "/a/b/");
    EXPECT_EQ(WithTrailingSlash("/a/b/"), "/a/b/");
    EXPECT_EQ(WithTrailingSlash(""), "");
}

// The third argument is the number of formats in the list. With no file the load gives an empty
// folder, not to-folder and format 0, and it creates nothing.
TEST(ExportSettings, MissingFileGivesOriginalFolderEmptyFolderAndFirstFormat) {
    Folder f;
    const ExportSettings s = LoadExportSettings(f.path(), false, 8);
    EXPECT_EQ(s.OutputDir, "");
    EXPECT_FALSE(s.ToFolder);
    EXPECT_EQ(s.OutputFormat, 0);
    EXPECT_FALSE(QFileInfo::exists(f.ini())) << "reading never creates the file";
}

TEST(ExportSettings, OutputOptionOtherThanZeroMeansToFolder) {
    struct Case {
        const char *line;
        bool toFolder;
    };
    // Any value but 0 means to-folder, an empty value included. Key names match regardless of
    // case, spaces around the key and value are trimmed, and another key leaves the default of
    // false.
    const Case cases[] = {
        {"OutputOption=0", false},  {"OutputOption=1", true}, {"OutputOption=2", true},
        {"OutputOption=yes", true}, {"OutputOption=", true},  {"OutputOption = 0 ", false},
        {"outputoption=1", true},   {"Other=1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Folder f;
        WriteBytes(f.ini(), QByteArray("[Setup]\n") + c.line + "\n");
        EXPECT_EQ(LoadExportSettings(f.path(), false, 8).ToFolder, c.toFolder);
    }
}

TEST(ExportSettings, OutputFormatOutsideTheListOrNotAWholeNumberGivesTheFirst) {
    struct Case {
        const char *value;
        int expected;
    };
    // Only a whole number from 0 to count minus 1 is kept: with 8 formats, 7 is kept while 8 gives
    // 0. Trailing text, fractions and numbers too large for an int also give 0, while surrounding
    // spaces are trimmed.
    const Case cases[] = {
        {"0", 0},
        {"3", 3},
        {"7", 7},
        {"8", 0},
        {"-1", 0},
        {"abc", 0},
        {"2.5", 0},
        {"", 0},
        {"4x", 0},
        {" 5 ", 5},
        {"99999999999999", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Folder f;
        WriteBytes(f.ini(), QByteArray("[Setup]\r\nOutputFormat=") + c.value + "\r\n");
        EXPECT_EQ(LoadExportSettings(f.path(), false, 8).OutputFormat, c.expected);
    }
}

// Loading for the animated list with a count of 1 ignores OutputFormat and gives 0, while the same
// file loaded for the serial list gives 5.
TEST(ExportSettings, AnimatedGifAlwaysStartsAtTheFirstFormat) {
    Folder f;
    WriteBytes(f.ini(), "[Setup]\nOutputFormat=5\n");
    EXPECT_EQ(LoadExportSettings(f.path(), true, 1).OutputFormat, 0);
    EXPECT_EQ(LoadExportSettings(f.path(), false, 8).OutputFormat, 5);
}

// A folder name with non-ASCII letters round-trips as UTF-8. A new file gets the Setup section and
// the three keys in this order, each ending in CR LF.
TEST(ExportSettings, SaveThenLoadGivesTheSameChoices) {
    Folder f;
    const ExportSettings saved{QString::fromUtf8("/home/ana/Vidéos/stills ü"), true, 6};
    ASSERT_TRUE(SaveExportSettings(f.path(), saved));
    const ExportSettings loaded = LoadExportSettings(f.path(), false, 8);
    EXPECT_EQ(loaded.OutputDir, saved.OutputDir);
    EXPECT_TRUE(loaded.ToFolder);
    EXPECT_EQ(loaded.OutputFormat, 6);
    EXPECT_EQ(ReadBytes(f.ini()), QByteArray("[Setup]\r\nOutputDir=/home/ana/Vid\xc3\xa9os/stills "
                                             "\xc3\xbc\r\nOutputOption=1\r\nOutputFormat=6\r\n"));
}

TEST(ExportSettings, AfterAnAnimatedGifRunTheNextSerialRunStartsWithJpeg) {
    Folder f;
    ASSERT_TRUE(SaveExportSettings(f.path(), {"", false, 4}));
    // This save overwrites OutputFormat, so the 0 saved by an animated run is what the next serial
    // load sees.
    ASSERT_TRUE(SaveExportSettings(f.path(), {"", false, 0})); // what a GIF run saves
    EXPECT_EQ(LoadExportSettings(f.path(), false, 8).OutputFormat, 0);
}

TEST(ExportSettings, TheAnimatedListKeepsItsChoiceUnderItsOwnKey) {
    struct Case {
        const char *value;
        int expected;
    };
    // AnimationFormat is read only for the animated list, checked against its count of 2, and is
    // left empty for the serial list. The animated list always reads OutputFormat as 0, whatever
    // the file holds.
    for (const Case &c : {Case{"1", 1}, Case{"0", 0}, Case{"2", 0}, Case{"-1", 0}, Case{"x", 0}}) {
        SCOPED_TRACE(c.value);
        Folder f;
        WriteBytes(f.ini(),
                   QByteArray("[Setup]\nOutputFormat=5\nAnimationFormat=") + c.value + "\n");
        const ExportSettings animated = LoadExportSettings(f.path(), true, 2);
        EXPECT_EQ(animated.AnimationFormat, c.expected);
        EXPECT_EQ(animated.OutputFormat, 0);
        const ExportSettings serial = LoadExportSettings(f.path(), false, 9);
        EXPECT_EQ(serial.OutputFormat, 5);
        EXPECT_FALSE(serial.AnimationFormat.has_value());
    }

    // Saving writes the fourth key only when there is an animated choice to keep.
    Folder f;
    // With an animated choice set, AnimationFormat is written as a fourth key after the three
    // others.
    ASSERT_TRUE(SaveExportSettings(f.path(), {"/o", false, 0, 1}));
    EXPECT_EQ(ReadBytes(f.ini()), QByteArray("[Setup]\r\nOutputDir=/o\r\nOutputOption=0\r\n"
                                             "OutputFormat=0\r\nAnimationFormat=1\r\n"));
    // With no animated choice the key stays in the file as it was, so the earlier 1 still loads
    // beside the new OutputFormat of 8.
    ASSERT_TRUE(SaveExportSettings(f.path(), {"/o", false, 8, std::nullopt}));
    EXPECT_EQ(LoadExportSettings(f.path(), false, 9).OutputFormat, 8);
    EXPECT_EQ(LoadExportSettings(f.path(), true, 2).AnimationFormat, 1);
}

// The section matches regardless of case, as [setup] does here. An existing key is replaced on its
// own line with its usual spelling, and keys that are missing are added after the section's last
// non-blank line. The file's LF line ends, its last line without a break, and the same key under
// another section all stay as they were.
TEST(ExportSettings, WritingKeepsEverythingElseInTheFile) {
    Folder f;
    const QByteArray before = "; kept by hand\n"
                              "[Other]\n"
                              "OutputDir=not ours\n"
                              "\n"
                              "[setup]\n"
                              "Extra=stays\n"
                              "outputdir=/old\n"
                              "odd line without equals\n"
                              "\n"
                              "[Last]\n"
                              "Key=value";
    WriteBytes(f.ini(), before);
    ASSERT_TRUE(SaveExportSettings(f.path(), {"/new", true, 2}));
    EXPECT_EQ(ReadBytes(f.ini()), QByteArray("; kept by hand\n"
                                             "[Other]\n"
                                             "OutputDir=not ours\n"
                                             "\n"
                                             "[setup]\n"
                                             "Extra=stays\n"
                                             "OutputDir=/new\n"
                                             "odd line without equals\n"
                                             "OutputOption=1\n"
                                             "OutputFormat=2\n"
                                             "\n"
                                             "[Last]\n"
                                             "Key=value"));
    EXPECT_EQ(ReadProfileString(f.ini(), "Other", "OutputDir", "-"), "not ours");
}

TEST(ExportSettings, DamagedOrUnreadableFileCountsAsMissing) {
    struct Case {
        const char *name;
        QByteArray content;
    };
    // The first content is given an explicit length so that its NUL bytes are kept instead of
    // ending the string.
    const Case cases[] = {
        {"random bytes", QByteArray("\x00\xff\xfe[Setup\x00OutputOption=1\x01\x02", 20)},
        {"section never closed", "[Setup\nOutputOption=1\nOutputFormat=3\n"},
        {"keys before any section", "OutputOption=1\nOutputFormat=3\n"},
        {"invalid UTF-8", "[Setup]\nOutputDir=\xff\xfe\n"},
    };
    // Each kind of damage loads as the defaults. Saving afterwards still succeeds, keeps the old
    // content's first bytes, and the saved values then read back.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        WriteBytes(f.ini(), c.content);
        const ExportSettings s = LoadExportSettings(f.path(), false, 8);
        EXPECT_FALSE(s.ToFolder);
        EXPECT_EQ(s.OutputFormat, 0);
        // Saving still works and leaves the odd bytes where they were.
        ASSERT_TRUE(SaveExportSettings(f.path(), {"/x", true, 1}));
        EXPECT_TRUE(ReadBytes(f.ini()).startsWith(c.content.left(3)));
        EXPECT_TRUE(LoadExportSettings(f.path(), false, 8).ToFolder);
    }
}

TEST(ExportSettings, AValueWithANulByteCountsAsMissing) {
    Folder f;
    // The length is given explicitly so both NUL bytes stay in; the count check below makes sure
    // of that.
    const QByteArray content("[Setup]\nOutputDir=/tmp/a\0/b\nOutputOption=1\0\nOutputFormat=2\n",
                             59);
    ASSERT_EQ(content.count('\0'), 2);
    WriteBytes(f.ini(), content);
    EXPECT_EQ(ReadProfileString(f.ini(), "Setup", "OutputDir"), std::nullopt);
    // A NUL inside a value makes that key read as absent rather than cut short. OutputDir and
    // OutputOption fall back to their defaults, while OutputFormat, which holds none, still reads.
    const ExportSettings s = LoadExportSettings(f.path(), false, 8);
    EXPECT_EQ(s.OutputDir, "") << "not the truncated /tmp/a";
    EXPECT_FALSE(s.ToFolder);
    EXPECT_EQ(s.OutputFormat, 2) << "the other keys still read";
}

// A directory at the file's path loads as the defaults and makes the save fail, and the directory
// is left in place.
TEST(ExportSettings, AFolderNamedLikeTheFileIsNeitherReadNorReplaced) {
    Folder f;
    ASSERT_TRUE(QDir().mkpath(f.ini()));
    const ExportSettings s = LoadExportSettings(f.path(), false, 8);
    EXPECT_EQ(s.OutputFormat, 0);
    EXPECT_FALSE(SaveExportSettings(f.path(), {"/x", true, 1}));
    EXPECT_TRUE(QFileInfo(f.ini()).isDir());
}

TEST(ExportSettings, ValueWithALineBreakStaysOnItsLine) {
    Folder f;
    // A line break in the folder name must not start a new line in the file: the OutputFormat=7
    // inside it is never read, and the saved 1 is.
    ASSERT_TRUE(SaveExportSettings(f.path(), {"/a\n[Setup]\nOutputFormat=7", false, 1}));
    EXPECT_EQ(LoadExportSettings(f.path(), false, 8).OutputFormat, 1);
}

TEST(ExportSettings, PictureListKeyStandsBesideTheOthers) {
    struct Case {
        const char *file;
        bool checked;
    };
    // PictureList is true only for the value 1 after trimming and only under Setup; the key name
    // matches regardless of case.
    const Case cases[] = {
        {"", false},
        {"[Setup]\nPictureList=1\n", true},
        {"[Setup]\nPictureList=0\n", false},
        {"[Setup]\npicturelist = 1 \n", true},
        {"[Setup]\nPictureList=yes\n", false},
        {"[Other]\nPictureList=1\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Folder f;
        // The empty case writes no file at all.
        if (*c.file)
            WriteBytes(f.ini(), c.file);
        EXPECT_EQ(LoadPictureListSetting(f.path()), c.checked);
    }

    // Saving the picture-list setting keeps the export keys readable and adds PictureList after
    // them. Saving false writes 0 rather than removing the key.
    Folder f;
    ASSERT_TRUE(SaveExportSettings(f.path(), {"/out", true, 3}));
    ASSERT_TRUE(SavePictureListSetting(f.path(), true));
    EXPECT_TRUE(LoadPictureListSetting(f.path()));
    // The export settings read as they were written.
    const ExportSettings s = LoadExportSettings(f.path(), false, 8);
    EXPECT_EQ(s.OutputDir, "/out");
    EXPECT_TRUE(s.ToFolder);
    EXPECT_EQ(s.OutputFormat, 3);
    ASSERT_TRUE(SavePictureListSetting(f.path(), false));
    EXPECT_FALSE(LoadPictureListSetting(f.path()));
    EXPECT_EQ(ReadBytes(f.ini()), QByteArray("[Setup]\r\nOutputDir=/out\r\nOutputOption=1\r\n"
                                             "OutputFormat=3\r\nPictureList=0\r\n"));
}
