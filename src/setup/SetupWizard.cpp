#include "setup/SetupWizard.h"

#include "platform/InterfaceFont.h"
#include "platform/ProductInfo.h"
#include "platform/SpecialFolders.h"
#include "setup/LicenseText.h"
#include "setup/SetupPictures.h"
#include "setup/WizardPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

const QString kExitQuestion =
    QStringLiteral("Exit Setup is not complete\uFF0CIf you exit now, the program will not be "
                   "installed.\nYou may run setup again another time to complete the "
                   "installed.\nExit Setup?");

void PumpDelay(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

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

QString DocumentsFolder() {
    return GetSpecialFolder(SpecialFolder::Documents);
}

} // namespace

SetupWizard::SetupWizard(SetupEnvironment environment, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      Env(std::move(environment)), Steps(Env) {
    setWindowTitle(QStringLiteral("Setup-Stillreel"));
    setWindowIcon(QIcon(WizardCornerPicture()));
    setFixedSize(494, 358);
    setFont(PixelFont(11));
    UseInterfaceFacesInMessageBoxes();
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    BuildPages();
    FormCreate();
}

void SetupWizard::BuildPages() {
    const QFont text = PixelFont(12);
    const QFont heading = PixelFont(12, true);
    const QFont large = PixelFont(16, true);
    using Style = WizardPage::Style;

    auto innerHeading = [&](WizardPage *page, const QString &title, const QString &subtitle) {
        Text(page, title, 24, 10, heading);
        Text(page, subtitle, 32, 30, text);
    };

    // Welcome
    Panel1 = new WizardPage(this, Style::SidePicture);
    Text(Panel1, QStringLiteral("Welcome to the Stillreel"), 176, 16, large);
    Text(Panel1, QStringLiteral("Setup Wizard"), 176, 40, large);
    Text(Panel1, QStringLiteral("This will install Stillreel 4.0 on your computer."), 176, 84,
         text);
    Text(Panel1, QStringLiteral("Click Next to continue,or Cancel to exit Setup."), 176, 112, text);
    Button1 = Button(Panel1, QStringLiteral("Next >"), 320);
    Button2 = Button(Panel1, QStringLiteral("Cancel"), 408);

    // License Agreement
    Panel1_5 = new WizardPage(this, Style::Inner, 56);
    innerHeading(Panel1_5, QStringLiteral("License Agreement"),
                 QStringLiteral("Please read the following important information before "
                                "continuing."));
    Text(Panel1_5,
         QStringLiteral("Please read the following License Agreement. You must accept the "
                        "terms of this"),
         36, 66, text);
    Text(Panel1_5, QStringLiteral("agreement before continuing with the installation."), 36, 82,
         text);
    LicenseMemo = new QPlainTextEdit(Panel1_5);
    LicenseMemo->setGeometry(36, 104, 425, 153);
    LicenseMemo->setReadOnly(true);
    LicenseMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LicenseMemo->setPlainText(LicenseText());
    LicenseMemo->setFont(PixelFont(11));
    RadioButton1 = new QRadioButton(QStringLiteral("I accept the agreement"), Panel1_5);
    RadioButton1->setGeometry(36, 264, 300, 18);
    RadioButton2 = new QRadioButton(QStringLiteral("I do not accept the agreement"), Panel1_5);
    RadioButton2->setGeometry(36, 286, 300, 18);
    Button17 = Button(Panel1_5, QStringLiteral("< Back"), 230);
    Button13 = Button(Panel1_5, QStringLiteral("Next >"), 320);
    Button16 = Button(Panel1_5, QStringLiteral("Cancel"), 408);

    // Select Destination Location
    Panel2 = new WizardPage(this, Style::Inner);
    innerHeading(Panel2, QStringLiteral("Select Destination Location"),
                 QStringLiteral("Where should Stillreel be install?"));
    auto *folder = new QLabel(Panel2);
    folder->setPixmap(FolderPicture());
    folder->setGeometry(40, 76, 24, 24);
    Text(Panel2, QStringLiteral("Setup will install Stillreel into the following folder."), 72, 81,
         text);
    Text(Panel2,
         QStringLiteral("To continue,click Next,If you would like to select a different "
                        "folder,click Browse."),
         40, 116, text);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setGeometry(40, 142, 330, 21);
    Button5 = Button(Panel2, QStringLiteral("Browse..."), 382, 142);
    Text(Panel2, QStringLiteral("The program requires at least 12 MB of disk space."), 40, 286,
         text);
    Button6 = Button(Panel2, QStringLiteral("< Back"), 240);
    Button3 = Button(Panel2, QStringLiteral("Next >"), 320);
    Button4 = Button(Panel2, QStringLiteral("Cancel"), 408);

    // Select Additional Tasks
    Panel3 = new WizardPage(this, Style::Inner);
    innerHeading(Panel3, QStringLiteral("Select Additional Tasks"),
                 QStringLiteral("which additional tasks should be performed?"));
    Text(Panel3,
         QStringLiteral("Select the additional tasks you would like setup to perform while "
                        "installing Stillreel,"),
         40, 78, text);
    Text(Panel3, QStringLiteral("then click Next."), 40, 94, text);
    Text(Panel3, QStringLiteral("Additional icons:"), 40, 126, text);
    CheckBox1 = new QCheckBox(QStringLiteral("Create a desktop icon"), Panel3);
    CheckBox1->setGeometry(56, 148, 300, 18);
    CheckBox2 = new QCheckBox(QStringLiteral("Create a Quick Launch icon"), Panel3);
    CheckBox2->setGeometry(56, 172, 300, 18);
    Button10 = Button(Panel3, QStringLiteral("< Back"), 240);
    Button7 = Button(Panel3, QStringLiteral("Next >"), 320);
    Button8 = Button(Panel3, QStringLiteral("Cancel"), 408);

    // Ready to install
    Panel4 = new WizardPage(this, Style::Inner);
    innerHeading(Panel4, QStringLiteral("Ready to install"),
                 QStringLiteral("Setup now ready to begin installing Stillreel on your "
                                "computer."));
    Text(Panel4,
         QStringLiteral("Click install to continue with the installation,or click Back if you "
                        "want to review or"),
         40, 76, text);
    Text(Panel4, QStringLiteral("change any settings."), 40, 92, text);
    auto *summary = new QFrame(Panel4);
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
    Label20 = summaryText(QString(), 24, 26);
    Label20->setFixedWidth(380);
    summaryText(QStringLiteral("Start Menu folder:"), 8, 52);
    summaryText(QStringLiteral("Stillreel"), 24, 70);
    summaryText(QStringLiteral("Additional tasks:"), 8, 96);
    summaryText(QStringLiteral("Additional icons:"), 24, 114);
    Label25 = summaryText(QStringLiteral("Create a desktop icon"), 40, 132);
    Label26 = summaryText(QStringLiteral("Create a Quick Launch icon"), 40, 150);
    Button12 = Button(Panel4, QStringLiteral("< Back"), 240);
    Button9 = Button(Panel4, QStringLiteral("Install"), 320);
    Button11 = Button(Panel4, QStringLiteral("Cancel"), 408);

    // Installing
    Panel5 = new WizardPage(this, Style::Inner);
    innerHeading(Panel5, QStringLiteral("Installing"),
                 QStringLiteral("Please wait while Setup installs Stillreel on your Computer."));
    Text(Panel5, QStringLiteral("Extracting files..."), 40, 84, text);
    Label30 = Text(Panel5, QString(), 40, 108, text);
    Label30->setFixedWidth(410);
    ProgressBar1 = new QProgressBar(Panel5);
    ProgressBar1->setGeometry(40, 132, 410, 17);
    ProgressBar1->setTextVisible(false);
    Button14 = Button(Panel5, QStringLiteral("Cancel"), 408);

    // Completing the Setup Wizard
    Panel6 = new WizardPage(this, Style::SidePicture);
    Text(Panel6, QStringLiteral("Completing the Setup Wizard."), 176, 16, large);
    Text(Panel6, QStringLiteral("Setup has finished installing Stillreel on your "), 176, 68, text);
    Text(Panel6, QStringLiteral("computer. The application may be launched by click the"), 176, 84,
         text);
    Text(Panel6, QStringLiteral("installed icon."), 176, 100, text);
    Text(Panel6, QStringLiteral("Click Finish to exit Setup"), 176, 128, text);
    CheckBox3 = new QCheckBox(QStringLiteral("Launch Stillreel"), Panel6);
    CheckBox3->setGeometry(176, 168, 250, 18);
    CheckBox3->setFont(text);
    FallbackNote = new QLabel(Panel6);
    FallbackNote->setFont(text);
    FallbackNote->setTextFormat(Qt::PlainText);
    FallbackNote->setWordWrap(true);
    FallbackNote->setGeometry(176, 200, 300, 100);
    FallbackNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FallbackNote->hide();
    Button15 = Button(Panel6, QStringLiteral("Finish"), 328);

    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3})
        box->setChecked(true);
    for (QCheckBox *box : {CheckBox1, CheckBox2})
        box->setFont(text);
    for (QRadioButton *radio : {RadioButton1, RadioButton2})
        radio->setFont(text);
    RadioButton2->setChecked(true);
    Button13->setEnabled(false);

    connect(Button1, &QPushButton::clicked, this, [this] { ShowPage(Panel1_5); });
    connect(Button2, &QPushButton::clicked, this, &SetupWizard::Button2Click);
    connect(RadioButton1, &QRadioButton::clicked, this, [this] {
        if (RadioButton1->isChecked())
            Button13->setEnabled(true);
    });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] {
        if (RadioButton2->isChecked())
            Button13->setEnabled(false);
    });
    connect(Button13, &QPushButton::clicked, this, &SetupWizard::Button13Click);
    connect(Button17, &QPushButton::clicked, this, [this] { ShowPage(Panel1); });
    connect(Button16, &QPushButton::clicked, this, &SetupWizard::Button2Click);
    connect(Button5, &QPushButton::clicked, this, &SetupWizard::Button5Click);
    connect(Button3, &QPushButton::clicked, this, [this] { ShowPage(Panel3); });
    connect(Button6, &QPushButton::clicked, this, [this] { ShowPage(Panel1_5); });
    connect(Button4, &QPushButton::clicked, this, &SetupWizard::Button2Click);
    connect(Button7, &QPushButton::clicked, this, &SetupWizard::Button7Click);
    connect(Button10, &QPushButton::clicked, this, [this] { ShowPage(Panel2); });
    connect(Button8, &QPushButton::clicked, this, &SetupWizard::Button2Click);
    connect(Button9, &QPushButton::clicked, this, &SetupWizard::Button9Click);
    connect(Button12, &QPushButton::clicked, this, [this] { ShowPage(Panel3); });
    connect(Button11, &QPushButton::clicked, this, &SetupWizard::Button2Click);
    // Cancel while files are written asks like every other Cancel; "Yes" stops the
    // installation between two files.
    connect(Button14, &QPushButton::clicked, this, &SetupWizard::Button2Click);
    connect(Button15, &QPushButton::clicked, this, &SetupWizard::Button15Click);
}

