/*
 * Drives the setup wizard end to end through its real widgets, inside a throwaway home built by
 * SetupTestHome, then checks what landed on disk. The checks cover the copied payload and its
 * execute bits, the uninstall list, desktop and menu entries, the registry file, and the message
 * boxes MessageBoxWatcher caught. Each slot makes a fresh home and wizard, reaches the ready page
 * with DriveToReady, presses Button9 and compares the page the wizard ends on. Failure cases plant
 * files, folders or links where the setup writes, or change library folders or the root flag,
 * before the wizard is built.
 */
#include "fixtures/ChildByName.h"
#include "setup/MessageBoxWatcher.h"
#include "setup/SetupTestHome.h"
#include "setup/WizardPage.h"

#include "platform/ShellLink.h"
#include "platform/VideoFileTypes.h"
#include "video/FFmpegLibraries.h"

#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

const QString kKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Stillreel";
// The expected MimeType value is every type joined by semicolons, with one more after the last:
// types a and b give "a;b;".
const QString kVideoTypes = VideoMimeTypes().join(u';') + u';';
// Exact text of the box shown when the destination folder cannot be made; it is compared whole, so
// any change of wording there must be copied here.
const QString kFolderFailed =
    "Create folder failed ! \nPlease check your system privileges,if you don't convinced "
    "that,you can setup to recommended directory.";
// Exact text of the box shown when writing the payload fails and the setup moves to another
// folder; it is compared whole in extractionFails.
const QString kExtractionFailed = "An installation error has occurred. This may be caused by\n"
                                  "corrupted/damaged setup file, or insufficient privileges.\n"
                                  "Software will auto choosing another installation directory\n"
                                  "to continue.\n"
                                  "\n"
                                  "If you still would like to install to original folder,\n"
                                  "please ensure you run the installer with administrator\n"
                                  "privileges (right click and select Run as administrator).";

// Keeps the setuid, setgid and sticky bits as well, and returns -1 when the path does not exist;
// lstat stops a link from reporting its target's mode.
int Mode(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The desktop entry as freedesktop's own checker reads it: no errors, no warnings.
QString ValidatorComplaints(const QString &entry) {
    QProcess validator;
    validator.start("desktop-file-validate", {entry});
    // If the tool is missing, the returned text is not empty, so a comparison with an empty string
    // fails instead of passing silently.
    if (!validator.waitForFinished(10000))
        return "desktop-file-validate did not run (install desktop-file-utils)";
    // Hints are suggestions, not faults: the program is meant to appear both among video
    // and among picture programs.
    QStringList said;
    for (const QString &line :
         QString(validator.readAllStandardOutput() + validator.readAllStandardError())
             .split('\n', Qt::SkipEmptyParts))
        if (!line.contains(": hint: "))
            said << line;
    // An empty result means a clean pass; a nonzero exit is reported with its code even when every
    // line it printed was a hint.
    return validator.exitCode() == 0
               ? said.join('\n')
               : "exit " + QString::number(validator.exitCode()) + ": " + said.join('\n');
}

bool Exists(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// stat follows links, and all three execute bits must be set, so a file with mode 0744 counts as
// not executable.
bool IsExecutable(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0111) == 0111;
}

// The list must end in CR LF. Splitting leaves an empty string after the final separator, which
// removeLast drops, so "a\r\nb\r\n" gives two lines.
QStringList ListLines(const QString &installDir) {
    const QByteArray bytes = ReadFile(installDir + "Uninstall.txt");
    if (!bytes.endsWith("\r\n"))
        return {"<list does not end in CR LF>"};
    QStringList lines = QString::fromUtf8(bytes).split("\r\n");
    lines.removeLast();
    return lines;
}

// Builds the uninstall list in the order the setup must write it: a header line, each payload
// entry under dir, the desktop entry if asked, the four menu entries, and the list file last. With
// 12 payload entries and both flags set, that is 1 + 12 + 1 + 4 + 1 = 19 lines.
QStringList ExpectedList(const QString &dir, const SetupTestHome &home, bool desktop,
                         bool startMenu = true) {
    QStringList lines{"Lumenfold Uninstall"};
    for (const QString &entry : SetupPayloadInstallList())
        lines << dir + entry;
    if (desktop)
        lines << home.Desktop + "/Stillreel.desktop";
    if (startMenu)
        for (const char *link :
             {"Stillreel", "Stillreel HELP", "Uninstall", "Stillreel on the Web"})
            lines << home.Programs + "Stillreel/" + link + ".desktop";
    lines << dir + "Uninstall.txt";
    return lines;
}

// Installs through the real wizard and presses Install.
void Install(SetupWizard &form, const QString &destination, bool desktop = true) {
    // The wizard is shown first so its widgets take clicks; DriveToReady gets the folder and
    // desktop choice before the Install button is clicked.
    form.show();
    DriveToReady(form, destination, desktop);
    QTest::mouseClick(Child<QPushButton>(form, "Button9"), Qt::LeftButton);
}

// Compares each installed payload file byte for byte with the build output. The QTest macros
// return only from this helper, so on a failure the test is marked failed but the caller's
// remaining checks still run.
void VerifyInstalledFiles(const QString &dir) {
    const QStringList entries = SetupPayloadInstallList();
    QCOMPARE(entries.size(), 12);
    for (const QString &entry : entries) {
        const QByteArray source = ReadFile(QStringLiteral(STILLREEL_BIN_DIR "/") + entry);
        QVERIFY2(source.size() > 0, qPrintable(entry));
        QVERIFY2(ReadFile(dir + entry) == source, qPrintable("differs: " + entry));
    }
    // The two programs must keep their execute bits; the help page and the icon must not have
    // them.
    QVERIFY(IsExecutable(dir + "Stillreel"));
    QVERIFY(IsExecutable(dir + "Unreel"));
    QVERIFY(!IsExecutable(dir + "Stillreel Help.html"));
    QVERIFY(!IsExecutable(dir + "Stillreel.svg"));
}

} // namespace

