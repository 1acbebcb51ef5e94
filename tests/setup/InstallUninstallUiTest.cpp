/*
 * Drives the setup wizard to install into a temporary home, reads back the removal list it wrote,
 * then runs the uninstaller in its two stages and checks that every listed path, the registry key,
 * the registry file with its folder, and the uninstaller's temporary copy are gone. The first
 * UninstallWindow only copies its program into a private temporary folder and asks to start that
 * copy. The second window, built from the started path, does the removal. Both stages take their
 * environment from one builder, so they share the registry, the folders and the record of started
 * programs and opened URLs.
 */
#include "fixtures/ChildByName.h"
#include "setup/MessageBoxWatcher.h"
#include "setup/SetupTestHome.h"
#include "setup/WizardPage.h"

#include "platform/DesktopFolder.h"
#include "platform/SpecialFolders.h"
#include "uninstall/UninstallWindow.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Stillreel";

// lstat does not follow links, so a dangling symbolic link still counts as existing and would fail
// the "removed" checks below.
bool Exists(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

// What the setup writes is what the uninstaller reads: install through the wizard, then
// remove through both stages of the uninstaller.
class InstallUninstallUiTest : public QObject {
    Q_OBJECT
  private slots:
    void installThenUninstall_data();
    void installThenUninstall();
};

void InstallUninstallUiTest::installThenUninstall_data() {
    QTest::addColumn<bool>("root");
    QTest::newRow("a user") << false;
    // Root's menu entries and icon are for every user, and go from there again.
    QTest::newRow("root") << true;
}

void InstallUninstallUiTest::installThenUninstall() {
    QFETCH(bool, root);
    SetupTestHome home;
    // Only the identity the setup environment reports changes; the test process keeps its own
    // user, as geteuid below shows.
    home.RunAsRoot(root);
    const QString dir = home.Root.filePath("Apps/Stillreel") + "/";
    {
        // The wizard and its watcher live in this scope, so both are gone before the uninstaller
        // runs and only what is on disk carries over.
        SetupWizard setup(home.Environment());
        MessageBoxWatcher boxes;
        setup.show();
        DriveToReady(setup, dir);
        QTest::mouseClick(Child<QPushButton>(setup, "Button9"), Qt::LeftButton);
        // The page is compared straight after the click with no waiting, so the install is
        // expected to have finished within that click.
        QCOMPARE(setup.CurrentPage(), Child<WizardPage>(setup, "Panel6"));
    }
    QFile listFile(dir + "Uninstall.txt");
    QVERIFY(listFile.open(QIODevice::ReadOnly));
    const QStringList listed =
        QString::fromUtf8(listFile.readAll()).split("\r\n", Qt::SkipEmptyParts);
    listFile.close();
    // Root's list holds one more entry than a user's, 20 against 19.
    QCOMPARE(listed.size(), root ? 20 : 19);
    // The first entry is the list's marker, not a path, so it is skipped here and again after
    // removal.
    for (const QString &path : listed.mid(1))
        QVERIFY2(Exists(path), qPrintable(path));

    const QString temp = home.Root.filePath("private-temp") + "/";
    QDir().mkpath(temp);
    // The temporary folder is made readable, writable and searchable by its owner only.
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString proc = home.Root.filePath("proc");
    QDir().mkpath(proc);
    QStringList started;
    QList<QUrl> opened;
    // Captures by reference, so both stages append to the same started and opened lists; root gets
    // the system programs folder and theme icon, while a user gets the user programs folder and an
    // empty icon path.
    auto environment = [&](const QString &program) {
        UninstallEnvironment env;
        env.ProgramPath = program;
        env.TempFolder = temp;
        env.ProcRoot = proc;
        env.RegistryPath = home.Registry;
        env.ProgramsFolder = root ? ProgramsFolderIn(home.SystemData) : GetProgramsFolder();
        env.ThemeIconFile = root ? ThemeIconFileIn(home.SystemData) : QString();
        env.DesktopFolder = DesktopFolder(home.Registry);
        env.SettingsFolder = home.Documents + "/Tessaline/Stillreel/";
        env.User = ::geteuid();
        env.StartProgram = [&](const QString &p) {
            started << p;
            return true;
        };
        env.OpenUrl = [&](const QUrl &u) { opened << u; };
        return env;
    };

    MessageBoxWatcher boxes;
    UninstallWindow first(environment(dir + "Unreel"));
    // The first stage ends during construction, having started exactly one program: its copy in
    // the temporary folder, byte for byte the built Unreel.
    QVERIFY(first.ProgramEnded());
    QCOMPARE(started, QStringList{temp + "TessalineUtemp"});
    QCOMPARE(ReadFile(temp + "TessalineUtemp"), ReadFile(STILLREEL_BIN_DIR "/Unreel"));

    UninstallWindow second(environment(started[0]));
    QVERIFY(second.IsSecondStage());
    second.show();
    // Removal runs while the event loop turns, so the test polls for up to 15 seconds while the
    // watcher answers each box with Yes or its first button.
    QTRY_VERIFY_WITH_TIMEOUT(second.ProgramEnded(), 15000);
    QCOMPARE(boxes.Texts().last(),
             QString("Stillreel was successfully removed from your computer."));

    for (const QString &path : listed.mid(1))
        QVERIFY2(!Exists(path), qPrintable(path));
    QVERIFY(!Exists(home.Programs + "Stillreel"));
    QVERIFY(!Exists(ProgramsFolderIn(home.SystemData) + "Stillreel"));
    QVERIFY(!RegistryFile(home.Registry).KeyExists(kKey));
    // Nothing is left behind: not the folders, not a registry with nothing in it, not the
    // uninstaller's own copy.
    QVERIFY(!Exists(dir));
    // Only the install folder goes; its parent folder stays.
    QVERIFY(Exists(home.Root.filePath("Apps")));
    // The registry file and its folder are removed once nothing is left in them.
    QVERIFY(!Exists(home.Registry));
    QVERIFY(!Exists(QFileInfo(home.Registry).absolutePath()));
    QVERIFY(!Exists(temp + "TessalineUtemp"));
    QVERIFY(!Exists(temp + "Uninstall.txt"));
    QCOMPARE(opened.size(), 1);
}

QTEST_MAIN(InstallUninstallUiTest)
#include "InstallUninstallUiTest.moc"