void SetupWizard::FormCreate() {
    for (WizardPage *page : {Panel1, Panel1_5, Panel2, Panel3, Panel4, Panel5, Panel6})
        page->hide();
    ShowPage(Panel1);
    ProgramFilesSuffix = Env.IsWin64 && Env.IsWin64() ? QStringLiteral(" (x86)") : QString();
}

void SetupWizard::ShowPage(WizardPage *page) {
    if (Current && Current != page)
        Current->hide();
    page->move(0, 0);
    page->show();
    page->raise();
    Current = page;
}

bool SetupWizard::ConfirmExit() {
    return QMessageBox::question(this, QStringLiteral("Tip"), kExitQuestion,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void SetupWizard::Button2Click() {
    if (ConfirmExit())
        EndProgram();
}

void SetupWizard::closeEvent(QCloseEvent *event) {
    if (Ended || Current == Panel6 || ConfirmExit()) {
        event->accept();
        EndProgram();
    } else {
        event->ignore();
    }
}

void SetupWizard::EndProgram() {
    if (Ended)
        return;
    Ended = true;
    hide();
    emit programEnded();
}

void SetupWizard::Button13Click() {
    Edit1->setText(IsAdministrator()
                       ? GetProgramFilesFolder() + ProgramFilesSuffix + QStringLiteral("/Stillreel")
                       : DocumentsFolder() + QStringLiteral("/Stillreel"));
    ShowPage(Panel2);
}

void SetupWizard::Button5Click() {
    QFileDialog dialog(this, QStringLiteral("Select Destination Location:"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Start where the box points, or as near to it as exists.
    QDir start(Edit1->text().isEmpty() ? QStringLiteral("/") : Edit1->text());
    while (!start.exists() && start.cdUp()) {
    }
    dialog.setDirectory(start.exists() ? start.absolutePath() : QStringLiteral("/"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    if (!chosen.isEmpty())
        Edit1->setText(QDir::cleanPath(chosen));
}

void SetupWizard::Button7Click() {
    ShowPage(Panel4);
    SetDestination(Edit1->text());
    Label25->setVisible(CheckBox1->isChecked());
    Label26->setVisible(CheckBox2->isChecked());
}

void SetupWizard::SetDestination(const QString &folder) {
    DestinationFolder = folder;
    Label20->setText(folder);
    Label30->setText(folder);
}

bool SetupWizard::IsAdministrator() const {
    return Env.Identity && ::IsAdministrator(Env.Identity());
}

void SetupWizard::Button9Click() {
    const bool admin = IsAdministrator();
    const QString fallback = DocumentsFolder() + QStringLiteral("/Tessaline/Stillreel");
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
            ShowPage(Panel6);
            return;
        case SetupInstaller::Outcome::Abandoned:
            return;
        case SetupInstaller::Outcome::Stopped:
            ShowSystemError(Steps.Error());
            if (Ended)
                return;
            // The folder proved unusable; the user picks another one or leaves.
            ShowPage(Panel2);
            return;
        case SetupInstaller::Outcome::FolderFailed:
            PlainMessage(this, QStringLiteral("Create folder failed ! \nPlease check your system "
                                              "privileges,if you don't convinced that,you can "
                                              "setup to recommended directory."));
            if (Ended)
                return;
            ShowPage(Panel2);
            if (!admin)
                Edit1->setText(DocumentsFolder() + QStringLiteral("/Stillreel"));
            return;
        case SetupInstaller::Outcome::ExtractionFailed:
            if (admin && !retried) {
                retried = true;
                Edit1->setText(fallback);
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
            Panel5->hide();
            Panel4->hide();
            ShowPage(Panel2);
            Edit1->setText(fallback);
            return;
        }
    }
}

SetupInstaller::Outcome SetupWizard::Install() {
    SetupInstaller::Host host;
    host.FolderReady = [this] {
        ShowPage(Panel5);
        ProgressBar1->setRange(1, std::max(1, Steps.FileCount()));
        ProgressBar1->setValue(1);
    };
    host.KeepGoing = [this] {
        QCoreApplication::processEvents();
        return !Ended;
    };
    host.FileWritten = [this](int n, const QString &path) {
        Label30->setText(path);
        ProgressBar1->setValue(n);
        PumpDelay(18);
    };
    host.Notice = [this](const QString &text) { PlainMessage(this, text); };
    host.Beep = [] { QApplication::beep(); };
    return Steps.Install(DestinationFolder, CheckBox1->isChecked(), host);
}

void SetupWizard::ShowSystemError(const QString &text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, this);
    box.exec();
}

void SetupWizard::Button15Click() {
    hide();
    QCoreApplication::processEvents();
    if (Env.OpenUrl)
        Env.OpenUrl(QUrl(kWelcomePageUrl));
    if (CheckBox3->isChecked() && Env.StartProgram)
        Env.StartProgram(Steps.InstallDir() + kProductName);
    EndProgram();
}