class InstallUiTest : public QObject {
    Q_OBJECT
  private slots:
    void completeInstallation();
    void finishWithoutLaunchStillOpensThePage();
    void trailingSlashIsNotDoubled();
    void reinstallOverwritesEverything();
    void desktopIconOff();
    void startMenuFolderCannotBeMade();
    void desktopEntryThatCannotBeReplacedLeavesTheDesktopAlone();
    void desktopEntryGoesToTheUsersDesktopFolder_data();
    void desktopEntryGoesToTheUsersDesktopFolder();
    void desktopFolderThatCannotBeMadeIsNotListed();
    void rootInstallsTheMenuForEveryUser();
    void missingLibrariesKeepTheProgramOut();
    void plantedLinksAreReplacedNotFollowed();
    void unusableLibAVFolderLetsTheUserChooseAgain_data();
    void unusableLibAVFolderLetsTheUserChooseAgain();
    void cancelWhileInstallingEndsTheInstallation();
    void destinationCannotBeCreated_data();
    void destinationCannotBeCreated();
    void extractionFails_data();
    void extractionFails();
    void closingMidwayEndsTheInstallation();
    void installedProgramFindsItsLibraries();
};

void InstallUiTest::completeInstallation() {
    SetupTestHome home;
    const QString dest = home.Root.filePath("Program Files/Stillreel");
    const QString dir = dest + "/";
    SetupWizard form(home.Environment());
    // Created before Install, so every box the setup opens during the installation is recorded.
    MessageBoxWatcher boxes;
    Install(form, dest);
    QVERIFY2(boxes.Boxes.isEmpty(), qPrintable(boxes.Texts().join("|")));
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
    QCOMPARE(form.Installer().InstallDir(), dir);

    VerifyInstalledFiles(dir);
    // The bar counts files from 1 to the payload size, so after 12 files it sits at its maximum
    // and the label names the last file copied.
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->minimum(), 1);
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->maximum(), 12);
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->value(), 12);
    QCOMPARE(Child<QLabel>(form, "Label30")->text(), dir + SetupPayloadInstallList().last());
    QVERIFY(!Child<QLabel>(form, "FallbackNote")->isVisible());

    const QStringList lines = ListLines(dir);
    QCOMPARE(lines.size(), 19);
    QCOMPARE(lines, ExpectedList(dir, home, true));
    QVERIFY(lines.contains(dir + "Stillreel.svg"));

    const QString desktop = home.Desktop + "/Stillreel.desktop";
    QVERIFY(IsExecutable(desktop));
    // Hidden entries are listed too, so any stray temporary or backup file left on the desktop
    // fails the comparison.
    QCOMPARE(QDir(home.Desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Stillreel.desktop"});
    const QString desktopText = ReadFile(desktop);
    QVERIFY(desktopText.contains("\nType=Application\n"));
    // File managers offer the program for videos and hand it the chosen one.
    QVERIFY(desktopText.contains("\nExec=" + QuoteExecArgument(dir + "Stillreel") + " %f\n"));
    QVERIFY(desktopText.contains("\nMimeType=" + kVideoTypes + "\n"));
    QVERIFY(desktopText.contains("\nIcon=" + dir + "Stillreel.svg\n"));
    QVERIFY(desktopText.contains("\nPath=" + dir + "\n"));
    QVERIFY(desktopText.contains("\nCategories=AudioVideo;Video;Graphics;\n"));
    QCOMPARE(ValidatorComplaints(desktop), QString());

    const QString group = home.Programs + "Stillreel/";
    QCOMPARE(QDir(group).entryList(QDir::Files, QDir::Name),
             QStringList({"Stillreel HELP.desktop", "Stillreel on the Web.desktop",
                          "Stillreel.desktop", "Uninstall.desktop"}));
    QVERIFY(ReadFile(group + "Stillreel on the Web.desktop")
                .contains("\nURL=" + kMakerSiteUrl.toUtf8() + "\n"));
    const QByteArray uninstallEntry = ReadFile(group + "Uninstall.desktop");
    QVERIFY(uninstallEntry.contains("\nExec=" + QuoteExecArgument(dir + "Unreel").toUtf8() + "\n"));
    // Among every other program's entries it says what it removes, with the program's icon.
    QVERIFY(uninstallEntry.contains("\nName=Uninstall Stillreel\n"));
    QVERIFY(uninstallEntry.contains("\nIcon=" + dir.toUtf8() + "Stillreel.svg\n"));
    QVERIFY(ReadFile(group + "Stillreel HELP.desktop")
                .contains("\nURL=" +
                          QUrl::fromLocalFile(dir + "Stillreel Help.html")
                              .toString(QUrl::FullyEncoded)
                              .toUtf8() +
                          "\n"));
    const QByteArray programEntry = ReadFile(group + "Stillreel.desktop");
    QVERIFY(
        programEntry.contains("\nExec=" + QuoteExecArgument(dir + "Stillreel").toUtf8() + " %f\n"));
    QVERIFY(programEntry.contains("\nMimeType=" + kVideoTypes.toUtf8() + "\n"));
    QVERIFY(programEntry.contains("\nIcon=" + dir.toUtf8() + "Stillreel.svg\n"));
    QVERIFY(programEntry.contains("\nCategories=AudioVideo;Video;Graphics;\n"));
    // A per-user install writes nothing into the system-wide data folder.
    QVERIFY(!Exists(home.SystemData));
    for (const QString &entry : QDir(group).entryList(QDir::Files))
        QCOMPARE(ValidatorComplaints(group + entry), QString());

    RegistryFile reg(home.Registry);
    // ValueNames is compared in order, so the setup must write the eight values in exactly this
    // sequence.
    QCOMPARE(reg.ValueNames(kKey),
             QStringList({"DisplayName", "UninstallString", "DisplayIcon", "InstallLocation",
                          "Publisher", "URLInfoAbout", "HelpLink", "URLUpdateInfo"}));
    QCOMPARE(reg.ReadString(kKey, "DisplayName"), QString("Stillreel"));
    QCOMPARE(reg.ReadString(kKey, "UninstallString"), "\"" + dir + "Unreel\"");
    QCOMPARE(reg.ReadString(kKey, "DisplayIcon"), dir + "Stillreel");
    QCOMPARE(reg.ReadString(kKey, "InstallLocation"), dir);
    // The registry file is readable and writable by its owner only.
    QCOMPARE(Mode(home.Registry), 0600);
    QCOMPARE(reg.ReadString(kKey, "Publisher"), kPublisher);
    for (const char *name : {"URLInfoAbout", "HelpLink", "URLUpdateInfo"})
        QCOMPARE(reg.ReadString(kKey, name), kProductPageUrl);

    // Button15 finishes the wizard; with the launch box left checked, it opens the welcome page
    // and starts the installed program, as the home's Opened and Started lists record.
    QSignalSpy ended(&form, &SetupWizard::programEnded);
    QTest::mouseClick(Child<QPushButton>(form, "Button15"), Qt::LeftButton);
    QCOMPARE(ended.size(), 1);
    QVERIFY(!form.isVisible());
    QCOMPARE(home.Opened, QList<QUrl>{QUrl(kWelcomePageUrl)});
    QVERIFY(kWelcomePageUrl != kProductPageUrl);
    QCOMPARE(home.Started, QStringList{dir + "Stillreel"});
}

void InstallUiTest::finishWithoutLaunchStillOpensThePage() {
    SetupTestHome home;
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, home.Root.filePath("Stillreel"));
    // Unchecking the launch box must stop only the program start, not the opening of the welcome
    // page.
    ClickBox(Child<QCheckBox>(form, "CheckBox3"));
    QVERIFY(!Child<QCheckBox>(form, "CheckBox3")->isChecked());
    QTest::mouseClick(Child<QPushButton>(form, "Button15"), Qt::LeftButton);
    QVERIFY(form.ProgramEnded());
    QCOMPARE(home.Opened, QList<QUrl>{QUrl(kWelcomePageUrl)});
    QVERIFY(home.Started.isEmpty());
}

