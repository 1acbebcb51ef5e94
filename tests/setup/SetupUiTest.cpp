/*
 * Drives the setup wizard with Qt Test and checks its window, page texts, button rows,
 * page-to-page navigation, default install folder, Browse dialog, ready-page summary and exit
 * question. Each test builds a SetupTestHome and passes its Environment() to a SetupWizard, so the
 * user identity, 64-bit flag, documents folder and root come from the test and not from the
 * machine. Widgets are found by object name through Child. Each page has its own Next, Back and
 * Cancel buttons, and tests move by clicking them. Any test that goes past Panel1_5 must first
 * click RadioButton1, because Button13 stays disabled until then. Modal dialogs are answered by a
 * polling timer or a MessageBoxWatcher, so each click that opens one can return.
 */
#include "fixtures/ChildByName.h"
#include "setup/MessageBoxWatcher.h"
#include "setup/SetupTestHome.h"
#include "setup/WizardPage.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace {

const QString kExitQuestion =
    QStringLiteral("Exit Setup is not complete\uFF0CIf you exit now, the program will not be "
                   "installed.\nYou may run setup again another time to complete the "
                   "installed.\nExit Setup?");

// Gathers the text of every QLabel under the page at any depth, leaving out empty ones. Visibility
// is not checked, so a hidden label with text still counts.
QStringList LabelTexts(QWidget *page) {
    QStringList texts;
    for (QLabel *l : page->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            texts << l->text();
    return texts;
}

// The seven pages in wizard order. Index 0 is Welcome and 6 is Completing, which is how
// pageTexts_data numbers its rows.
QList<WizardPage *> Pages(SetupWizard &f) {
    QList<WizardPage *> pages;
    for (const char *name :
         {"Panel1", "Panel1_5", "Panel2", "Panel3", "Panel4", "Panel5", "Panel6"})
        pages << Child<WizardPage>(f, name);
    return pages;
}

// Adds each page's isVisible as 0 or 1. In a window that was never shown every widget reports
// invisible, so callers show the form first.
int VisiblePages(SetupWizard &f) {
    int n = 0;
    for (WizardPage *p : Pages(f))
        n += p->isVisible();
    return n;
}

// What the installed files take, from the files the setup was built from, rounded up.
qint64 InstalledMegabytes() {
    qint64 bytes = 0;
    // Each size is read from the build's binary folder. A listed file that is not there adds 0,
    // because QFileInfo reports size 0 for a missing file.
    for (const QString &name : SetupPayloadInstallList())
        bytes += QFileInfo(STILLREEL_BIN_DIR "/" + name).size();
    // Rounds up to whole MiB: 1 byte gives (1 + 1048575) / 1048576 = 1, exactly 1048576 bytes
    // gives 1, and 1048577 bytes gives 2.
    return (bytes + 1024 * 1024 - 1) / (1024 * 1024);
}

} // namespace

// Qt Test runs the slots in declaration order. Each slot ending in _data supplies rows to the slot
// of the same name, which reads them with QFETCH.
class SetupUiTest : public QObject {
    Q_OBJECT
  private slots:
    void windowAndPages();
    void pageTexts_data();
    void pageTexts();
    void buttonRows();
    void licenceChoiceEnablesNextAndPersists();
    void defaultFolder_data();
    void defaultFolder();
    void defaultFolderReplacesTypedFolder();
    void browseAddsTheProductFolder_data();
    void browseAddsTheProductFolder();
    void summaryShowsChosenIcons_data();
    void summaryShowsChosenIcons();
    void cancelAsksBeforeLeaving();
    void closingAsksExceptOnCompletingPage();
};

