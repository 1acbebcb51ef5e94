/*
 * Qt Test suite that runs UninstallWindow against a fake installation built in a temporary folder,
 * and checks the message boxes, the files removed and kept, the registry keys and the two-stage
 * flow. FakeInstall lays out program files, a Programs group, a desktop entry, settings, a CR LF
 * removal list that ends with its own path, and a registry file. It then gives the window an
 * UninstallEnvironment whose callbacks record started programs and opened URLs instead of acting
 * on them. A first-stage window gets the installed uninstaller as ProgramPath. A second-stage
 * window gets the temporary copy's path; RunSecondStage shows it and waits for it to end.
 * MessageBoxWatcher records each box shown, answering as a test chooses, and Snapshot compares
 * folders outside the installation before and after a run.
 */
#include "uninstall/UninstallWindow.h"

#include "fixtures/ChildByName.h"
#include "platform/ProductInfo.h"
#include "platform/Registry.h"
#include "setup/MessageBoxWatcher.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The uninstall key the fixture writes; NothingRemoved and several tests check whether it is still
// present.
const QString kKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Stillreel";
// The exact text the window must show when the product is running, including a full-width comma.
const QString kRunning = QStringLiteral("Stillreel Converter Runing\uFF0CCan't Uninstall!");

// Unlike a plain write, this first creates the parent folders, because the fixture's paths point
// into folders that do not exist yet. QVERIFY returns only from this helper.
void Write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// lstat counts a link as present even when its target is gone.
bool Exists(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Sets or clears the immutable bit. It returns false if the open or either ioctl fails, and it is
// used both to lock a file and, afterwards, to unlock it.
bool SetImmutable(const QString &path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    int flags = 0;
    bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// An installation as the setup leaves it, made by hand in a temporary folder: program
// files, Start Menu group, desktop entry, removal list and uninstall entry.
struct FakeInstall {
    // Owns every path below. Everything is deleted when the fixture goes out of scope, which must
    // happen after any window that uses its callbacks.
    QTemporaryDir Root;
    // The folder paths end with a slash so names can be appended directly; Registry is a file
    // path.
    QString Install, Programs, Group, Desktop, Temp, Registry, Settings;
    QStringList Files; // every listed path, in list order, without the list itself
    QString List;
    // Started collects each StartProgram call and Opened each OpenUrl call, so tests can check
    // what the window would have launched.
    QStringList Started;
    QList<QUrl> Opened;

    // The settings file is written first, then Temp is made owner-only, then every listed file
    // gets distinct content. The list is written last, and then the registry gets the product's
    // key and an unrelated key that must survive.
    FakeInstall() {
        Install = Root.filePath("install/");
        Programs = Root.filePath("data/applications/");
        Group = Programs + "Stillreel/";
        Desktop = Root.filePath("Desktop/");
        Temp = Root.filePath("temp/");
        Registry = Root.filePath("config/Tessaline/registry.reg");
        Settings = Root.filePath("Documents/Tessaline/Stillreel/");
        Write(Settings + "Setup.ini", "[Setup]\r\nFormat=2\r\n");
        QDir().mkpath(Temp);
        QFile::setPermissions(Temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Nine files in all: four in the install folder, one desktop entry and four group entries.
        // The library's name comes from ProductFileNames so the scope accepts it, and index 3 is
        // that library, which a tamper case relies on.
        Files =
            QStringList{Install + "Stillreel Help.html", Install + "Stillreel", Install + "Unreel",
                        Install + ProductFileNames().filter("LibAV/libavcodec").value(0)};
        Files << Desktop + "Stillreel.desktop";
        for (const char *link :
             {"Stillreel", "Stillreel HELP", "Uninstall", "Stillreel on the Web"})
            Files << Group + link + ".desktop";
        for (const QString &f : Files)
            Write(f, "content of " + f.toUtf8());
        List = Install + "Uninstall.txt";
        // The list is the marker, the nine files and its own path, eleven lines. Ending with its
        // own path inside Install is what makes the scope trust the install folder.
        WriteList(QStringList{"Lumenfold Uninstall"} + Files + QStringList{List});
        RegistryFile reg(Registry);
        reg.WriteString(kKey, "DisplayName", "Stillreel");
        // InstallLocation keeps the trailing slash, matching how the scope tests pass it.
        reg.WriteString(kKey, "InstallLocation", Install);
        reg.WriteString("Software\\Tessaline\\Other", "Keep", "yes");
    }

    void WriteList(const QStringList &lines) {
        // Every line, the last included, ends with CR LF.
        Write(List, (lines.join("\r\n") + "\r\n").toUtf8());
    }

    // ProgramPath selects the stage: tests pass the installed uninstaller for the first stage and
    // the temporary copy for the second. User is the effective user, so processes this test starts
    // count as the same user's.
    UninstallEnvironment Environment(const QString &programPath, const QString &procRoot) {
        UninstallEnvironment env;
        env.ProgramPath = programPath;
        env.TempFolder = Temp;
        env.ProcRoot = procRoot;
        env.RegistryPath = Registry;
        env.ProgramsFolder = Programs;
        env.DesktopFolder = Desktop;
        env.SettingsFolder = Settings;
        env.User = ::geteuid();
        // The lambdas capture this, so the fixture must outlive the window that may call them.
        env.StartProgram = [this](const QString &p) {
            Started << p;
            return true;
        };
        env.OpenUrl = [this](const QUrl &u) { Opened << u; };
        return env;
    }

    // A process file system with no process of the product in it.
    QString QuietProcRoot() {
        // Process 4242's exe link points at a shell, and it has no comm file. Calling this twice
        // is harmless: mkpath succeeds, and the second link attempt simply fails.
        const QString proc = Root.filePath("proc");
        QDir().mkpath(proc + "/4242");
        QFile::link("/usr/bin/bash", proc + "/4242/exe");
        return proc;
    }

    // True only while every listed file, the list and the uninstall key are all still there; a
    // single missing item makes it false.
    bool NothingRemoved() const {
        for (const QString &f : Files)
            if (!QFile::exists(f))
                return false;
        return QFile::exists(List) && RegistryFile(Registry).KeyExists(kKey);
    }
};

// Every file and link below `folder`, with what it holds or points to.
QMap<QString, QByteArray> Snapshot(const QString &folder) {
    // Paths are the keys. A link is recorded by its target and not entered, since QDirIterator
    // does not follow symbolic links unless asked, and a folder is recorded by a fixed word, so
    // any added, removed or changed entry makes two snapshots differ.
    QMap<QString, QByteArray> seen;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        seen[path] = info.isSymLink() ? "link to " + QFile::encodeName(info.symLinkTarget())
                     : info.isDir()   ? QByteArray("folder")
                                      : Read(path);
    }
    return seen;
}

// Runs the second stage as the temporary copy does, up to the end of the program.
std::unique_ptr<UninstallWindow> RunSecondStage(FakeInstall &fx) {
    // A window that ends in its constructor, for example on a refused list, is never shown.
    // Otherwise showing it starts the delayed removal, and the wait allows up to 15 seconds.
    auto form = std::make_unique<UninstallWindow>(
        fx.Environment(fx.Temp + "TessalineUtemp", fx.QuietProcRoot()));
    if (!form->ProgramEnded())
        form->show();
    // The callers check that it ended.
    (void)QTest::qWaitFor([&] { return form->ProgramEnded(); }, 15000);
    return form;
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies rows for the slot of the same
// name without the suffix.
class UninstallUiTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void windowLayout();
    void noChangesNothing();
    void runningProductBlocksRemoval();
    void onlyThisInstallationsProgramBlocks_data();
    void onlyThisInstallationsProgramBlocks();
    void firstStageCopiesItselfAndStartsTheCopy();
    void bothStagesRemoveEverythingListed();
    void madeTemporaryFolderGoesWithTheCopy();
    void leftoversGoUnlessTheyHoldTheUsersFiles_data();
    void leftoversGoUnlessTheyHoldTheUsersFiles();
    void removalStaysInsideTheInstallation_data();
    void removalStaysInsideTheInstallation();
    void tamperedListIsRefused_data();
    void tamperedListIsRefused();
    void markerOnlyListStillRemovesGroupAndEntry();
    void withoutProgramManagerNothingIsRemoved();
    void listedLinkLeavesItsTargetIntact();
    void unwritableFileIsSkippedAndSuccessShown();

  private:
    // A throwaway home folder, created before initTestCase runs and pointed at by the environment
    // variables set there.
    QTemporaryDir Home;
};

// Runs once before every test, so no registry, settings or runtime folder lookup can fall back to
// the real user's.
void UninstallUiTest::initTestCase() {
    // Nothing here may reach the real user's folders.
    qputenv("HOME", QFile::encodeName(Home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Home.filePath("data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Home.filePath("run")));
    QApplication::setApplicationName("Stillreel Uninstall");
}

// The list is copied to Temp as the first stage would leave it. A second-stage window shows no box
// while it is being built, and its size is fixed, since minimum equals maximum.
void UninstallUiTest::windowLayout() {
    FakeInstall fx;
    QFile::copy(fx.List, fx.Temp + "Uninstall.txt");
    MessageBoxWatcher boxes;
    UninstallWindow form(fx.Environment(fx.Temp + "TessalineUtemp", fx.QuietProcRoot()));
    QVERIFY(boxes.Boxes.isEmpty());
    QCOMPARE(form.windowTitle(), QString("Stillreel Uninstall"));
    QCOMPARE(form.size(), QSize(496, 360));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->size(), QSize(410, 17));
    QVERIFY(Child<QTimer>(form, "Timer1")->isSingleShot());
    QCOMPARE(Child<QTimer>(form, "Timer1")->interval(), 1000);
    QVERIFY(!Child<QTimer>(form, "Timer1")->isActive());
    QCOMPARE(Child<QPushButton>(form, "CancelButton")->text(), QString("Cancel"));
    // The hidden list box holds every line of the list, the nine files plus the marker and the
    // list's own path.
    QCOMPARE(Child<QListWidget>(form, "ListBox1")->count(), fx.Files.size() + 2);
    QVERIFY(Child<QListWidget>(form, "ListBox1")->isHidden());
    QStringList texts;
    for (QLabel *l : form.findChildren<QLabel *>())
        texts << l->text();
    for (const char *t :
         {"Uninstall Status", "Please wait while Stillreel is removed from your computer.",
          "Uninstall Stillreel..."})
        QVERIFY2(texts.contains(t), t);
    // Nothing happens before the window has been shown for a second.
    QTest::qWait(50);
    QVERIFY(fx.NothingRemoved());
}

// Answering No ends the window inside its constructor: only the question box appears, and nothing
// is copied to Temp or started.
void UninstallUiTest::noChangesNothing() {
    FakeInstall fx;
    MessageBoxWatcher boxes;
    boxes.Answer(QMessageBox::No);
    UninstallWindow form(fx.Environment(fx.Install + "Unreel", fx.QuietProcRoot()));
    QVERIFY(form.ProgramEnded());
    QVERIFY(form.Aborted());
    QCOMPARE(boxes.Boxes.size(), 1);
    QCOMPARE(boxes.Boxes[0].Title, QString("Tip"));
    QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Question);
    QCOMPARE(boxes.Boxes[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(boxes.Boxes[0].Text, QString("Are you sure you want to completely remove Stillreel "
                                          "Converter and all of it's components?"));
    QVERIFY(fx.Started.isEmpty());
    QVERIFY(QDir(fx.Temp).isEmpty());
    QVERIFY(fx.NothingRemoved());
}

// /bin/sleep is copied over the installed program and started, so the real /proc shows a process
// whose exe is this installation's program.
void UninstallUiTest::runningProductBlocksRemoval() {
    FakeInstall fx;
    // This installation's program, really running.
    const QString program = fx.Install + "Stillreel";
    QFile::remove(program);
    QVERIFY(QFile::copy("/bin/sleep", program));
    QProcess running;
    running.start(program, {"30"});
    QVERIFY(running.waitForStarted());

    MessageBoxWatcher boxes;
    // Detection happens while the window is built, but the window only ends after it is shown,
    // when the critical box appears.
    UninstallWindow form(fx.Environment(fx.Install + "Unreel", "/proc"));
    QVERIFY(form.ProductRunning());
    QVERIFY(form.Aborted());
    QVERIFY(!form.ProgramEnded());
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.ProgramEnded(), 5000);
    // The process is killed only after the window has ended, so it ran through the whole check,
    // and waiting reaps it before the fixture is deleted.
    running.kill();
    running.waitForFinished();

    QCOMPARE(boxes.Texts(), QStringList({"Are you sure you want to completely remove Stillreel "
                                         "Converter and all of it's components?",
                                         kRunning}));
    QCOMPARE(boxes.Boxes[1].Title, QString("Tip"));
    QCOMPARE(boxes.Boxes[1].Icon, QMessageBox::Critical);
    QCOMPARE(boxes.Boxes[1].Buttons, QMessageBox::Ok);
    QVERIFY(MessageBoxWatcher::DrawsEveryCharacter(boxes.Boxes[1])); // the full-width comma
    QVERIFY(!form.isVisible());
    QVERIFY(fx.Started.isEmpty());
    QVERIFY(fx.NothingRemoved());
}

// A process as the process file system shows it, and whether it keeps the removal from
// running.
struct ProcessCase {
    const char *name;
    const char *exe;  // the target of its exe link, below the test's root; null: hidden
    const char *comm; // its command name
    // When set, the test hands the window a user id one above the effective one, so the fake
    // process entries, owned by the test's user, belong to someone else.
    bool otherUser;
    bool blocks;
};

// A process blocks only when its exe link resolves to this installation's program, whether through
// a linked folder or with the " (deleted)" suffix, and its owner matches. A matching command name
// alone, or a name that merely starts with the product's, does not block.
const ProcessCase kProcessCases[] = {
    {"this installation's program", "install/Stillreel", "Stillreel", false, true},
    {"started through a linked folder", "linked/Stillreel", "Stillreel", false, true},
    {"its file replaced while it runs", "install/Stillreel (deleted)", "Stillreel", false, true},
    {"another user's", "install/Stillreel", "Stillreel", true, false},
    {"another installation's", "elsewhere/Stillreel", "Stillreel", false, false},
    {"a program whose name contains it", "install/StillreelSetup", "StillreelSetup", false, false},
    {"a hidden program named like it", nullptr, "Stillreel", false, false},
};

// Rows carry only an index; the test looks the case up in kProcessCases.
void UninstallUiTest::onlyThisInstallationsProgramBlocks_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kProcessCases)); ++i)
        QTest::newRow(kProcessCases[i].name) << i;
}