void InstallUiTest::trailingSlashIsNotDoubled() {
    SetupTestHome home;
    const QString dir = home.Root.filePath("Stillreel") + "/";
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dir);
    QCOMPARE(form.Installer().InstallDir(), dir);
    // A destination that already ends in a slash must not gain a second slash in any list line.
    for (const QString &line : ListLines(dir))
        QVERIFY2(!line.contains("//"), qPrintable(line));
}

void InstallUiTest::reinstallOverwritesEverything() {
    SetupTestHome home;
    const QString dir = home.Root.filePath("Stillreel") + "/";
    {
        // This wizard is destroyed at the end of the block, before the second run starts.
        SetupWizard form(home.Environment());
        MessageBoxWatcher boxes;
        Install(form, dir);
        QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
    }
    // Damages the program, appends a stale list line and moves the registry's install location, so
    // the second run must rewrite all three rather than keep or append to them.
    QFile program(dir + "Stillreel");
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("damaged");
    program.close();
    QFile list(dir + "Uninstall.txt");
    QVERIFY(list.open(QIODevice::Append));
    list.write("/stale/line\r\n");
    list.close();
    RegistryFile(home.Registry).WriteString(kKey, "InstallLocation", "/old/place/");

    SetupWizard again(home.Environment());
    MessageBoxWatcher boxes;
    // This time without the desktop icon, so the rewritten list must also drop the desktop line
    // from the first run.
    Install(again, dir, false);
    QVERIFY(boxes.Boxes.isEmpty());
    QCOMPARE(again.CurrentPage(), Child<WizardPage>(again, "Panel6"));
    VerifyInstalledFiles(dir);
    QCOMPARE(ListLines(dir), ExpectedList(dir, home, false));
    QCOMPARE(RegistryFile(home.Registry).ReadString(kKey, "InstallLocation"), dir);
    // Still eight values, so the second run replaced values rather than adding to them.
    QCOMPARE(RegistryFile(home.Registry).ValueNames(kKey).size(), 8);
}