void SetupUiTest::windowAndPages() {
    SetupTestHome home;
    SetupWizard form(home.Environment());
    form.show();
    QCOMPARE(form.windowTitle(), QString("Setup-Stillreel"));
    // The pages checked below are 496x360, two pixels larger each way than this fixed window size.
    QCOMPARE(form.size(), QSize(494, 358));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // The maximize button is dropped and the minimize button is kept.
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    for (WizardPage *page : Pages(form))
        QCOMPARE(page->geometry(), QRect(0, 0, 496, 360));
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel1"));
    // Once shown, only the Welcome page is visible.
    QCOMPARE(VisiblePages(form), 1);
    QVERIFY(Child<WizardPage>(form, "Panel1")->isVisible());
    QVERIFY(Child<QCheckBox>(form, "CheckBox1")->isChecked());
    // There is no Quick Launch bar to put an icon in, so the choice is not offered.
    QVERIFY(Child<QCheckBox>(form, "CheckBox2")->isHidden());
    QVERIFY(Child<QCheckBox>(form, "CheckBox3")->isChecked());
    // RadioButton2 starts checked, and it is the choice that keeps Button13 disabled, so Next on
    // the licence page cannot be used at first.
    QVERIFY(Child<QRadioButton>(form, "RadioButton2")->isChecked());
    QVERIFY(!Child<QPushButton>(form, "Button13")->isEnabled());
    QVERIFY(Child<QPlainTextEdit>(form, "LicenseMemo")->isReadOnly());
    QCOMPARE(Child<QPlainTextEdit>(form, "LicenseMemo")->size(), QSize(425, 153));
    QVERIFY(!Child<QPlainTextEdit>(form, "LicenseMemo")->toPlainText().isEmpty());
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->size(), QSize(410, 17));
    // The installer is loaded with one entry per payload file.
    QCOMPARE(form.Installer().FileCount(), SetupPayloadInstallList().size());
    // The default home is not 64-bit, so the suffix is empty.
    QCOMPARE(form.ProgramFilesSuffix(), QString());

    SetupTestHome home64;
    home64.Win64 = true;
    SetupWizard form64(home64.Environment());
    // This suffix is what makes the root user's default folder "/opt (x86)/Stillreel" in
    // defaultFolder_data.
    QCOMPARE(form64.ProgramFilesSuffix(), QString(" (x86)"));
}

// Each row gives a page index from Pages and texts that must each equal one label on that page,
// character for character. Labels not listed here may also be present.
void SetupUiTest::pageTexts_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Welcome") << 0
                             << QStringList{"Welcome to the Stillreel", "Setup Wizard",
                                            "This will install Stillreel 4.0 on your computer.",
                                            "Click Next to continue,or Cancel to exit Setup."};
    QTest::newRow("License Agreement")
        << 1
        << QStringList{"License Agreement",
                       "Please read the following important information before continuing.",
                       "Please read the following License Agreement. You must accept the terms "
                       "of this",
                       "agreement before continuing with the installation."};
    // The disk-space line is built from InstalledMegabytes, so it tracks the payload's real size.
    QTest::newRow("Select Destination Location")
        << 2
        << QStringList{"Select Destination Location", "Where should Stillreel be install?",
                       "Setup will install Stillreel into the following folder.",
                       "To continue,click Next,If you would like to select a different "
                       "folder,click Browse.",
                       QString("The program requires at least %1 MB of disk space.")
                           .arg(InstalledMegabytes())};
    QTest::newRow("Select Additional Tasks")
        << 3
        << QStringList{"Select Additional Tasks", "which additional tasks should be performed?",
                       "Select the additional tasks you would like setup to perform while "
                       "installing Stillreel,",
                       "then click Next.", "Additional icons:"};
    // The Quick Launch line is listed here even though summaryShowsChosenIcons expects Label26
    // never to show. LabelTexts ignores visibility.
    QTest::newRow("Ready to install")
        << 4
        << QStringList{"Ready to install",
                       "Setup now ready to begin installing Stillreel on your computer.",
                       "Click install to continue with the installation,or click Back if you "
                       "want to review or",
                       "change any settings.",
                       "Destination location:",
                       "Start Menu folder:",
                       "Stillreel",
                       "Additional tasks:",
                       "Additional icons:",
                       "Create a desktop icon",
                       "Create a Quick Launch icon"};
    QTest::newRow("Installing")
        << 5
        << QStringList{"Installing", "Please wait while Setup installs Stillreel on your Computer.",
                       "Extracting files..."};
    QTest::newRow("Completing") << 6
                                << QStringList{
                                       "Completing the Setup Wizard.",
                                       "Setup has finished installing Stillreel on your ",
                                       "computer. The application may be launched by click the",
                                       "installed icon.", "Click Finish to exit Setup"};
}