void UninstallUiTest::onlyThisInstallationsProgramBlocks() {
    QFETCH(int, index);
    const ProcessCase &c = kProcessCases[index];
    FakeInstall fx;
    // "linked" is a symbolic link to the install folder, used by the linked-folder row.
    QVERIFY(QFile::link(fx.Install, fx.Root.filePath("linked")));
    const QString proc = fx.QuietProcRoot();
    // Process 77 is added beside the quiet process 4242; its comm ends with a newline, as comm
    // files do.
    QDir().mkpath(proc + "/77");
    Write(proc + "/77/comm", QByteArray(c.comm) + "\n");
    if (c.exe)
        QVERIFY(QFile::link(fx.Root.filePath(c.exe), proc + "/77/exe"));
    auto env = fx.Environment(fx.Install + "Unreel", proc);
    if (c.otherUser)
        env.User = ::geteuid() + 1;

    MessageBoxWatcher boxes;
    UninstallWindow form(env);
    QCOMPARE(form.ProductRunning(), c.blocks);
    // Unless blocked, the removal goes ahead to the second stage.
    QCOMPARE(fx.Started.isEmpty(), c.blocks);
}

// A leftover copy and list are planted in Temp first; the first stage must overwrite both with the
// installed uninstaller and the current list, start the copy and remove nothing. The block ends
// that window and watcher before the second part.
void UninstallUiTest::firstStageCopiesItselfAndStartsTheCopy() {
    FakeInstall fx;
    {
        // A stale copy from an earlier run must be replaced, not started.
        Write(fx.Temp + "TessalineUtemp", "stale program");
        Write(fx.Temp + "Uninstall.txt", "Lumenfold Uninstall\r\n/stale\r\n");
        MessageBoxWatcher boxes;
        UninstallWindow form(fx.Environment(fx.Install + "Unreel", fx.QuietProcRoot()));
        QVERIFY(form.ProgramEnded());
        QVERIFY(!form.IsSecondStage());
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(fx.Started, QStringList{fx.Temp + "TessalineUtemp"});
        QCOMPARE(Read(fx.Temp + "TessalineUtemp"), Read(fx.Install + "Unreel"));
        QCOMPARE(Read(fx.Temp + "Uninstall.txt"), Read(fx.List));
        QVERIFY(fx.NothingRemoved());
    }

    // Without a private temporary folder nothing is copied or started.
    FakeInstall noTemp;
    auto env = noTemp.Environment(noTemp.Install + "Unreel", noTemp.QuietProcRoot());
    // With no temporary folder, nothing is started, and the box after the question is the error.
    env.TempFolder.clear();
    MessageBoxWatcher boxes2;
    UninstallWindow refused(env);
    QVERIFY(refused.ProgramEnded());
    QVERIFY(noTemp.Started.isEmpty());
    QCOMPARE(boxes2.Texts().value(1), QString("Uninstall error!"));
}