void InstallUiTest::desktopIconOff() {
    SetupTestHome home;
    const QString dir = home.Root.filePath("Stillreel") + "/";
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dir, false);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
    QCOMPARE(ListLines(dir), ExpectedList(dir, home, false));
    QCOMPARE(ListLines(dir).size(), 18);
    QVERIFY(QDir(home.Desktop).isEmpty());
}

void InstallUiTest::startMenuFolderCannotBeMade() {
    SetupTestHome home;
    // The Programs folder is a file, so no group folder can be made inside it.
    QDir().mkpath(home.Root.filePath("data"));
    // chopped(1) drops the trailing slash of Programs, so the file takes the folder's own name.
    QFile blocker(home.Programs.chopped(1));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString dir = home.Root.filePath("Stillreel") + "/";
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dir);
    // This is the only box shown; the installation still finishes, and the list leaves out the
    // menu lines.
    QCOMPARE(boxes.Texts(), QStringList{"Error! Can not create Start Menu Folder!"});
    QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::NoIcon);
    QCOMPARE(boxes.Boxes[0].Buttons, QMessageBox::Ok);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
    const QStringList lines = ListLines(dir);
    QCOMPARE(lines, ExpectedList(dir, home, true, false));
    // Without menu lines, the desktop entry sits just before the list file.
    QCOMPARE(lines.at(lines.size() - 2), home.Desktop + "/Stillreel.desktop");
    QVERIFY(RegistryFile(home.Registry).KeyExists(kKey));
}

void InstallUiTest::desktopEntryThatCannotBeReplacedLeavesTheDesktopAlone() {
    SetupTestHome home;
    // A folder in the entry's place cannot be replaced; a file of the user's that happens to
    // carry the program's name is no business of the setup's.
    QDir().mkpath(home.Desktop + "/Stillreel.desktop/inside");
    QFile own(home.Desktop + "/Stillreel");
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("the user's own notes");
    own.close();
    const QString dir = home.Root.filePath("Stillreel") + "/";
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dir);
    QVERIFY(boxes.Boxes.isEmpty());
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
    QCOMPARE(ReadFile(home.Desktop + "/Stillreel"), QByteArray("the user's own notes"));
    QCOMPARE(QDir(home.Desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"Stillreel", "Stillreel.desktop"}));
    // The folder in the way is left as it was and no box is shown, yet the desktop line still
    // appears in the list.
    QVERIFY(QFileInfo(home.Desktop + "/Stillreel.desktop/inside").isDir());
    QCOMPARE(ListLines(dir), ExpectedList(dir, home, true));
}

