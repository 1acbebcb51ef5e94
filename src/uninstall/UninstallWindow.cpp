#include "uninstall/UninstallWindow.h"

#include "platform/InterfaceFont.h"
#include "platform/ProcessList.h"
#include "platform/ProductInfo.h"
#include "platform/ProgramManager.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "uninstall/RemovalList.h"
#include "uninstall/UnreelPicture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kInstalledName = QStringLiteral("Unreel");
const QString kTempCopyName = QStringLiteral("TessalineUtemp");

// Waits while the window keeps handling input and painting.
void PumpDelay(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void PlainMessage(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

void TipBox(QWidget *parent, QMessageBox::Icon icon, const QString &text) {
    QMessageBox box(icon, QStringLiteral("Tip"), text, QMessageBox::Ok, parent);
    box.exec();
}

QFont WithPixelSize(QFont font, int pixels, bool bold = false) {
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Copies over an existing file: the copy must be this program and this list, never what a
// previous run left behind.
bool ReplaceWithCopy(const QString &source, const QString &destination) {
    QFile::remove(destination);
    return QFile::copy(source, destination);
}

// The success message, and when the list named files the setup never installed, how many
// were left and why.
QString CompletionMessage(int leftAlone) {
    const QString done = QStringLiteral("Stillreel was successfully removed from your computer.");
    if (leftAlone == 0)
        return done;
    const QString why =
        leftAlone == 1
            ? QStringLiteral("1 listed file was left in place: it is not a file that Setup "
                             "installed for Stillreel.")
            : QStringLiteral("%1 listed files were left in place: they are not files that "
                             "Setup installed for Stillreel.")
                  .arg(leftAlone);
    return done + QStringLiteral("\n\n") + why;
}

} // namespace

UninstallWindow::UninstallWindow(UninstallEnvironment environment, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      Env(std::move(environment)) {
    BuildWindow();
    StartStage();
}

void UninstallWindow::BuildWindow() {
    setWindowTitle(QStringLiteral("Stillreel Uninstall"));
    setWindowIcon(QIcon(UnreelPicture()));
    setFixedSize(496, 360);
    setAutoFillBackground(true);
    QFont base;
    base.setFamilies(InterfaceFontFamilies());
    setFont(WithPixelSize(base, 11));
    // The message boxes are windows of their own and draw with the application's font.
    QFont boxes = QApplication::font();
    boxes.setFamilies(InterfaceFontFamilies());
    QApplication::setFont(boxes);

    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(8, 8, 480, 306);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);

    const QFont text = WithPixelSize(base, 12);
    auto label = [&](const QString &caption, int x, int y, const QFont &font) {
        auto *l = new QLabel(caption, panel);
        l->setFont(font);
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    label(QStringLiteral("Uninstall Status"), 16, 14, WithPixelSize(base, 12, true));
    label(QStringLiteral("Please wait while Stillreel is removed from your computer."), 32, 36,
          text);
    auto *picture = new QLabel(panel);
    picture->setPixmap(UnreelPicture());
    picture->setGeometry(416, 10, 48, 48);

    auto *rule = new QFrame(panel);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(1, 64, 478, 2);

    label(QStringLiteral("Uninstall Stillreel..."), 32, 96, text);
    CurrentFile = new QLabel(panel);
    CurrentFile->setFont(text);
    CurrentFile->setGeometry(32, 124, 410, 18);
    CurrentFile->setTextFormat(Qt::PlainText);
    CurrentFile->setObjectName(QStringLiteral("Label30"));
    Progress = new QProgressBar(panel);
    Progress->setObjectName(QStringLiteral("ProgressBar1"));
    Progress->setGeometry(32, 150, 410, 17);
    Progress->setTextVisible(false);

    RemovalLines = new QListWidget(this);
    RemovalLines->setObjectName(QStringLiteral("ListBox1"));
    RemovalLines->hide();

    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(408, 328, 75, 21);

    StartTimer = new QTimer(this);
    StartTimer->setObjectName(QStringLiteral("Timer1"));
    StartTimer->setSingleShot(true);
    StartTimer->setInterval(1000);
    connect(StartTimer, &QTimer::timeout, this, &UninstallWindow::onRemovalDue);
}

QString UninstallWindow::ProgramFolder() const {
    QString folder = QFileInfo(Env.ProgramPath).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void UninstallWindow::StartStage() {
    WasAborted = false;
    FoundProductRunning = false;
    SecondStage = QFileInfo(Env.ProgramPath).fileName() != kInstalledName;
    if (SecondStage)
        SecondStageStart();
    else
        FirstStage();
}

void UninstallWindow::FirstStage() {
    const auto answer = QMessageBox::question(
        this, QStringLiteral("Tip"),
        QStringLiteral("Are you sure you want to completely remove Stillreel Converter and all "
                       "of it's components?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        WasAborted = true;
        EndProgram();
        return;
    }

    // Only this installation's program, run by this user, holds files this removal takes;
    // another user's program or another copy of it keeps running undisturbed.
    if (IsProgramRunning(ProgramFolder() + kProductName, Env.User, Env.ProcRoot)) {
        WasAborted = true;
        FoundProductRunning = true;
        return; // the window shows and its timer reports it
    }

    // Without a private temporary folder the copy would have to go somewhere others can
    // write, where it could be swapped for another program before it starts.
    const QString temp = Env.TempFolder;
    const QString copy = temp + kTempCopyName;
    if (temp.isEmpty() || !ReplaceWithCopy(Env.ProgramPath, copy) ||
        !ReplaceWithCopy(ProgramFolder() + kRemovalListName, temp + kRemovalListName)) {
        WasAborted = true;
        PlainMessage(this, QStringLiteral("Uninstall error!"));
        EndProgram();
        return;
    }
    if (Env.StartProgram)
        Env.StartProgram(copy);
    EndProgram();
}

void UninstallWindow::SecondStageStart() {
    const std::optional<QStringList> lines = LoadRemovalList(ProgramFolder() + kRemovalListName);
    if (!lines) {
        WasAborted = true;
        PlainMessage(this, QStringLiteral("Uninstall error!"));
        RemoveTemporaryList();
        EndProgram();
        return;
    }
    RemovalLines->addItems(*lines);
}

void UninstallWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && !StartTimer->isActive() && !Removing && !Ended)
        StartTimer->start();
}

void UninstallWindow::onRemovalDue() {
    StartTimer->stop();
    if (FoundProductRunning) {
        TipBox(this, QMessageBox::Critical,
               QStringLiteral("Stillreel Converter Runing\uFF0CCan't Uninstall!"));
        close();
        return;
    }
    if (WasAborted)
        return;

    Removing = true;
    Progress->setRange(1, std::max(1, RemovalLines->count() - 1));
    Progress->reset();
    show();
    repaint();
    QCoreApplication::processEvents();
    PumpDelay(200);

    ProgManClient progman(Env.ProgramsFolder);
    if (!progman.Connect(QStringLiteral("ProgMan"), QStringLiteral("progman")) &&
        !progman.Connect(QStringLiteral("ProgMan"), QStringLiteral("progman"))) {
        PlainMessage(this,
                     QStringLiteral("Can not delete program item,Uninstall not be complete."));
        Removing = false;
        CloseHandled = true; // the temporary list stays for another attempt
        hide();
        EndProgram();
        return;
    }
    progman.Execute(QStringLiteral("[DeleteGroup(") + QStringLiteral("Stillreel") +
                    QStringLiteral(")]") + QChar(0));
    progman.Disconnect();

    // The installation folder is the one the setup registered, read before the entry goes;
    // only there do the list's lines name installed files.
    RegistryFile registry(Env.RegistryPath);
    const QString installLocation =
        registry.ReadString(kUninstallKey, kInstallLocationValue).value_or(QString());
    try {
        registry.DeleteKey(kUninstallKey);
    } catch (...) {
        // The entry may already be gone or the registry unreadable; the files still go.
    }

    const int count = RemovalLines->count();
    const RemovalScope scope(installLocation, RemovalLines->item(count - 1)->text(),
                             Env.DesktopFolder, Env.ProgramsFolder, Env.ThemeIconFile);
    int leftAlone = 0;
    for (int i = 1; i < count; ++i) {
        const QString path = RemovalLines->item(i)->text();
        CurrentFile->setText(path);
        if (scope.Allows(path))
            RemoveListedFile(path);
        else
            ++leftAlone;
        Progress->setValue(i);
        PumpDelay(10);
    }
    RemoveLeftovers(scope.InstallFolder());
    Removing = false;

    TipBox(this, QMessageBox::Question, CompletionMessage(leftAlone));
    if (Env.OpenUrl)
        Env.OpenUrl(QUrl(kProductPageUrl));
    QCoreApplication::processEvents();
    close();
}

void UninstallWindow::RemoveLeftovers(const QString &installFolder) {
    // Folders go only when nothing is left in them: whatever the user put there stays, and
    // so does the folder that holds it.
    if (!installFolder.isEmpty()) {
        // Without a documents folder the program keeps its settings beside itself.
        RemoveListedFile(installFolder + kSettingsFileName);
        RemoveEmptyFolder(installFolder + QStringLiteral("LibAV"));
        RemoveEmptyFolder(installFolder);
    }
    if (!Env.SettingsFolder.isEmpty()) {
        RemoveListedFile(Env.SettingsFolder + kSettingsFileName);
        if (RemoveEmptyFolder(Env.SettingsFolder))
            RemoveEmptyFolder(QFileInfo(Env.SettingsFolder.chopped(1)).absolutePath());
    }
    // A registry that held only the uninstall entry is now an empty file.
    if (RegistryFile(Env.RegistryPath).HoldsNoKeys() &&
        RemoveListedFile(Env.RegistryPath) == RemovalResult::Removed)
        RemoveEmptyFolder(QFileInfo(Env.RegistryPath).absolutePath());
}

void UninstallWindow::closeEvent(QCloseEvent *event) {
    // The removal runs to its end once started; leaving in the middle would leave the
    // product half removed with no list to finish from.
    if (Removing) {
        event->ignore();
        return;
    }
    RemoveTemporaryList();
    event->accept();
    EndProgram();
}

void UninstallWindow::RemoveTemporaryList() {
    if (CloseHandled)
        return;
    CloseHandled = true;
    if (SecondStage)
        RemoveListedFile(ProgramFolder() + kRemovalListName);
}

void UninstallWindow::RemoveTemporaryCopy() {
    // Only the copy the first stage made, where it made it: a second stage started under
    // another name or from another folder is not ours to delete. A running program's file
    // can go; the program keeps running from what is already loaded.
    if (SecondStage && !Env.TempFolder.isEmpty() &&
        Env.ProgramPath == Env.TempFolder + kTempCopyName &&
        RemoveWithoutOpening(Env.ProgramPath) && IsMadeTempFolder(Env.TempFolder, Env.User))
        RemoveEmptyFolder(Env.TempFolder);
}

void UninstallWindow::EndProgram() {
    if (Ended)
        return;
    Ended = true;
    RemoveTemporaryCopy();
    emit programEnded();
}
