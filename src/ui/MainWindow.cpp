#include "ui/MainWindow.h"

#include "app/SettingsFolder.h"
#include "platform/VideoFileTypes.h"
#include "ui/AboutWindow.h"
#include "ui/EffectPicker.h"
#include "ui/FileDialogs.h"
#include "ui/HoverImage.h"
#include "ui/MessageAsk.h"
#include "ui/OpenAddress.h"
#include "ui/OutputChoicesPanel.h"
#include "ui/PictureButton.h"
#include "ui/PositionBar.h"
#include "ui/PumpDelay.h"
#include "ui/SkinWindow.h"
#include "ui/TimeEditGroup.h"
#include "ui/VideoFactsPanel.h"
#include "ui/WindowPositionSync.h"
#include "ui/WorkAreaBar.h"
#include "video/Timing.h"
#include "video/VideoProbe.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace {

// The maker's pages and mailbox behind the footer and menu buttons.
constexpr const char *HelpFileName = "Stillreel Help.html";

const QStringList OpenFilters = {
    "AVI *.avi (*.avi)",
    "MPEG *.mpg;*.mpeg;*.m1v;*.mp2 (*.mpg *.mpeg *.m1v *.mp2)",
    "Windows Media *.wmv;*.wm;*.asf (*.wmv *.wm *.asf)",
    "DVD *.vob (*.vob)",
    "MicroSoft TV *.dvr-ms (*.dvr-ms)",
    "RealMedia *.rm;*.rmvb (*.rm *.rmvb)",
    "All Media (" + VideoFilePatterns().join(' ') + ')',
    "Other Media *.* (*)",
};
constexpr int AllMediaFilter = 6;

// The one local file a drop carries, or nothing: web addresses, text and several files at
// once are not videos to open.
QString DroppedFile(const QMimeData *data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
        return {};
    return url.toLocalFile();
}

} // namespace