// The form is never shown, because only label texts are read.
void SetupUiTest::pageTexts() {
    QFETCH(int, page);
    QFETCH(QStringList, texts);
    SetupTestHome home;
    SetupWizard form(home.Environment());
    const QStringList shown = LabelTexts(Pages(form)[page]);
    // Every expected text is checked, and the message names the first one that is missing.
    for (const QString &t : texts)
        QVERIFY2(shown.contains(t), qPrintable("missing: " + t));
}

// Checks, page by page, every Back, Next, Cancel, Install and Finish button for its caption and
// its place in the bottom row.
void SetupUiTest::buttonRows() {
    SetupTestHome home;
    SetupWizard form(home.Environment());
    struct Expected {
        QPushButton *button;
        const char *caption;
        int x;
    };
    // Rows follow page order: Panel1, Panel1_5, Panel2, Panel3, Panel4, then Installing's lone
    // Cancel and Completing's Finish. All share y 328 and size 75x21. Next and Install sit at x
    // 320 and Cancel at 408. Back is at 230 on the licence page and 240 elsewhere, and Finish is
    // at 328.
    const Expected buttons[] = {
        {Child<QPushButton>(form, "Button1"), "Next >", 320},
        {Child<QPushButton>(form, "Button2"), "Cancel", 408},
        {Child<QPushButton>(form, "Button17"), "< Back", 230},
        {Child<QPushButton>(form, "Button13"), "Next >", 320},
        {Child<QPushButton>(form, "Button16"), "Cancel", 408},
        {Child<QPushButton>(form, "Button6"), "< Back", 240},
        {Child<QPushButton>(form, "Button3"), "Next >", 320},
        {Child<QPushButton>(form, "Button4"), "Cancel", 408},
        {Child<QPushButton>(form, "Button10"), "< Back", 240},
        {Child<QPushButton>(form, "Button7"), "Next >", 320},
        {Child<QPushButton>(form, "Button8"), "Cancel", 408},
        {Child<QPushButton>(form, "Button12"), "< Back", 240},
        {Child<QPushButton>(form, "Button9"), "Install", 320},
        {Child<QPushButton>(form, "Button11"), "Cancel", 408},
        {Child<QPushButton>(form, "Button14"), "Cancel", 408},
        {Child<QPushButton>(form, "Button15"), "Finish", 328},
    };
    for (const Expected &e : buttons) {
        QCOMPARE(e.button->text(), QString(e.caption));
        QCOMPARE(e.button->geometry(), QRect(e.x, 328, 75, 21));
    }
    // Browse is not in the bottom row, so only its caption is checked.
    QCOMPARE(Child<QPushButton>(form, "Button5")->text(), QString("Browse..."));
    // The Completing page has just one button, Finish, with no Back or Cancel.
    QCOMPARE(Child<WizardPage>(form, "Panel6")->findChildren<QPushButton *>().size(), 1);
}

void SetupUiTest::licenceChoiceEnablesNextAndPersists() {
    SetupTestHome home;
    SetupWizard form(home.Environment());
    form.show();
    // Next on Welcome leads to the licence page.
    QTest::mouseClick(Child<QPushButton>(form, "Button1"), Qt::LeftButton);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel1_5"));
    QTest::mouseClick(Child<QPushButton>(form, "Button13"), Qt::LeftButton);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel1_5")); // disabled: nothing happens

    // The choice works both ways: accepting enables Next, and declining disables it again.
    ClickBox(Child<QRadioButton>(form, "RadioButton1"));
    QVERIFY(Child<QPushButton>(form, "Button13")->isEnabled());
    ClickBox(Child<QRadioButton>(form, "RadioButton2"));
    QVERIFY(!Child<QPushButton>(form, "Button13")->isEnabled());
    ClickBox(Child<QRadioButton>(form, "RadioButton1"));

    // Going Back to Welcome and returning shows the accepted choice and the enabled Next are kept,
    // not reset when the page is entered again.
    QTest::mouseClick(Child<QPushButton>(form, "Button17"), Qt::LeftButton);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel1"));
    QTest::mouseClick(Child<QPushButton>(form, "Button1"), Qt::LeftButton);
    QVERIFY(Child<QRadioButton>(form, "RadioButton1")->isChecked());
    QVERIFY(Child<QPushButton>(form, "Button13")->isEnabled());

    // Forward through every page up to Ready, then back one page at a time through each page's
    // Back button.
    QTest::mouseClick(Child<QPushButton>(form, "Button13"), Qt::LeftButton);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel2"));
    QTest::mouseClick(Child<QPushButton>(form, "Button3"), Qt::LeftButton);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel3"));
    QTest::mouseClick(Child<QPushButton>(form, "Button7"), Qt::LeftButton);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel4"));
    QTest::mouseClick(Child<QPushButton>(form, "Button12"), Qt::LeftButton);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel3"));
    QTest::mouseClick(Child<QPushButton>(form, "Button10"), Qt::LeftButton);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel2"));
    QTest::mouseClick(Child<QPushButton>(form, "Button6"), Qt::LeftButton);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel1_5"));
    QVERIFY(Child<QPushButton>(form, "Button13")->isEnabled());
    // After all that navigation, exactly one page shows.
    QCOMPARE(VisiblePages(form), 1);
}