// The first stage copies the uninstaller and list to Temp and records the start; the second stage
// then reads that copied list.
void UninstallUiTest::bothStagesRemoveEverythingListed() {
    FakeInstall fx;
    MessageBoxWatcher boxes;
    UninstallWindow first(fx.Environment(fx.Install + "Unreel", fx.QuietProcRoot()));
    QVERIFY(first.ProgramEnded());
    QCOMPARE(fx.Started.size(), 1);

    const auto second = RunSecondStage(fx);
    QVERIFY(second->ProgramEnded());
    QVERIFY(second->IsSecondStage());
    QVERIFY(!second->isVisible());
    QCOMPARE(boxes.Texts(),
             QStringList({"Are you sure you want to completely remove Stillreel Converter and "
                          "all of it's components?",
                          "Stillreel was successfully removed from your computer."}));
    QCOMPARE(boxes.Boxes[1].Title, QString("Tip"));
    QCOMPARE(boxes.Boxes[1].Icon, QMessageBox::Question);
    QCOMPARE(boxes.Boxes[1].Buttons, QMessageBox::Ok);

    for (const QString &f : fx.Files)
        QVERIFY2(!Exists(f), qPrintable(f));
    QVERIFY(!Exists(fx.List));
    QVERIFY2(!Exists(fx.Group), "the group goes with the program manager's command");
    // The emptied installation folders and the program's settings go as well.
    QVERIFY(!Exists(fx.Install));
    QVERIFY(!Exists(fx.Settings));
    QVERIFY(!Exists(fx.Root.filePath("Documents/Tessaline")));
    QVERIFY(Exists(fx.Root.filePath("Documents")));
    QVERIFY(QDir(fx.Desktop).exists());
    QVERIFY(!RegistryFile(fx.Registry).KeyExists(kKey));
    QCOMPARE(RegistryFile(fx.Registry).ReadString("Software\\Tessaline\\Other", "Keep"),
             QString("yes"));
    // The range runs from 1 to the nine files plus the list, ten, and ends full; the label shows
    // the last path handled, the list itself.
    QCOMPARE(Child<QProgressBar>(*second, "ProgressBar1")->minimum(), 1);
    QCOMPARE(Child<QProgressBar>(*second, "ProgressBar1")->maximum(), fx.Files.size() + 1);
    QCOMPARE(Child<QProgressBar>(*second, "ProgressBar1")->value(), fx.Files.size() + 1);
    QCOMPARE(Child<QLabel>(*second, "Label30")->text(), fx.List);
    QCOMPARE(fx.Opened, QList<QUrl>{QUrl(kProductPageUrl)});
    // The temporary list and program go when the window closes.
    QVERIFY(!Exists(fx.Temp + "Uninstall.txt"));
    QVERIFY(!Exists(fx.Temp + "TessalineUtemp"));
    // The Temp files go, but a folder the fixture made stays.
    QVERIFY2(QDir(fx.Temp).exists(), "a temporary folder the uninstaller did not make stays");
}