MainWindow::MainWindow(std::unique_ptr<VideoDecoder> probe, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      Session(std::move(probe), *this, *this), Player(Session, *this, this) {
    setObjectName("Form1");
    setWindowTitle("Stillreel");
    setFixedSize(790, 530);
    // A video file dropped anywhere on the window opens as the open button would open it.
    setAcceptDrops(true);
    LibAVFolder = QCoreApplication::applicationDirPath() + "/LibAV";
    BuildLayout();
    ConnectParts();
    UseSettingsFolder(ComputeSettingsFolder());
    SetRoundedRegion(this);
    // The window sees every key of the program first: no control gets a watcher of its
    // own, or a key would reach the handler twice.
    qApp->installEventFilter(this);
    WindowPositionSync::Install();
    ConfigureOpenDialog();
    SetPlaybackButtonsEnabled(false);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

void MainWindow::ConfigureOpenDialog() {
    OpenDialog->setNameFilters(OpenFilters);
    OpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    OpenDialog->setOption(QFileDialog::ReadOnly, true);
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setSizeGripEnabled(true);
}

void MainWindow::SetPlaybackButtonsEnabled(bool on) {
    for (PictureButton *b :
         {PlayButton, PauseButton, StopButton, PreviousButton, NextButton, CaptureButton})
        b->setEnabled(on);
}

// ---- The window ----

void MainWindow::showEvent(QShowEvent *e) {
    CentreOnScreen(this);
    QWidget::showEvent(e);
}

void MainWindow::moveEvent(QMoveEvent *e) {
    QWidget::moveEvent(e);
    // The docked picker follows, hidden or not; its own move handling stays quiet meanwhile.
    if (Picker)
        Picker->FollowMainWindow();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *e) {
    if (!DroppedFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *e) {
    const QString file = DroppedFile(e->mimeData());
    if (file.isEmpty())
        return;
    e->acceptProposedAction();
    // The drop returns to the source at once; the open runs from the window's own loop.
    QTimer::singleShot(0, this, [this, file] { OpenVideoFile(file); });
}

void MainWindow::closeEvent(QCloseEvent *e) {
    // Closing is always allowed; the decoder goes when no loop uses it any more.
    Player.Close();
    QWidget::closeEvent(e);
}

void MainWindow::LetGoOfVideo() {
    Position->Freeze();
    qApp->removeEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *e) {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
        return KeyEvent(watched, e);
    return QWidget::eventFilter(watched, e);
}

bool MainWindow::KeyEvent(QObject *watched, QEvent *e) {
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != this)
        return false;
    // A key travels from the focused control up through its parents; the window looks at
    // it once, on its first stop, and then lets it go on.
    QWidget *first = QApplication::focusWidget();
    if (first && first->window() == this && w != first)
        return false;
    auto *key = static_cast<QKeyEvent *>(e);
    if (e->type() != QEvent::KeyPress) {
        onKeyReleased(key);
        return false;
    }
    onKeyPressed(key);
    if (w == VideoPath && !key->text().isEmpty() && key->text() != " " &&
        key->text()[0].isPrint()) {
        // The name comes from the open dialog only; say so instead of taking the key.
        ShowPlainMessage(PathPrompt);
        return true;
    }
    Output->NoteTyping(w, key->text());
    return false;
}

void MainWindow::onKeyPressed(QKeyEvent *e) {
    // A picture button the user has tabbed to takes Space as its own press.
    const bool onButton = qobject_cast<PictureButton *>(QApplication::focusWidget());
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && !onButton) {
        // A held Space would toggle playback on every repeat.
        Player.TogglePlay();
    } else if (e->key() == Qt::Key_Escape) {
        Session.SetAbortSeek(true);
    }
}

void MainWindow::onKeyReleased(QKeyEvent *e) {
    // Repeats of a held key arrive as release-press pairs; only the real release counts.
    if (e->key() == Qt::Key_Escape && !e->isAutoRepeat())
        Session.SetAbortSeek(false);
}

void MainWindow::ProcessMessages() {
    QCoreApplication::processEvents();
}

void MainWindow::PumpDelay(int32_t milliseconds) {
    ::PumpDelay(milliseconds);
}

void MainWindow::ShowDisplay() {
    QImage image(DisplayRaster.Width, DisplayRaster.Height, QImage::Format_RGB32);
    for (int y = 0; y < DisplayRaster.Height; ++y)
        std::memcpy(image.scanLine(y), DisplayRaster.Row(DisplayRaster.Height - 1 - y),
                    static_cast<size_t>(DisplayRaster.Width) * 4);
    Display->setPicture(image);
}

void MainWindow::ShowPicture(TDibRaster &previewBitmap) {
    PreviewFrame(DisplayRaster, previewBitmap, CurrentEffect);
    ShowDisplay();
}

void MainWindow::RedrawPreview() {
    if (Player.Usable())
        Session.ShowPictureAgain();
}

// ---- Opening ----

void MainWindow::onOpenClicked() {
    setCursor(Qt::WaitCursor);
    Display->setCursor(Qt::WaitCursor);
    OpenButton->setEnabled(false);
    QCoreApplication::processEvents();
    OpenDialog->selectNameFilter(OpenFilters[AllMediaFilter]);
    const QString chosen = RunFileDialog(*OpenDialog, SettingsFolder, OpenFolderKey);
    if (!chosen.isEmpty()) {
        OpenVideoFile(chosen);
        return;
    }
    QCoreApplication::processEvents();
    OpenButton->setEnabled(true);
    unsetCursor();
    Display->setCursor(Qt::PointingHandCursor);
}

void MainWindow::OpenVideoFile(const QString &fileName) {
    setCursor(Qt::WaitCursor);
    Display->setCursor(Qt::WaitCursor);
    OpenButton->setEnabled(false);
    const auto finish = [this] {
        QCoreApplication::processEvents();
        OpenButton->setEnabled(true);
        unsetCursor();
        Display->setCursor(Qt::PointingHandCursor);
    };
    // A file that is no video leaves the window as it was, the name of the open one included.
    const QString openPath = VideoPath->text();
    VideoPath->setText(QDir::toNativeSeparators(fileName));
    QCoreApplication::processEvents();
    if (!Player.Usable()) {
        finish();
        return;
    }
    // Whatever played in the old video ends before the decoder turns to the new.
    Player.Pause();
    PlaybackController::BusyLoop busy(Player);
    const OpenOutcome outcome = Session.Open(LibAVFolder.toStdString(), fileName.toStdString());
    if (outcome == OpenOutcome::LibrariesMissing) {
        ShowPlainMessage(LaunchErrorText);
        finish();
        return;
    }
    if (outcome != OpenOutcome::Opened) {
        VideoPath->setText(openPath);
        ShowNotice(this, QString(UnrecognizedVideoText) + '\r' + NotAVideoText(outcome));
        finish();
        return;
    }
    ShowOutputSizeForVideo();
    ShowConstraintCaption();
    FillVideoFacts();

    AreaBar->ShowBand(true);
    Session.SetFrameIndexFrom(0);
    ShowPositionBar();
    SetPlaybackButtonsEnabled(true);
    AreaBar->Reset();
    finish();
}

void MainWindow::FillVideoFacts() {
    Facts->Show(DescribeVideo(Session.Info(), Session.Area(), LocaleDecimalSeparator()));
    ShowWorkAreaCounts();
    StartTimes->Show(0);
    EndTimes->Show(Session.Info().DurationUs);
}

void MainWindow::ShowPlainMessage(const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, this);
    box.exec();
}

// ---- Help and links ----

void MainWindow::onHelpClicked() {
    const QString help = QCoreApplication::applicationDirPath() + '/' + HelpFileName;
    if (!QFileInfo::exists(help)) {
        ShowNotice(this, QString("The help file %1 is missing.\rPlease reinstall.").arg(help));
        return;
    }
    OpenAddress(this, QUrl::fromLocalFile(help));
}

void MainWindow::onMenuClicked() {
    Menu->popup(mapToGlobal(MenuButton->pos() + QPoint(0, 20)));
}

void MainWindow::onAboutClicked() {
    if (!About)
        return;
    CentreOver(About, frameGeometry());
    About->exec();
}
