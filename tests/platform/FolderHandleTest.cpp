#include "platform/FolderHandle.h"

#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray Read(const QString &path) {
    QFile f(path);
    // Returns a marker instead of failing, so a missing file shows up as a visible mismatch in the
    // comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

int Mode(const QString &path) {
    struct stat st {};
    // lstat reports a link itself rather than its target. The mask keeps only the permission and
    // special bits, and -1 means the path is absent.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList Entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Sets the process's umask for one scope.
struct Umask {
    // umask returns the previous mask, which the destructor puts back.
    explicit Umask(mode_t mask) : Old(::umask(mask)) {}
    ~Umask() { ::umask(Old); }
    mode_t Old;
};

} // namespace

TEST(WriteReplacing, ReplacesALinkAtTheNameAndLeavesItsTargetAlone) {
    QTemporaryDir dir;
    Write(dir.filePath("precious"), "keep me");
    ASSERT_TRUE(
        QFile::setPermissions(dir.filePath("precious"), QFile::ReadOwner | QFile::WriteOwner));
    QDir(dir.path()).mkdir("install");
    ASSERT_TRUE(QFile::link(dir.filePath("precious"), dir.filePath("install/Stillreel")));

    // A 077 mask would turn 0755 into 0700 if it were applied at creation, so the mode check below
    // tells the two apart.
    const Umask mask(077);
    WriteReplacing(FolderHandle::Open(dir.filePath("install")), "Stillreel", "program", 0755,
                   dir.filePath("install/Stillreel"));
    EXPECT_EQ(Read(dir.filePath("precious")), "keep me");
    // The link's target keeps both its content and its 0600 mode; writing never went through the
    // link.
    EXPECT_EQ(Mode(dir.filePath("precious")), 0600);
    EXPECT_FALSE(QFileInfo(dir.filePath("install/Stillreel")).isSymLink());
    EXPECT_EQ(Read(dir.filePath("install/Stillreel")), "program");
    EXPECT_EQ(Mode(dir.filePath("install/Stillreel")), 0755)
        << "the mode asked for, not the umask's";
    EXPECT_EQ(Entries(dir.filePath("install")), QStringList{"Stillreel"})
        << "no temporary file left";
}

TEST(WriteReplacing, AFailureLeavesNoTemporaryFileAndSaysWhichFile) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Stillreel.desktop/inside");
    const FolderHandle folder = FolderHandle::Open(dir.path());
    try {
        // A folder stands at the name, so the write must fail, and the message must name the
        // display path given as the last argument.
        WriteReplacing(folder, "Stillreel.desktop", "entry", 0755, "~/Desktop/Stillreel.desktop");
        ADD_FAILURE() << "a folder at the name cannot be replaced";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.Message.startsWith("Cannot write ~/Desktop/Stillreel.desktop: "))
            << e.Message.toStdString();
    }
    // The failed write leaves no temporary file beside the folder, and the folder's content is
    // untouched.
    EXPECT_EQ(Entries(dir.path()), QStringList{"Stillreel.desktop"});
    EXPECT_TRUE(QFileInfo(dir.filePath("Stillreel.desktop/inside")).isDir());

    // A name with a separator, a dot entry or an empty name is refused rather than written.
    for (const char *name : {"a/b", "..", ".", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(WriteReplacing(folder, name, "x", 0644, name), PlatformError);
    }
    // A handle to a folder that does not exist makes the write throw.
    EXPECT_THROW(WriteReplacing(FolderHandle::Open(dir.filePath("missing")), "x", "x", 0644, "x"),
                 PlatformError);
}

TEST(FolderHandle, OpensWithoutLinksOnlyAPathOfRealFolders) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("real/LibAV");
    QDir(dir.path()).mkpath("elsewhere/LibAV");
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("linked")));

    EXPECT_TRUE(FolderHandle::OpenWithoutLinks(dir.filePath("real/LibAV")).IsOpen());
    EXPECT_TRUE(FolderHandle::OpenWithoutLinks("/").IsOpen());
    EXPECT_FALSE(FolderHandle::OpenWithoutLinks(dir.filePath("linked/LibAV")).IsOpen());
    EXPECT_FALSE(FolderHandle::OpenWithoutLinks(dir.filePath("linked")).IsOpen());
    // A path with a .. step is refused although both folders it passes through are real.
    EXPECT_FALSE(FolderHandle::OpenWithoutLinks(dir.filePath("real/../elsewhere")).IsOpen());
    // A relative path is refused as well.
    EXPECT_FALSE(FolderHandle::OpenWithoutLinks("relative/LibAV").IsOpen());
    // Opening as any program would follows the link.
    EXPECT_TRUE(FolderHandle::Open(dir.filePath("linked/LibAV")).IsOpen());

    const FolderHandle real = FolderHandle::Open(dir.filePath("real"));
    EXPECT_TRUE(real.Subfolder("LibAV").IsOpen());
    const FolderHandle top = FolderHandle::Open(dir.path());
    // Subfolder takes a single name of a real folder. A link, .. and a nested path each give an
    // unopened handle.
    EXPECT_FALSE(top.Subfolder("linked").IsOpen());
    EXPECT_FALSE(top.Subfolder("..").IsOpen());
    EXPECT_FALSE(top.Subfolder("real/LibAV").IsOpen());
}