// The folder made for the copy below $TMPDIR goes with the copy once it is empty.
void UninstallUiTest::madeTemporaryFolderGoesWithTheCopy() {
    FakeInstall fx;
    // The folder's name carries the user id. Unlike the fixture's own temp/ folder, which stays in
    // bothStagesRemoveEverythingListed, this one is expected to be gone.
    fx.Temp = fx.Root.filePath(QString("stillreel-%1/").arg(::geteuid()));
    QDir().mkpath(fx.Temp);
    QFile::setPermissions(fx.Temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QFile::copy(fx.List, fx.Temp + "Uninstall.txt"));
    QVERIFY(QFile::copy(fx.Install + "Unreel", fx.Temp + "TessalineUtemp"));
    MessageBoxWatcher boxes;
    const auto form = RunSecondStage(fx);
    QVERIFY(form->ProgramEnded());
    QVERIFY(!Exists(fx.Temp));
    QVERIFY(!Exists(fx.Install));
}

// What stays after a removal: a folder that still holds something of the user's, and a
// registry that holds other keys. Everything else the setup and the program made goes.
struct LeftoverCase {
    const char *name;
    // Runs on the built fixture before the list and uninstaller are copied to Temp; outside is an
    // empty folder beside the installation.
    std::function<void(FakeInstall &fx, const QString &outside)> prepare;
    QStringList staying; // below the test's root
    QStringList going;   // below the test's root
};