// "blocked" puts the destination under a regular file, "relative" gives a path without a leading
// slash, and "line break" puts a newline in the folder name.
void InstallUiTest::destinationCannotBeCreated_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("kind");
    QTest::newRow("user") << false << "blocked";
    QTest::newRow("administrator") << true << "blocked";
    QTest::newRow("relative folder") << false << "relative";
    QTest::newRow("line break in the folder") << false << "line break";
}

void InstallUiTest::destinationCannotBeCreated() {
    QFETCH(bool, admin);
    QFETCH(QString, kind);
    SetupTestHome home;
    home.RunAsRoot(admin);
    QFile blocker(home.Root.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString dest = kind == "relative"     ? QString("relative/Stillreel")
                         : kind == "line break" ? home.Root.filePath("Still\nreel")
                                                : home.Root.filePath("blocker/Stillreel");
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    // This case cannot go through Install. The wizard first reaches the ready page with a
    // placeholder, then two clicks lead back to the folder box, where the name is set directly
    // before stepping forward to Install.
    if (kind == "line break") {
        // No one types a line break into the box, but a folder chosen by browsing can hold one.
        form.show();
        DriveToReady(form, "/placeholder");
        QTest::mouseClick(Child<QPushButton>(form, "Button12"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "Button10"), Qt::LeftButton);
        Child<QLineEdit>(form, "Edit1")->setText(dest);
        QTest::mouseClick(Child<QPushButton>(form, "Button3"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "Button7"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "Button9"), Qt::LeftButton);
    } else {
        Install(form, dest);
    }
    QCOMPARE(boxes.Texts(), QStringList{kFolderFailed});
    QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::NoIcon);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel2"));
    QVERIFY(!Child<WizardPage>(form, "Panel4")->isVisible());
    // After the failure a user is offered a folder under Documents, while an administrator's entry
    // stays as typed.
    QCOMPARE(Child<QLineEdit>(form, "Edit1")->text(), admin ? dest : home.Documents + "/Stillreel");
    // Checked against the test's working folder, where the relative destination must not have been
    // created.
    QVERIFY(!QDir("relative").exists());
    QVERIFY(!QFileInfo::exists(home.Root.filePath("Still\nreel")));
    QVERIFY(!RegistryFile(home.Registry).KeyExists(kKey));
}

void InstallUiTest::extractionFails_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("fallbackFailsToo");
    QTest::newRow("administrator retried in documents") << true << false;
    QTest::newRow("user asked to confirm documents") << false << false;
    QTest::newRow("administrator whose retry fails too") << true << true;
}

void InstallUiTest::extractionFails() {
    QFETCH(bool, admin);
    QFETCH(bool, fallbackFailsToo);
    SetupTestHome home;
    home.RunAsRoot(admin);
    const QString dir = home.Root.filePath("Stillreel") + "/";
    const QString fallback = home.Documents + "/Tessaline/Stillreel";
    // A folder where the uninstaller's file goes makes writing it fail.
    QDir().mkpath(dir + "Unreel");
    // With the same blocking folder in the fallback, the retry fails too, and even an
    // administrator sees the box.
    if (fallbackFailsToo)
        QDir().mkpath(fallback + "/Unreel");
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dir);

    // An administrator is moved to the fallback without being asked; a user gets the box and must
    // confirm the folder.
    if (admin && !fallbackFailsToo) {
        QVERIFY(boxes.Boxes.isEmpty());
        QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
        QCOMPARE(form.Installer().InstallDir(), fallback + "/");
        QCOMPARE(Child<QLineEdit>(form, "Edit1")->text(), fallback);
        QCOMPARE(Child<QLabel>(form, "Label20")->text(), fallback);
        VerifyInstalledFiles(fallback + "/");
        // The user was not asked, so the last page says where the program went.
        QVERIFY(Child<QLabel>(form, "FallbackNote")->isVisible());
        QVERIFY2(Child<QLabel>(form, "FallbackNote")->text().contains(fallback + "/"),
                 qPrintable(Child<QLabel>(form, "FallbackNote")->text()));
        QCOMPARE(RegistryFile(home.Registry).ReadString(kKey, "InstallLocation"), fallback + "/");
        return;
    }
    QCOMPARE(boxes.Texts(), QStringList{kExtractionFailed});
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel2"));
    QVERIFY(!Child<WizardPage>(form, "Panel4")->isVisible());
    QVERIFY(!Child<WizardPage>(form, "Panel5")->isVisible());
    QCOMPARE(Child<QLineEdit>(form, "Edit1")->text(), fallback);
    // Files written before the failure stay; nothing else was done.
    QVERIFY(QFile::exists(dir + "Stillreel"));
    QVERIFY(!QFile::exists(dir + "Uninstall.txt"));
    QVERIFY(!RegistryFile(home.Registry).KeyExists(kKey));

    if (!admin) {
        // Confirming the proposed folder installs there.
        QTest::mouseClick(Child<QPushButton>(form, "Button3"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "Button7"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "Button9"), Qt::LeftButton);
        QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
        VerifyInstalledFiles(fallback + "/");
    }
}