// Rows set the uid, the groups and the 64-bit flag, and give the default folder Panel2 must show.
// Only uid 0 gets a folder under /opt. Every other row gets the documents folder, whatever its
// groups.
void SetupUiTest::defaultFolder_data() {
    QTest::addColumn<uint>("uid");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<bool>("win64");
    QTest::addColumn<QString>("expected"); // "~" stands for the documents folder
    const QStringList root{"root"}, sudoer{"users", "sudo"}, plain{"users"};
    QTest::newRow("root") << 0u << root << false << "/opt/Stillreel";
    QTest::newRow("root, 32-bit on 64-bit") << 0u << root << true << "/opt (x86)/Stillreel";
    QTest::newRow("user") << 1000u << plain << false << "~/Stillreel";
    // For an ordinary user the 64-bit flag adds no suffix.
    QTest::newRow("user, 32-bit on 64-bit") << 1000u << plain << true << "~/Stillreel";
    // Such a user running as themselves cannot make a folder in /opt.
    QTest::newRow("member of sudo") << 1000u << sudoer << false << "~/Stillreel";
    // Membership of wheel or admin does not lead to /opt either.
    QTest::newRow("member of wheel and admin")
        << 1000u << QStringList{"wheel", "admin"} << false << "~/Stillreel";
}

void SetupUiTest::defaultFolder() {
    QFETCH(uint, uid);
    QFETCH(QStringList, groups);
    QFETCH(bool, win64);
    QFETCH(QString, expected);
    SetupTestHome home;
    // Overrides the identity the wizard sees, so the test does not depend on who runs it.
    home.Identity = ProcessIdentity{uid_t(uid), groups};
    home.Win64 = win64;
    SetupWizard form(home.Environment());
    // Edit1 is filled when Panel2 is reached, which needs Welcome's Next, acceptance of the
    // licence and the licence page's Next.
    QTest::mouseClick(Child<QPushButton>(form, "Button1"), Qt::LeftButton);
    ClickBox(Child<QRadioButton>(form, "RadioButton1"));
    QTest::mouseClick(Child<QPushButton>(form, "Button13"), Qt::LeftButton);
    // QString::replace changes expected in place. That is harmless here because it is this row's
    // own copy.
    QCOMPARE(Child<QLineEdit>(form, "Edit1")->text(), expected.replace("~", home.Documents));
}