// Each row adds something of the user's, or takes away the other registry key, and names paths
// below the root that must stay or go.
const LeftoverCase kLeftoverCases[] = {
    {"nothing of the user's",
     [](FakeInstall &fx, const QString &) {
         RegistryFile(fx.Registry).DeleteKey("Software\\Tessaline\\Other");
     },
     {"Documents", "config"},
     {"install", "Documents/Tessaline", "config/Tessaline"}},
    {"a file of the user's in the installation folder",
     [](FakeInstall &fx, const QString &) { Write(fx.Install + "notes.txt", "mine"); },
     {"install/notes.txt", "config/Tessaline/registry.reg"},
     {"install/LibAV", "Documents/Tessaline"}},
    {"a file of the user's in the libraries' folder",
     [](FakeInstall &fx, const QString &) { Write(fx.Install + "LibAV/mine.so", "mine"); },
     {"install/LibAV/mine.so"},
     {"install/Uninstall.txt"}},
    {"a file of the user's beside the settings",
     [](FakeInstall &fx, const QString &) { Write(fx.Settings + "notes.txt", "mine"); },
     {"Documents/Tessaline/Stillreel/notes.txt"},
     {"Documents/Tessaline/Stillreel/Setup.ini", "install"}},
    {"settings kept beside the program",
     [](FakeInstall &fx, const QString &) { Write(fx.Install + "Setup.ini", "[Setup]"); },
     {},
     {"install"}},
    {"a settings folder that is a link",
     [](FakeInstall &fx, const QString &outside) {
         Write(outside + "Setup.ini", "someone else's settings");
         QDir(fx.Settings).removeRecursively();
         // Settings ends with a slash, so chopped(1) gives the folder's own path, which becomes a
         // link to the outside folder; the link stays and what it points to is untouched.
         QVERIFY(QFile::link(outside, fx.Settings.chopped(1)));
     },
     {"outside/Setup.ini", "Documents/Tessaline/Stillreel"},
     {"install"}},
};

