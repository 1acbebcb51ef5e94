/*
 * Drives the installer's window. Seven fixed-layout pages are shown one at a time and lead from
 * the welcome page through the license, destination, tasks and summary to the installing and
 * finished pages, while the SetupInstaller member Steps does the actual work. BuildPages places
 * every control at absolute positions and wires each button either to a page change or to a
 * handler; ShowPage keeps one page raised and records it in Current. onInstallClicked runs
 * Steps.Install through Install(), whose Host callbacks move the progress bar and pump events so
 * that Cancel and closing still respond, and the returned Outcome picks the next page, a message
 * or one retry. Every way out goes through EndProgram, which the Ended flag lets run only once.
 */
#include "setup/SetupWizard.h"

#include "platform/InterfaceFont.h"
#include "platform/ProductInfo.h"
#include "platform/SpecialFolders.h"
#include "setup/LibraryCheck.h"
#include "setup/LicenseText.h"
#include "setup/SetupPictures.h"
#include "setup/WizardPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <utility>

namespace {

// ConfirmExit asks this for every Cancel and for closing the window before the finished page; Yes
// ends the program without finishing the installation.
const QString kExitQuestion =
    QStringLiteral("Exit Setup is not complete\uFF0CIf you exit now, the program will not be "
                   "installed.\nYou may run setup again another time to complete the "
                   "installed.\nExit Setup?");

// Waits while still handling events, using a nested loop that a one-shot timer quits, so the
// window repaints and Cancel stays clickable. FileWritten waits 18 ms per file, so 100 files add
// about 1.8 s.
void PumpDelay(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The size is in pixels rather than points, so the fixed layout's text keeps the same size in
// pixels whatever the screen's resolution.
QFont PixelFont(int pixels, bool bold = false) {
    QFont font;
    font.setFamilies(InterfaceFontFamilies());
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The message boxes are windows of their own and draw with the application's font.
void UseInterfaceFacesInMessageBoxes() {
    QFont font = QApplication::font();
    font.setFamilies(InterfaceFontFamilies());
    QApplication::setFont(font);
}

// Creates a plain-text label at a fixed position and sizes it to its caption; plain text keeps a
// caption from being read as markup.
QLabel *Text(QWidget *page, const QString &caption, int x, int y, const QFont &font) {
    auto *label = new QLabel(caption, page);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    label->adjustSize();
    // The page texts were laid out for a narrower face than the sans font found here; a
    // line that would run past the page is narrowed, never shrunk or wrapped.
    const int room = 488 - x;
    QFont narrow = font;
    for (int stretch = 98; label->width() > room && stretch >= 75; stretch -= 2) {
        narrow.setStretch(stretch);
        label->setFont(narrow);
        label->adjustSize();
    }
    return label;
}

// Every button is 75 x 21, and the default y of 328 puts it along the bottom of the 358-high
// window.
QPushButton *Button(QWidget *page, const QString &caption, int x, int y = 328) {
    auto *button = new QPushButton(caption, page);
    button->setGeometry(x, y, 75, 21);
    return button;
}

void PlainMessage(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

// The folder a user browses to is where the program's own folder goes, as with any
// installer: choosing /opt installs into /opt/Stillreel, never loose files in /opt.
QString WithProductFolder(const QString &chosen) {
    // A path that already ends in the product folder is returned unchanged, so browsing into that
    // folder does not nest a second one; adding "/" only when it is missing avoids a doubled
    // slash.
    if (QFileInfo(chosen).fileName() == kProductName)
        return chosen;
    return (chosen.endsWith(u'/') ? chosen : chosen + u'/') + kProductName;
}

QString DocumentsFolder() {
    return GetSpecialFolder(SpecialFolder::Documents);
}

} // namespace

// The flags give a titled window with a system menu, a minimise button and a close button but no
// maximise button, and they hint a fixed size on Windows.
SetupWizard::SetupWizard(SetupEnvironment environment, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      Env(std::move(environment)), Steps(Env) {
    setWindowTitle(QStringLiteral("Setup-Stillreel"));
    setWindowIcon(QIcon(WizardCornerPicture()));
    // Every absolute position in BuildPages, and the 488 px limit in Text, assume this size.
    setFixedSize(494, 358);
    setFont(PixelFont(11));
    // This happens before any message box can open, so every box uses the interface faces.
    UseInterfaceFacesInMessageBoxes();
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // NameParts sets a name on every widget pointer that BuildPages fills, so it must run
    // afterwards.
    BuildPages();
    NameParts();
    // Every page starts hidden, so the welcome page is the only one shown.
    for (WizardPage *page : {WelcomePage, LicensePage, DestinationPage, TasksPage, ReadyPage,
                             InstallingPage, FinishedPage})
        page->hide();
    ShowPage(WelcomePage);
    // IsWin64 is an optional callback and is tested before the call. The suffix is only read in
    // onLicenseAccepted, after a click, so setting it after the pages are built is early enough.
    FilesSuffix = Env.IsWin64 && Env.IsWin64() ? QStringLiteral(" (x86)") : QString();
}

void SetupWizard::BuildPages() {
    const QFont text = PixelFont(12);
    const QFont heading = PixelFont(12, true);
    const QFont large = PixelFont(16, true);
    using Style = WizardPage::Style;

    // Every inner page shares this heading: a bold title at (24, 10) and an indented subtitle at
    // (32, 30).
    auto innerHeading = [&](WizardPage *page, const QString &title, const QString &subtitle) {
        Text(page, title, 24, 10, heading);
        Text(page, subtitle, 32, 30, text);
    };

    // Welcome
    WelcomePage = new WizardPage(this, Style::SidePicture);
    Text(WelcomePage, QStringLiteral("Welcome to the Stillreel"), 176, 16, large);
    Text(WelcomePage, QStringLiteral("Setup Wizard"), 176, 40, large);
    Text(WelcomePage, QStringLiteral("This will install Stillreel 4.0 on your computer."), 176, 84,
         text);
    Text(WelcomePage, QStringLiteral("Click Next to continue,or Cancel to exit Setup."), 176, 112,
         text);
    WelcomeNext = Button(WelcomePage, QStringLiteral("Next >"), 320);
    WelcomeCancel = Button(WelcomePage, QStringLiteral("Cancel"), 408);

    // License Agreement
    LicensePage = new WizardPage(this, Style::Inner, 56);
    innerHeading(LicensePage, QStringLiteral("License Agreement"),
                 QStringLiteral("Please read the following important information before "
                                "continuing."));
    Text(LicensePage,
         QStringLiteral("Please read the following License Agreement. You must accept the "
                        "terms of this"),
         36, 66, text);
    Text(LicensePage, QStringLiteral("agreement before continuing with the installation."), 36, 82,
         text);
    LicenseView = new QPlainTextEdit(LicensePage);
    LicenseView->setGeometry(36, 104, 425, 153);
    LicenseView->setReadOnly(true);
    LicenseView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LicenseView->setPlainText(LicenseText());
    LicenseView->setFont(PixelFont(11));
    AcceptLicense = new QRadioButton(QStringLiteral("I accept the agreement"), LicensePage);
    AcceptLicense->setGeometry(36, 264, 300, 18);
    DeclineLicense = new QRadioButton(QStringLiteral("I do not accept the agreement"), LicensePage);
    DeclineLicense->setGeometry(36, 286, 300, 18);
    LicenseBack = Button(LicensePage, QStringLiteral("< Back"), 230);
    LicenseNext = Button(LicensePage, QStringLiteral("Next >"), 320);
    LicenseCancel = Button(LicensePage, QStringLiteral("Cancel"), 408);

    // Select Destination Location
    DestinationPage = new WizardPage(this, Style::Inner);
    innerHeading(DestinationPage, QStringLiteral("Select Destination Location"),
                 QStringLiteral("Where should Stillreel be install?"));
    auto *folder = new QLabel(DestinationPage);
    folder->setPixmap(FolderPicture());
    folder->setGeometry(40, 76, 24, 24);
    Text(DestinationPage, QStringLiteral("Setup will install Stillreel into the following folder."),
         72, 81, text);
    Text(DestinationPage,
         QStringLiteral("To continue,click Next,If you would like to select a different "
                        "folder,click Browse."),
         40, 116, text);
    DestinationEdit = new QLineEdit(DestinationPage);
    DestinationEdit->setGeometry(40, 142, 330, 21);
    BrowseButton = Button(DestinationPage, QStringLiteral("Browse..."), 382, 142);
    // The figure is taken once, when the page is built, from Steps.RequiredMegabytes, which rounds
    // up to whole megabytes.
    Text(DestinationPage,
         QStringLiteral("The program requires at least %1 MB of disk space.")
             .arg(Steps.RequiredMegabytes()),
         40, 286, text);
    DestinationBack = Button(DestinationPage, QStringLiteral("< Back"), 240);
    DestinationNext = Button(DestinationPage, QStringLiteral("Next >"), 320);
    DestinationCancel = Button(DestinationPage, QStringLiteral("Cancel"), 408);

    // Select Additional Tasks
    TasksPage = new WizardPage(this, Style::Inner);
    innerHeading(TasksPage, QStringLiteral("Select Additional Tasks"),
                 QStringLiteral("which additional tasks should be performed?"));
    Text(TasksPage,
         QStringLiteral("Select the additional tasks you would like setup to perform while "
                        "installing Stillreel,"),
         40, 78, text);
    Text(TasksPage, QStringLiteral("then click Next."), 40, 94, text);
    Text(TasksPage, QStringLiteral("Additional icons:"), 40, 126, text);
    DesktopIconBox = new QCheckBox(QStringLiteral("Create a desktop icon"), TasksPage);
    DesktopIconBox->setGeometry(56, 148, 300, 18);
    QuickLaunchBox = new QCheckBox(QStringLiteral("Create a Quick Launch icon"), TasksPage);
    QuickLaunchBox->setGeometry(56, 172, 300, 18);
    TasksBack = Button(TasksPage, QStringLiteral("< Back"), 240);
    TasksNext = Button(TasksPage, QStringLiteral("Next >"), 320);
    TasksCancel = Button(TasksPage, QStringLiteral("Cancel"), 408);

    // Ready to install
    ReadyPage = new WizardPage(this, Style::Inner);
    innerHeading(ReadyPage, QStringLiteral("Ready to install"),
                 QStringLiteral("Setup now ready to begin installing Stillreel on your "
                                "computer."));
    Text(ReadyPage,
         QStringLiteral("Click install to continue with the installation,or click Back if you "
                        "want to review or"),
         40, 76, text);
    Text(ReadyPage, QStringLiteral("change any settings."), 40, 92, text);
    // The box's grey WindowText draws the plain frame line in grey. The labels inside get a black
    // palette so that their text is not grey as well.
    auto *summary = new QFrame(ReadyPage);
    summary->setGeometry(45, 120, 412, 177);
    summary->setFrameStyle(QFrame::Box | QFrame::Plain);
    summary->setAutoFillBackground(true);
    QPalette white = summary->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(0xa0, 0xa0, 0xa0));
    summary->setPalette(white);
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    auto summaryText = [&](const QString &caption, int x, int y) {
        QLabel *label = Text(summary, caption, x, y, text);
        label->setPalette(black);
        return label;
    };
    summaryText(QStringLiteral("Destination location:"), 8, 8);
    // The label starts empty and SetDestination fills it. The fixed width keeps a long path inside
    // the 412-wide frame, because Text measured an empty caption and narrowed nothing.
    SummaryFolder = summaryText(QString(), 24, 26);
    SummaryFolder->setFixedWidth(380);
    summaryText(QStringLiteral("Start Menu folder:"), 8, 52);
    summaryText(QStringLiteral("Stillreel"), 24, 70);
    summaryText(QStringLiteral("Additional tasks:"), 8, 96);
    summaryText(QStringLiteral("Additional icons:"), 24, 114);
    SummaryDesktopIcon = summaryText(QStringLiteral("Create a desktop icon"), 40, 132);
    SummaryQuickLaunch = summaryText(QStringLiteral("Create a Quick Launch icon"), 40, 150);
    ReadyBack = Button(ReadyPage, QStringLiteral("< Back"), 240);
    InstallButton = Button(ReadyPage, QStringLiteral("Install"), 320);
    ReadyCancel = Button(ReadyPage, QStringLiteral("Cancel"), 408);

    // Installing
    InstallingPage = new WizardPage(this, Style::Inner);
    innerHeading(InstallingPage, QStringLiteral("Installing"),
                 QStringLiteral("Please wait while Setup installs Stillreel on your Computer."));
    Text(InstallingPage, QStringLiteral("Extracting files..."), 40, 84, text);
    // The label shows the destination before the first file is written, then each written path in
    // turn.
    CurrentFile = Text(InstallingPage, QString(), 40, 108, text);
    CurrentFile->setFixedWidth(410);
    Progress = new QProgressBar(InstallingPage);
    Progress->setGeometry(40, 132, 410, 17);
    Progress->setTextVisible(false);
    InstallingCancel = Button(InstallingPage, QStringLiteral("Cancel"), 408);

    // Completing the Setup Wizard
    FinishedPage = new WizardPage(this, Style::SidePicture);
    Text(FinishedPage, QStringLiteral("Completing the Setup Wizard."), 176, 16, large);
    Text(FinishedPage, QStringLiteral("Setup has finished installing Stillreel on your "), 176, 68,
         text);
    Text(FinishedPage, QStringLiteral("computer. The application may be launched by click the"),
         176, 84, text);
    Text(FinishedPage, QStringLiteral("installed icon."), 176, 100, text);
    Text(FinishedPage, QStringLiteral("Click Finish to exit Setup"), 176, 128, text);
    LaunchBox = new QCheckBox(QStringLiteral("Launch Stillreel"), FinishedPage);
    LaunchBox->setGeometry(176, 168, 250, 18);
    LaunchBox->setFont(text);
    // Unlike the Text labels this one wraps. It stays hidden unless an installation succeeds only
    // after the switch to the fallback folder.
    FallbackNote = new QLabel(FinishedPage);
    FallbackNote->setFont(text);
    FallbackNote->setTextFormat(Qt::PlainText);
    FallbackNote->setWordWrap(true);
    FallbackNote->setGeometry(176, 200, 300, 100);
    FallbackNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FallbackNote->hide();
    FinishButton = Button(FinishedPage, QStringLiteral("Finish"), 328);

    for (QCheckBox *box : {DesktopIconBox, LaunchBox})
        box->setChecked(true);
    // The desktops here have no Quick Launch bar, and a favourite pinned to a panel could
    // not be taken off again by the uninstaller; the choice is not offered rather than
    // offered and ignored.
    QuickLaunchBox->setChecked(false);
    QuickLaunchBox->hide();
    for (QCheckBox *box : {DesktopIconBox, QuickLaunchBox})
        box->setFont(text);
    for (QRadioButton *radio : {AcceptLicense, DeclineLicense})
        radio->setFont(text);
    // Declining is preselected and Next starts disabled, so the destination page can be reached
    // only after the user picks acceptance.
    DeclineLicense->setChecked(true);
    LicenseNext->setEnabled(false);

    connect(WelcomeNext, &QPushButton::clicked, this, [this] { ShowPage(LicensePage); });
    connect(WelcomeCancel, &QPushButton::clicked, this, &SetupWizard::onCancelClicked);
    connect(AcceptLicense, &QRadioButton::clicked, this, [this] {
        if (AcceptLicense->isChecked())
            LicenseNext->setEnabled(true);
    });
    connect(DeclineLicense, &QRadioButton::clicked, this, [this] {
        if (DeclineLicense->isChecked())
            LicenseNext->setEnabled(false);
    });
    connect(LicenseNext, &QPushButton::clicked, this, &SetupWizard::onLicenseAccepted);
    connect(LicenseBack, &QPushButton::clicked, this, [this] { ShowPage(WelcomePage); });
    connect(LicenseCancel, &QPushButton::clicked, this, &SetupWizard::onCancelClicked);
    connect(BrowseButton, &QPushButton::clicked, this, &SetupWizard::onBrowseClicked);
    // Next does not read the box here; the destination is taken in onTasksChosen.
    connect(DestinationNext, &QPushButton::clicked, this, [this] { ShowPage(TasksPage); });
    connect(DestinationBack, &QPushButton::clicked, this, [this] { ShowPage(LicensePage); });
    connect(DestinationCancel, &QPushButton::clicked, this, &SetupWizard::onCancelClicked);
    connect(TasksNext, &QPushButton::clicked, this, &SetupWizard::onTasksChosen);
    connect(TasksBack, &QPushButton::clicked, this, [this] { ShowPage(DestinationPage); });
    connect(TasksCancel, &QPushButton::clicked, this, &SetupWizard::onCancelClicked);
    connect(InstallButton, &QPushButton::clicked, this, &SetupWizard::onInstallClicked);
    connect(ReadyBack, &QPushButton::clicked, this, [this] { ShowPage(TasksPage); });
    connect(ReadyCancel, &QPushButton::clicked, this, &SetupWizard::onCancelClicked);
    // Cancel while files are written asks like every other Cancel; "Yes" stops the
    // installation between two files.
    connect(InstallingCancel, &QPushButton::clicked, this, &SetupWizard::onCancelClicked);
    connect(FinishButton, &QPushButton::clicked, this, &SetupWizard::onFinishClicked);
}

void SetupWizard::NameParts() {
    // The pages and controls keep the names they have always had, by which they are found.
    const std::pair<QWidget *, const char *> parts[] = {
        {WelcomePage, "Panel1"},         {LicensePage, "Panel1_5"},
        {DestinationPage, "Panel2"},     {TasksPage, "Panel3"},
        {ReadyPage, "Panel4"},           {InstallingPage, "Panel5"},
        {FinishedPage, "Panel6"},        {WelcomeNext, "Button1"},
        {WelcomeCancel, "Button2"},      {LicenseView, "LicenseMemo"},
        {AcceptLicense, "RadioButton1"}, {DeclineLicense, "RadioButton2"},
        {LicenseBack, "Button17"},       {LicenseNext, "Button13"},
        {LicenseCancel, "Button16"},     {DestinationEdit, "Edit1"},
        {BrowseButton, "Button5"},       {DestinationBack, "Button6"},
        {DestinationNext, "Button3"},    {DestinationCancel, "Button4"},
        {DesktopIconBox, "CheckBox1"},   {QuickLaunchBox, "CheckBox2"},
        {TasksBack, "Button10"},         {TasksNext, "Button7"},
        {TasksCancel, "Button8"},        {SummaryFolder, "Label20"},
        {SummaryDesktopIcon, "Label25"}, {SummaryQuickLaunch, "Label26"},
        {ReadyBack, "Button12"},         {InstallButton, "Button9"},
        {ReadyCancel, "Button11"},       {CurrentFile, "Label30"},
        {Progress, "ProgressBar1"},      {InstallingCancel, "Button14"},
        {LaunchBox, "CheckBox3"},        {FallbackNote, "FallbackNote"},
        {FinishButton, "Button15"},
    };
    for (const auto &[part, name] : parts)
        part->setObjectName(name);
}

// Only a different page is hidden, so showing the current page again just re-raises it. move(0, 0)
// pins every page to the window's top-left corner.
void SetupWizard::ShowPage(WizardPage *page) {
    if (Current && Current != page)
        Current->hide();
    page->move(0, 0);
    page->show();
    page->raise();
    Current = page;
}

// Any answer other than Yes keeps Setup running.
bool SetupWizard::ConfirmExit() {
    return QMessageBox::question(this, QStringLiteral("Tip"), kExitQuestion,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void SetupWizard::onCancelClicked() {
    if (ConfirmExit())
        EndProgram();
}

// Closing is allowed without a question once the program has ended or on the finished page.
// Ignoring the event keeps the window open.
void SetupWizard::closeEvent(QCloseEvent *event) {
    if (Ended || Current == FinishedPage || ConfirmExit()) {
        event->accept();
        EndProgram();
    } else {
        event->ignore();
    }
}

// Cancel, closing the window and Finish can all arrive here, and Ended lets programEnded be
// emitted only once. During an installation Ended is also what KeepGoing reports as the user
// leaving.
void SetupWizard::EndProgram() {
    if (Ended)
        return;
    Ended = true;
    hide();
    emit programEnded();
}

void SetupWizard::onLicenseAccepted() {
    // An administrator gets the program files folder plus FilesSuffix; anyone else gets the
    // Documents folder. This runs every time Next is pressed on the license page, so going back
    // and forward again replaces a path the user typed.
    DestinationEdit->setText(IsAdministrator() ? GetProgramFilesFolder() + FilesSuffix +
                                                     QStringLiteral("/Stillreel")
                                               : DocumentsFolder() + QStringLiteral("/Stillreel"));
    ShowPage(DestinationPage);
}

void SetupWizard::onBrowseClicked() {
    QFileDialog dialog(this, QStringLiteral("Select Destination Location:"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Start where the box points, or as near to it as exists.
    QDir start(DestinationEdit->text().isEmpty() ? QStringLiteral("/") : DestinationEdit->text());
    while (!start.exists() && start.cdUp()) {
    }
    dialog.setDirectory(start.exists() ? start.absolutePath() : QStringLiteral("/"));
    // Cancelling the dialog, or selecting nothing, leaves the box unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    if (!chosen.isEmpty())
        DestinationEdit->setText(WithProductFolder(QDir::cleanPath(chosen)));
}

// The destination is only fixed here, so a change made in the box after Back from the summary
// counts only once Next on the tasks page is pressed again. The Quick Launch box is hidden and
// unchecked, so its summary line stays hidden.
void SetupWizard::onTasksChosen() {
    ShowPage(ReadyPage);
    SetDestination(DestinationEdit->text());
    SummaryDesktopIcon->setVisible(DesktopIconBox->isChecked());
    SummaryQuickLaunch->setVisible(QuickLaunchBox->isChecked());
}

// DestinationFolder is what Install uses. The summary label shows the folder, and so does the
// installing page's file line until the first file is written.
void SetupWizard::SetDestination(const QString &folder) {
    DestinationFolder = folder;
    SummaryFolder->setText(folder);
    CurrentFile->setText(folder);
}

bool SetupWizard::IsAdministrator() const {
    // Without an Identity callback the user is treated as no administrator.
    return Env.Identity && ::IsAdministrator(Env.Identity());
}

// Without a LibraryFolders callback nothing is checked and the programs count as able to start.
// Otherwise the libraries the install list needs are looked up in those folders, and any that are
// missing are named in one message.
bool SetupWizard::ProgramsCanStart() {
    if (!Env.LibraryFolders)
        return true;
    const MissingLibraries missing =
        FindMissingLibraries(Env.Resources, Env.InstallList, Env.LibraryFolders());
    if (missing.IsEmpty())
        return true;
    PlainMessage(this, MissingLibrariesMessage(missing));
    return false;
}

void SetupWizard::onInstallClicked() {
    // A program that cannot start is not installed at all; the user installs what it needs
    // and comes back to this page.
    if (!ProgramsCanStart())
        return;
    // Administrator status is read once, before the loop. The fallback is a nested folder under
    // Documents, separate from the default folder offered to a user who is no administrator.
    const bool admin = IsAdministrator();
    const QString fallback = DocumentsFolder() + QStringLiteral("/Tessaline/Stillreel");
    // retried allows one extra pass: an administrator whose files could not be written is switched
    // to the fallback folder and the loop runs Install again. A second failure reaches the message
    // below.
    bool retried = false;
    FallbackNote->hide();
    for (;;) {
        switch (Install()) {
        case SetupInstaller::Outcome::Completed:
            if (retried) {
                FallbackNote->setText(QStringLiteral("Stillreel was installed in %1 because "
                                                     "the folder you chose could not be "
                                                     "written.")
                                          .arg(Steps.InstallDir()));
                FallbackNote->show();
            }
            ShowPage(FinishedPage);
            return;
        // The user ended Setup through Cancel or the close button, so EndProgram has already
        // hidden the window and nothing more is shown.
        case SetupInstaller::Outcome::Abandoned:
            return;
        case SetupInstaller::Outcome::Stopped:
            ShowSystemError(Steps.Error());
            // The modal box runs its own event loop; when the program has ended meanwhile, no page
            // is shown.
            if (Ended)
                return;
            // The folder proved unusable; the user picks another one or leaves.
            ShowPage(DestinationPage);
            return;
        case SetupInstaller::Outcome::FolderFailed:
            PlainMessage(this, QStringLiteral("Create folder failed ! \nPlease check your system "
                                              "privileges,if you don't convinced that,you can "
                                              "setup to recommended directory."));
            if (Ended)
                return;
            ShowPage(DestinationPage);
            // An administrator keeps the typed path; anyone else is offered the Documents folder.
            if (!admin)
                DestinationEdit->setText(DocumentsFolder() + QStringLiteral("/Stillreel"));
            return;
        case SetupInstaller::Outcome::ExtractionFailed:
            if (admin && !retried) {
                retried = true;
                DestinationEdit->setText(fallback);
                SetDestination(fallback);
                continue;
            }
            PlainMessage(
                this, QStringLiteral("An installation error has occurred. This may be caused by\n"
                                     "corrupted/damaged setup file, or insufficient privileges.\n"
                                     "Software will auto choosing another installation directory\n"
                                     "to continue.\n"
                                     "\n"
                                     "If you still would like to install to original folder,\n"
                                     "please ensure you run the installer with administrator\n"
                                     "privileges (right click and select Run as administrator)."));
            if (Ended)
                return;
            // ShowPage hides only Current, so both pages are hidden here explicitly, leaving
            // neither visible whichever one was current.
            InstallingPage->hide();
            ReadyPage->hide();
            ShowPage(DestinationPage);
            // The box shows the fallback folder only as a suggestion; it takes effect once the
            // user passes Next on the tasks page again.
            DestinationEdit->setText(fallback);
            return;
        }
    }
}

SetupInstaller::Outcome SetupWizard::Install() {
    SetupInstaller::Host host;
    host.FolderReady = [this] {
        // The installing page appears only once the folder is ready, so when the folder fails the
        // summary page stays in view. std::max keeps the range valid with no files: 40 files give
        // 1..40, none gives 1..1.
        ShowPage(InstallingPage);
        Progress->setRange(1, std::max(1, Steps.FileCount()));
        Progress->setValue(1);
    };
    host.KeepGoing = [this] {
        // Handling pending events here lets a Cancel click run; answering Yes calls EndProgram,
        // and the installation then sees false.
        QCoreApplication::processEvents();
        return !Ended;
    };
    host.FileWritten = [this](int n, const QString &path) {
        CurrentFile->setText(path);
        // n counts from 1, matching the bar's minimum, so the last file fills the bar.
        Progress->setValue(n);
        PumpDelay(18);
    };
    host.Notice = [this](const QString &text) { PlainMessage(this, text); };
    host.Beep = [] { QApplication::beep(); };
    // The desktop icon choice is read when installation starts, not when Next was pressed on the
    // tasks page.
    return Steps.Install(DestinationFolder, DesktopIconBox->isChecked(), host);
}

void SetupWizard::ShowSystemError(const QString &text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, this);
    box.exec();
}

void SetupWizard::onFinishClicked() {
    // The window is hidden and the hide is processed before the page opens or the program starts.
    // Both callbacks are optional. The program path is InstallDir, which already ends in "/",
    // followed by the product name.
    hide();
    QCoreApplication::processEvents();
    if (Env.OpenUrl)
        Env.OpenUrl(QUrl(kWelcomePageUrl));
    if (LaunchBox->isChecked() && Env.StartProgram)
        Env.StartProgram(Steps.InstallDir() + kProductName);
    EndProgram();
}