// A folder typed into Edit1 is thrown away when the user goes Back and returns. Panel2 refills the
// default each time it is entered.
void SetupUiTest::defaultFolderReplacesTypedFolder() {
    SetupTestHome home;
    SetupWizard form(home.Environment());
    QTest::mouseClick(Child<QPushButton>(form, "Button1"), Qt::LeftButton);
    ClickBox(Child<QRadioButton>(form, "RadioButton1"));
    QTest::mouseClick(Child<QPushButton>(form, "Button13"), Qt::LeftButton);
    // Selecting all first makes the typed text replace the default rather than add to it.
    Child<QLineEdit>(form, "Edit1")->selectAll();
    QTest::keyClicks(Child<QLineEdit>(form, "Edit1"), "/somewhere/typed");
    QTest::mouseClick(Child<QPushButton>(form, "Button6"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(form, "Button13"), Qt::LeftButton);
    QCOMPARE(Child<QLineEdit>(form, "Edit1")->text(), home.Documents + "/Stillreel");
}

// A chosen path that does not start with "/" is resolved under home.Root by inRoot. "/" and
// "/Stillreel" start with "/", so they are used unchanged. The product folder is added unless the
// chosen folder already ends in "Stillreel" with the same case, so "Apps/stillreel" gets one more
// level.
void SetupUiTest::browseAddsTheProductFolder_data() {
    QTest::addColumn<QString>("chosen"); // below the test's root, "/" for the root itself
    QTest::addColumn<QString>("expected");
    QTest::newRow("a folder of its own") << "Apps"
                                         << "Apps/Stillreel";
    QTest::newRow("already the product's folder") << "Apps/Stillreel"
                                                  << "Apps/Stillreel";
    QTest::newRow("a folder named like it in another case") << "Apps/stillreel"
                                                            << "Apps/stillreel/Stillreel";
    QTest::newRow("the root") << "/"
                              << "/Stillreel";
}

void SetupUiTest::browseAddsTheProductFolder() {
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    SetupTestHome home;
    auto inRoot = [&](const QString &path) {
        return path.startsWith('/') ? path : home.Root.filePath(path);
    };
    // The chosen folder must exist for the dialog to show it.
    QDir().mkpath(inRoot(chosen));
    SetupWizard form(home.Environment());
    form.show();
    QTest::mouseClick(Child<QPushButton>(form, "Button1"), Qt::LeftButton);
    ClickBox(Child<QRadioButton>(form, "RadioButton1"));
    QTest::mouseClick(Child<QPushButton>(form, "Button13"), Qt::LeftButton);

    QString title;
    bool cancelNext = false;
    // Clicking Browse blocks inside the dialog's modal loop. This timer keeps firing inside that
    // loop, every 10 ms, so it can answer the dialog. It is never stopped and simply returns while
    // no dialog is open.
    QTimer pick;
    pick.setInterval(10);
    connect(&pick, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        if (cancelNext) {
            dialog->reject();
            return;
        }
        // With nothing selected, the dialog answers with the folder it shows.
        dialog->setDirectory(inRoot(chosen));
        // QFileDialog's own accept is not public, so it is reached through the QDialog base.
        // Virtual dispatch still runs the file dialog's version.
        static_cast<QDialog *>(dialog)->accept();
    });
    pick.start();
    QTest::mouseClick(Child<QPushButton>(form, "Button5"), Qt::LeftButton);
    QCOMPARE(title, QString("Select Destination Location:"));
    QCOMPARE(Child<QLineEdit>(form, "Edit1")->text(), inRoot(expected));

    // A second Browse that is cancelled must leave the folder from the first one untouched.
    cancelNext = true;
    QTest::mouseClick(Child<QPushButton>(form, "Button5"), Qt::LeftButton);
    QCOMPARE(Child<QLineEdit>(form, "Edit1")->text(), inRoot(expected));
}

void SetupUiTest::summaryShowsChosenIcons_data() {
    QTest::addColumn<bool>("desktop");
    QTest::newRow("desktop icon") << true;
    QTest::newRow("no desktop icon") << false;
}

// Runs once with the desktop icon chosen and once without, and checks what the Ready page reports.
void SetupUiTest::summaryShowsChosenIcons() {
    QFETCH(bool, desktop);
    SetupTestHome home;
    SetupWizard form(home.Environment());
    form.show();
    // Fills the folder and the desktop-icon choice and stops on the Ready page, the page checked
    // next.
    DriveToReady(form, "/chosen/folder", desktop);
    QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel4"));
    // Label20 and Label30 must both show the chosen folder.
    QCOMPARE(Child<QLabel>(form, "Label20")->text(), QString("/chosen/folder"));
    QCOMPARE(Child<QLabel>(form, "Label30")->text(), QString("/chosen/folder"));
    // The desktop-icon line follows the choice. Label26 must stay hidden whichever choice is made.
    QCOMPARE(Child<QLabel>(form, "Label25")->isVisible(), desktop);
    QVERIFY(!Child<QLabel>(form, "Label26")->isVisible());
}