void UninstallUiTest::leftoversGoUnlessTheyHoldTheUsersFiles_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kLeftoverCases)); ++i)
        QTest::newRow(kLeftoverCases[i].name) << i;
}

// The list and the uninstaller copy are placed in Temp by hand, standing for the first stage's
// work, and only the success message may appear.
void UninstallUiTest::leftoversGoUnlessTheyHoldTheUsersFiles() {
    QFETCH(int, index);
    const LeftoverCase &c = kLeftoverCases[index];
    FakeInstall fx;
    const QString outside = fx.Root.filePath("outside/");
    QDir().mkpath(outside);
    c.prepare(fx, outside);
    const auto outsideBefore = Snapshot(outside);
    QFile::copy(fx.List, fx.Temp + "Uninstall.txt");
    QFile::copy(fx.Install + "Unreel", fx.Temp + "TessalineUtemp");

    MessageBoxWatcher boxes;
    const auto form = RunSecondStage(fx);
    QVERIFY(form->ProgramEnded());
    QCOMPARE(boxes.Texts(), QStringList{"Stillreel was successfully removed from your computer."});
    for (const QString &path : c.staying)
        QVERIFY2(Exists(fx.Root.filePath(path)), qPrintable("gone: " + path));
    for (const QString &path : c.going)
        QVERIFY2(!Exists(fx.Root.filePath(path)), qPrintable("left: " + path));
    QCOMPARE(Snapshot(outside), outsideBefore);
    QVERIFY(!Exists(fx.Temp + "TessalineUtemp"));
}

// A tampered list, and the way it was tampered with. Whatever it names, nothing outside the
// installation changes.
struct TamperCase {
    const char *name;
    // Edits the list's lines or the files on disk before the list is written and copied to Temp.
    std::function<void(FakeInstall &fx, QStringList &lines, const QString &outside)> tamper;
    int leftAlone;            // lines the final message reports as left in place
    bool installationRemoved; // the installed files still go
};