void InstallUiTest::closingMidwayEndsTheInstallation() {
    SetupTestHome home;
    const QString dir = home.Root.filePath("Stillreel") + "/";
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    // Yes answers the question the close raises, so the setup ends instead of going on.
    boxes.Answer(QMessageBox::Yes);
    // The close is timed to arrive while the installation is in progress; the checks below expect
    // nothing to be finished.
    QTimer::singleShot(60, &form, [&form] { form.close(); });
    Install(form, dir);
    QVERIFY(form.ProgramEnded());
    QCOMPARE(boxes.Boxes.size(), 1);
    QVERIFY(!QFile::exists(dir + "Uninstall.txt"));
    // Both the last payload file and the list are missing, so copying stopped before the end.
    QVERIFY(!QFile::exists(dir + SetupPayloadInstallList().last()));
    QVERIFY(!RegistryFile(home.Registry).KeyExists(kKey));
}

void InstallUiTest::desktopEntryGoesToTheUsersDesktopFolder_data() {
    QTest::addColumn<bool>("present");
    QTest::newRow("folder present") << true;
    // A new account that has never had a desktop session.
    QTest::newRow("folder not made yet") << false;
}

void InstallUiTest::desktopEntryGoesToTheUsersDesktopFolder() {
    QFETCH(bool, present);
    SetupTestHome home;
    // The desktop folder named by the user-dirs file written below. The default desktop folder is
    // removed, so only this folder can receive the entry.
    const QString desktop = home.Home + "/Schreibtisch";
    if (present)
        QDir().mkpath(desktop);
    QDir(home.Desktop).removeRecursively();
    QDir().mkpath(home.Root.filePath("config"));
    QFile dirs(home.Root.filePath("config/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // $HOME in this file stands for the home folder, and the setup must expand it.
    dirs.write("# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    dirs.close();
    const QString dir = home.Root.filePath("Stillreel") + "/";
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dir);
    QVERIFY2(boxes.Boxes.isEmpty(), qPrintable(boxes.Texts().join("|")));
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
    QVERIFY(IsExecutable(desktop + "/Stillreel.desktop"));
    // The default desktop folder must not be made again.
    QVERIFY(!Exists(home.Desktop));
    QVERIFY(ListLines(dir).contains(desktop + "/Stillreel.desktop"));
}

void InstallUiTest::desktopFolderThatCannotBeMadeIsNotListed() {
    SetupTestHome home;
    // A file of the user's where the desktop folder would go.
    QDir(home.Desktop).removeRecursively();
    QFile blocker(home.Desktop);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("the user's own notes");
    blocker.close();
    const QString dir = home.Root.filePath("Stillreel") + "/";
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dir);
    // The box names the folder that could not be made, the list leaves out the desktop line, and
    // the user's file keeps its content.
    QCOMPARE(boxes.Texts(), QStringList{"Cannot create the desktop folder " + home.Desktop +
                                        ", so no desktop icon was made."});
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
    QCOMPARE(ListLines(dir), ExpectedList(dir, home, false));
    QCOMPARE(ReadFile(home.Desktop), QByteArray("the user's own notes"));
}

void InstallUiTest::rootInstallsTheMenuForEveryUser() {
    SetupTestHome home;
    home.RunAsRoot(true);
    const QString dir = home.Root.filePath("opt/Stillreel") + "/";
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dir);
    QVERIFY2(boxes.Boxes.isEmpty(), qPrintable(boxes.Texts().join("|")));
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));

    // When run as root, the menu entries and the icon go under the system data folder, where every
    // user's menu finds them.
    const QString group = home.SystemData + "/applications/Stillreel/";
    const QString icon = home.SystemData + "/icons/hicolor/scalable/apps/stillreel.svg";
    QCOMPARE(QDir(group).entryList(QDir::Files, QDir::Name),
             QStringList({"Stillreel HELP.desktop", "Stillreel on the Web.desktop",
                          "Stillreel.desktop", "Uninstall.desktop"}));
    QVERIFY2(!Exists(home.Programs), "nothing goes into root's own menu");
    QCOMPARE(ReadFile(icon), ReadFile(STILLREEL_BIN_DIR "/Stillreel.svg"));
    QCOMPARE(Mode(icon), 0644);
    for (const char *entry : {"Stillreel.desktop", "Uninstall.desktop"}) {
        // Every user's menu finds the icon by its name in the theme.
        QVERIFY2(ReadFile(group + entry).contains("\nIcon=stillreel\n"), entry);
        QCOMPARE(ValidatorComplaints(group + entry), QString());
    }

    // Root's list has the desktop line, then the four system menu entries, then the icon, then the
    // list file. The list file's line is dropped here and added back after the new ones.
    QStringList expected = ExpectedList(dir, home, true, false);
    expected.removeLast();
    for (const char *link : {"Stillreel", "Stillreel HELP", "Uninstall", "Stillreel on the Web"})
        expected << group + link + ".desktop";
    expected << icon << dir + "Uninstall.txt";
    QCOMPARE(ListLines(dir), expected);
}