void SetupUiTest::cancelAsksBeforeLeaving() {
    SetupTestHome home;
    SetupWizard form(home.Environment());
    form.show();
    // "No" keeps the wizard on the page it was on.
    auto cancelAndStay = [&](QPushButton *cancel, WizardPage *page) {
        // A fresh watcher for each call, so Boxes holds only the box raised by this click.
        MessageBoxWatcher boxes;
        boxes.Answer(QMessageBox::No);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(boxes.Boxes[0].Title, QString("Tip"));
        QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Question);
        QCOMPARE(boxes.Boxes[0].Text, kExitQuestion);
        // The question offers exactly Yes and No.
        QCOMPARE(boxes.Boxes[0].Buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(MessageBoxWatcher::DrawsEveryCharacter(boxes.Boxes[0])); // full-width comma
        QCOMPARE(form.CurrentPage(), page);
        QVERIFY(!form.ProgramEnded());
    };
    // Cancel is tried on each page in turn, moving on with that page's Next between tries.
    cancelAndStay(Child<QPushButton>(form, "Button2"), Child<WizardPage>(form, "Panel1"));
    QTest::mouseClick(Child<QPushButton>(form, "Button1"), Qt::LeftButton);
    cancelAndStay(Child<QPushButton>(form, "Button16"), Child<WizardPage>(form, "Panel1_5"));
    ClickBox(Child<QRadioButton>(form, "RadioButton1"));
    QTest::mouseClick(Child<QPushButton>(form, "Button13"), Qt::LeftButton);
    cancelAndStay(Child<QPushButton>(form, "Button4"), Child<WizardPage>(form, "Panel2"));
    QTest::mouseClick(Child<QPushButton>(form, "Button3"), Qt::LeftButton);
    cancelAndStay(Child<QPushButton>(form, "Button8"), Child<WizardPage>(form, "Panel3"));
    QTest::mouseClick(Child<QPushButton>(form, "Button7"), Qt::LeftButton);
    cancelAndStay(Child<QPushButton>(form, "Button11"), Child<WizardPage>(form, "Panel4"));

    // Installing's Cancel asks too (the installation itself is stopped by it in InstallUiTest).
    cancelAndStay(Child<QPushButton>(form, "Button14"), Child<WizardPage>(form, "Panel4"));

    // Answering Yes ends the program once: ProgramEnded turns true, programEnded is emitted a
    // single time, and the window hides.
    MessageBoxWatcher boxes;
    boxes.Answer(QMessageBox::Yes);
    QSignalSpy ended(&form, &SetupWizard::programEnded);
    QTest::mouseClick(Child<QPushButton>(form, "Button11"), Qt::LeftButton);
    QVERIFY(form.ProgramEnded());
    QCOMPARE(ended.size(), 1);
    QVERIFY(!form.isVisible());
}

// Closing the window asks the same exit question as Cancel, except on the Completing page, where
// it closes without asking.
void SetupUiTest::closingAsksExceptOnCompletingPage() {
    SetupTestHome home;
    {
        SetupWizard form(home.Environment());
        form.show();
        MessageBoxWatcher boxes;
        boxes.Answer(QMessageBox::No);
        // Answering No makes close() report false, and the window stays up.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(boxes.Texts(), QStringList{kExitQuestion});
        boxes.Answer(QMessageBox::Yes);
        // Answering Yes lets the close go through and ends the program.
        QVERIFY(form.close());
        QVERIFY(form.ProgramEnded());
    }
    {
        // A separate home, so the installation writes into a folder under its own root.
        SetupTestHome installed;
        const QString folder = installed.Root.filePath("Stillreel");
        SetupWizard form(installed.Environment());
        form.show();
        MessageBoxWatcher boxes;
        DriveToReady(form, folder);
        // Install runs inside this click, since the Completing page is current as soon as the
        // click returns.
        QTest::mouseClick(Child<QPushButton>(form, "Button9"), Qt::LeftButton);
        QCOMPARE(form.CurrentPage(), Child<WizardPage>(form, "Panel6"));
        QVERIFY(form.close());
        // No box was raised at any point during the install or the close.
        QVERIFY(boxes.Boxes.isEmpty());
        QVERIFY(form.ProgramEnded());
    }
}

QTEST_MAIN(SetupUiTest)
#include "SetupUiTest.moc"