// leftAlone counts only refused list lines. A linked folder, a linked file or a hard link are
// handled without counting, so those rows expect 0.
const TamperCase kTamperCases[] = {
    {"a path outside the installation",
     [](FakeInstall &, QStringList &lines, const QString &outside) {
         lines.insert(1, outside + "victim.txt");
     },
     1, true},
    {"a path climbing out with ..",
     [](FakeInstall &fx, QStringList &lines, const QString &) {
         lines.insert(1, fx.Install + "../outside/victim.txt");
         // Both lines go in at position 1, so the second ends up first; each climbs out of the
         // installation with "..".
         lines.insert(1, fx.Install + "LibAV/../../outside/victim.txt");
     },
     2, true},
    {"a path with a control character",
     [](FakeInstall &fx, QStringList &lines, const QString &) {
         lines.insert(1, fx.Install + "Stillreel\t");
     },
     1, true},
    {"a linked folder in the middle",
     [](FakeInstall &fx, QStringList &, const QString &outside) {
         // The library's folder is replaced by a link to outside, holding a file of the same name
         // that must survive.
         const QString library = fx.Files[3];
         Write(outside + QFileInfo(library).fileName(), "a library of the user's");
         QFile::remove(library);
         QDir(fx.Install + "LibAV").removeRecursively();
         QVERIFY(QFile::link(outside, fx.Install + "LibAV"));
     },
     0, true},
    {"a link as the listed file",
     [](FakeInstall &fx, QStringList &, const QString &outside) {
         QFile::remove(fx.Install + "Stillreel");
         QVERIFY(QFile::link(outside + "victim.txt", fx.Install + "Stillreel"));
     },
     0, true},
    {"a hard-linked file",
     [](FakeInstall &fx, QStringList &, const QString &outside) {
         QFile::remove(fx.Install + "Unreel");
         QCOMPARE(::link(QFile::encodeName(outside + "victim.txt").constData(),
                         QFile::encodeName(fx.Install + "Unreel").constData()),
                  0);
     },
     0, true},
    {"a list naming the registry file",
     [](FakeInstall &fx, QStringList &lines, const QString &) { lines.insert(1, fx.Registry); }, 1,
     true},
    {"a last line naming another folder",
     [](FakeInstall &, QStringList &lines, const QString &outside) {
         Write(outside + "Stillreel", "a program of the user's");
         lines.insert(1, outside + "Stillreel");
         // The last line no longer names the list inside Install, so the install folder is not
         // trusted and its files stay.
         lines.last() = outside + "Uninstall.txt";
     },
     // The installation's own four files and the two lines naming the other folder.
     4 + 2, false},
};

void UninstallUiTest::removalStaysInsideTheInstallation_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kTamperCases)); ++i)
        QTest::newRow(kTamperCases[i].name) << i;
}

// The lines match the fixture's own list until the row tampers with them; the outside snapshot and
// the registry bytes are taken after tampering and before the run.
void UninstallUiTest::removalStaysInsideTheInstallation() {
    QFETCH(int, index);
    const TamperCase &c = kTamperCases[index];
    FakeInstall fx;
    const QString outside = fx.Root.filePath("outside/");
    Write(outside + "victim.txt", "the user's own notes");
    QStringList lines = QStringList{"Lumenfold Uninstall"} + fx.Files + QStringList{fx.List};
    c.tamper(fx, lines, outside);
    fx.WriteList(lines);
    QFile::copy(fx.List, fx.Temp + "Uninstall.txt");
    const auto outsideBefore = Snapshot(outside);
    const QByteArray registryBefore = Read(fx.Registry);

    MessageBoxWatcher boxes;
    const auto form = RunSecondStage(fx);
    QVERIFY(form->ProgramEnded());
    QCOMPARE(Snapshot(outside), outsideBefore);
    QVERIFY(Exists(fx.Registry));
    QCOMPARE(RegistryFile(fx.Registry).ReadString("Software\\Tessaline\\Other", "Keep"),
             QString("yes"));
    QVERIFY(registryBefore.contains("Keep"));

    QString expected = "Stillreel was successfully removed from your computer.";
    // One refused line uses the singular wording; more than one uses the plural with the count.
    if (c.leftAlone == 1)
        expected += "\n\n1 listed file was left in place: it is not a file that Setup installed "
                    "for Stillreel.";
    else if (c.leftAlone > 1)
        expected += QString("\n\n%1 listed files were left in place: they are not files that "
                            "Setup installed for Stillreel.")
                        .arg(c.leftAlone);
    QCOMPARE(boxes.Texts(), QStringList{expected});
    // The entries outside the installation folder go in every case.
    QVERIFY(!Exists(fx.Desktop + "Stillreel.desktop"));
    QVERIFY(!Exists(fx.Group));
    QCOMPARE(!Exists(fx.Install + "Stillreel Help.html"), c.installationRemoved);
}

// Both "empty" and "missing" carry an empty array; present decides whether a zero-byte file is
// written or none at all.
void UninstallUiTest::tamperedListIsRefused_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("present");
    QTest::newRow("wrong marker") << QByteArray("Stillreel Uninstall\r\n/x\r\n") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("missing") << QByteArray() << false;
    QByteArray tooLong = "Lumenfold Uninstall\r\n";
    // Starting at 0 gives one path line more than LongestRemovalList(), counting the marker, which
    // is just over the limit.
    for (qsizetype i = 0; i < LongestRemovalList(); ++i)
        tooLong += "/x" + QByteArray::number(i) + "\r\n";
    QTest::newRow("longer than any list the setup writes") << tooLong << true;
}