void InstallUiTest::missingLibrariesKeepTheProgramOut() {
    SetupTestHome home;
    // Every library the loader finds here but Qt's widgets.
    const QString farm = home.Root.filePath("libraries");
    QDir().mkpath(farm);
    // Links every file from the loader's folders except one library, so the dependency check finds
    // exactly one missing.
    for (const QString &folder : home.LibraryFolders)
        for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files))
            if (entry.fileName() != "libQt6Widgets.so.6")
                QFile::link(entry.absoluteFilePath(), farm + "/" + entry.fileName());
    home.LibraryFolders = {farm};
    const QString dir = home.Root.filePath("Stillreel") + "/";
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dir);
    QCOMPARE(boxes.Texts(),
             QStringList{"Stillreel cannot start on this computer: it needs libraries that are "
                         "not installed.\n\nMissing: libQt6Widgets.so.6\n\nInstall these "
                         "packages, then run Setup again:\napt install libqt6widgets6"});
    QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::NoIcon);
    // Nothing is installed; the user can install the package and press Install again.
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel4"));
    QVERIFY(!Exists(dir));
    QVERIFY(!Exists(home.Programs));
    QVERIFY(!RegistryFile(home.Registry).KeyExists(kKey));

    // With the loader folders restored, pressing Install again on the same page must succeed,
    // which shows the failure left nothing in the way.
    home.LibraryFolders = LoaderFolders();
    QTest::mouseClick(Child<QPushButton>(form, "Button9"), Qt::LeftButton);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
    VerifyInstalledFiles(dir);
}

void InstallUiTest::plantedLinksAreReplacedNotFollowed() {
    SetupTestHome home;
    const QString dir = home.Root.filePath("Stillreel") + "/";
    const QStringList entries = SetupPayloadInstallList();
    // value(0) gives an empty string when no entry matches, and the next line rejects that.
    const QString library = entries.filter("LibAV/libavcodec").value(0);
    QVERIFY(!library.isEmpty());
    QDir().mkpath(dir + "LibAV");
    // Whoever could write the folder before the setup ran left links where its files go.
    const QStringList planted = {dir + library, dir + "Stillreel",
                                 home.Desktop + "/Stillreel.desktop"};
    QStringList victims;
    // Each victim is an owner-only file with known content; a setup that followed a planted link
    // would overwrite it or change its mode.
    for (int i = 0; i < planted.size(); ++i) {
        const QString victim = home.Root.filePath(QString("victim%1").arg(i));
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QFile::link(victim, planted[i]));
        victims << victim;
    }
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dir);
    QVERIFY2(boxes.Boxes.isEmpty(), qPrintable(boxes.Texts().join("|")));
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
    for (const QString &victim : victims) {
        QCOMPARE(ReadFile(victim), QByteArray("precious"));
        // Mode 0600 shows that no chmod reached the victim through a link.
        QCOMPARE(Mode(victim), 0600);
    }
    for (const QString &path : planted)
        QVERIFY2(!QFileInfo(path).isSymLink(), qPrintable(path));
    VerifyInstalledFiles(dir);
    QVERIFY(ReadFile(home.Desktop + "/Stillreel.desktop").contains("\nType=Application\n"));
}

void InstallUiTest::unusableLibAVFolderLetsTheUserChooseAgain_data() {
    QTest::addColumn<bool>("link");
    QTest::newRow("a link to another folder") << true;
    QTest::newRow("a file") << false;
}