// A refused list ends the window in its constructor with one error box titled like the window and
// with no icon. Nothing is removed, not even the group, and no page is opened.
void UninstallUiTest::tamperedListIsRefused() {
    QFETCH(QByteArray, list);
    QFETCH(bool, present);
    FakeInstall fx;
    QFile::remove(fx.Temp + "Uninstall.txt");
    if (present)
        Write(fx.Temp + "Uninstall.txt", list);
    MessageBoxWatcher boxes;
    UninstallWindow form(fx.Environment(fx.Temp + "TessalineUtemp", fx.QuietProcRoot()));
    QVERIFY(form.ProgramEnded());
    QVERIFY(form.Aborted());
    QCOMPARE(boxes.Texts(), QStringList{"Uninstall error!"});
    QCOMPARE(boxes.Boxes[0].Title, QString("Stillreel Uninstall"));
    QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::NoIcon);
    QVERIFY(fx.NothingRemoved());
    QVERIFY(Exists(fx.Group));
    QVERIFY(fx.Opened.isEmpty());
}

// With nothing listed, the group and the uninstall key still go, while the installed files and the
// desktop entry stay.
void UninstallUiTest::markerOnlyListStillRemovesGroupAndEntry() {
    FakeInstall fx;
    Write(fx.Temp + "Uninstall.txt", "Lumenfold Uninstall\r\n");
    MessageBoxWatcher boxes;
    const auto form = RunSecondStage(fx);
    QVERIFY(form->ProgramEnded());
    QCOMPARE(boxes.Texts(), QStringList{"Stillreel was successfully removed from your computer."});
    QVERIFY(!Exists(fx.Group));
    QVERIFY(!RegistryFile(fx.Registry).KeyExists(kKey));
    QVERIFY(Exists(fx.Install + "Stillreel"));
    QVERIFY(Exists(fx.Desktop + "Stillreel.desktop"));
}

// With no Programs folder, the group cannot be removed, so the window shows its error and removes
// nothing.
void UninstallUiTest::withoutProgramManagerNothingIsRemoved() {
    FakeInstall fx;
    QFile::copy(fx.List, fx.Temp + "Uninstall.txt");
    MessageBoxWatcher boxes;
    auto env = fx.Environment(fx.Temp + "TessalineUtemp", fx.QuietProcRoot());
    env.ProgramsFolder.clear();
    UninstallWindow form(env);
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.ProgramEnded(), 5000);
    QCOMPARE(boxes.Texts(), QStringList{"Can not delete program item,Uninstall not be complete."});
    QVERIFY(fx.NothingRemoved());
    QVERIFY(Exists(fx.Group));
    QVERIFY2(Exists(fx.Temp + "Uninstall.txt"), "the close handling does not run");
}

void UninstallUiTest::listedLinkLeavesItsTargetIntact() {
    FakeInstall fx;
    const QString outside = fx.Root.filePath("outside/notes.txt");
    Write(outside, "the user's own notes");
    QFile::remove(fx.Install + "Stillreel");
    QVERIFY(QFile::link(outside, fx.Install + "Stillreel"));
    QFile::copy(fx.List, fx.Temp + "Uninstall.txt");
    MessageBoxWatcher boxes;
    const auto form = RunSecondStage(fx);
    QVERIFY(form->ProgramEnded());
    QVERIFY(!Exists(fx.Install + "Stillreel"));
    QCOMPARE(Read(outside), QByteArray("the user's own notes"));
}

void UninstallUiTest::unwritableFileIsSkippedAndSuccessShown() {
    FakeInstall fx;
    const QString locked = fx.Install + "Stillreel Help.html";
    // Root ignores permission bits, so for root the file is made immutable, and for other users
    // read-only.
    const bool made = ::geteuid() == 0 ? SetImmutable(locked, true)
                                       : QFile::setPermissions(locked, QFile::ReadOwner);
    if (!made)
        QSKIP("this file system cannot make a file unwritable for root");
    QFile::copy(fx.List, fx.Temp + "Uninstall.txt");
    MessageBoxWatcher boxes;
    const auto form = RunSecondStage(fx);
    QVERIFY(form->ProgramEnded());
    const QByteArray content = Read(locked);
    // The content is read and the lock cleared before the comparison, so a failing QCOMPARE, which
    // returns at once, cannot leave behind a file the temporary folder cannot delete.
    SetImmutable(locked, false);
    QCOMPARE(content, "content of " + locked.toUtf8());
    // The skipped file adds no count to the message, while the other listed files and the list are
    // still removed.
    QCOMPARE(boxes.Texts(), QStringList{"Stillreel was successfully removed from your computer."});
    QVERIFY(!Exists(fx.Install + "Stillreel"));
    QVERIFY(!Exists(fx.List));
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(UninstallUiTest)
#include "UninstallUiTest.moc"