void InstallUiTest::unusableLibAVFolderLetsTheUserChooseAgain() {
    QFETCH(bool, link);
    SetupTestHome home;
    const QString dest = home.Root.filePath("Stillreel");
    const QString elsewhere = home.Root.filePath("elsewhere");
    QDir().mkpath(dest);
    QDir().mkpath(elsewhere);
    // Either a link to another folder or a plain file stands where the library folder must go.
    if (link) {
        QVERIFY(QFile::link(elsewhere, dest + "/LibAV"));
    } else {
        QFile file(dest + "/LibAV");
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dest);
    QCOMPARE(boxes.Boxes.size(), 1);
    QCOMPARE(boxes.Boxes[0].Title, QString("Error"));
    QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Critical);
    QCOMPARE(boxes.Boxes[0].Text, link ? "The folder " + dest +
                                             "/LibAV is a link to another place. Setup writes the "
                                             "libraries only into a folder of its own: remove the "
                                             "link or choose another destination."
                                       : "Cannot create the folder " + dest + "/LibAV.");
    // Nothing was written through the link into the other folder.
    QVERIFY(QDir(elsewhere).isEmpty());
    QVERIFY(!RegistryFile(home.Registry).KeyExists(kKey));
    // Not stranded: back on the destination page with the folder as it was, from where
    // another folder installs.
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel2"));
    QCOMPARE(Child<QLineEdit>(form, "Edit1")->text(), dest);
    const QString other = home.Root.filePath("Other");
    // selectAll followed by keyClicks replaces the text the way typing would.
    Child<QLineEdit>(form, "Edit1")->selectAll();
    QTest::keyClicks(Child<QLineEdit>(form, "Edit1"), other);
    QTest::mouseClick(Child<QPushButton>(form, "Button3"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(form, "Button7"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(form, "Button9"), Qt::LeftButton);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
    VerifyInstalledFiles(other + "/");
}

void InstallUiTest::cancelWhileInstallingEndsTheInstallation() {
    // No lets the installation run to its end; Yes ends the setup with nothing finished.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SetupTestHome home;
        const QString dir = home.Root.filePath("Stillreel") + "/";
        SetupWizard form(home.Environment());
        MessageBoxWatcher boxes;
        boxes.Answer(answer);
        // Button14 is clicked 60 ms later, while the installation is expected to be running.
        QTimer::singleShot(60, &form, [&form] {
            QTest::mouseClick(Child<QPushButton>(form, "Button14"), Qt::LeftButton);
        });
        Install(form, dir);
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(boxes.Boxes[0].Title, QString("Tip"));
        if (answer == QMessageBox::No) {
            // The installation went on to its end.
            QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
            QVERIFY(RegistryFile(home.Registry).KeyExists(kKey));
            continue;
        }
        QVERIFY(form.ProgramEnded());
        QVERIFY(!QFile::exists(dir + "Uninstall.txt"));
        QVERIFY(!QFile::exists(dir + SetupPayloadInstallList().last()));
        QVERIFY(!RegistryFile(home.Registry).KeyExists(kKey));
    }
}

void InstallUiTest::installedProgramFindsItsLibraries() {
    SetupTestHome home;
    const QString dir = home.Root.filePath("Stillreel") + "/";
    SetupWizard form(home.Environment());
    MessageBoxWatcher boxes;
    Install(form, dir);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));

    // The program's own loader opens the installed libraries, and from nowhere else.
    FFmpegLibraries libraries;
    std::string error;
    // Load is pointed only at the installed LibAV folder; dladdr then names the file each resolved
    // function comes from, and that file must be inside the folder.
    QVERIFY2(libraries.Load(QFile::encodeName(dir + "LibAV").toStdString(), error), error.c_str());
    for (void *function : {reinterpret_cast<void *>(libraries.avformat_open_input),
                           reinterpret_cast<void *>(libraries.avcodec_send_packet),
                           reinterpret_cast<void *>(libraries.sws_scale),
                           reinterpret_cast<void *>(libraries.av_frame_alloc)}) {
        Dl_info info{};
        QVERIFY(function && ::dladdr(function, &info));
        QVERIFY2(QString::fromLocal8Bit(info.dli_fname).startsWith(dir + "LibAV/"), info.dli_fname);
    }

    // The installed program starts from its folder and keeps running.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir);
    program.start(dir + "Stillreel", {});
    QVERIFY(program.waitForStarted());
    // Waiting 1.5 s must time out; a program that exits at once, for example because a library is
    // missing, fails this check.
    QVERIFY(!program.waitForFinished(1500));
    program.kill();
    program.waitForFinished();
}

QTEST_MAIN(InstallUiTest)
#include "InstallUiTest.moc"
