#include "ui/MainWindow.h"

#include "app/SettingsFolder.h"
#include "ui/AboutWindow.h"
#include "ui/CaptureFilters.h"
#include "ui/EffectPicker.h"
#include "ui/FileDialogs.h"
#include "ui/HoverImage.h"
#include "ui/Links.h"
#include "ui/MessageAsk.h"
#include "ui/OpenAddress.h"
#include "ui/OutputChoicesPanel.h"
#include "ui/PictureButton.h"
#include "ui/PicturePreview.h"
#include "ui/PositionBar.h"
#include "ui/PumpDelay.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"
#include "ui/TableText.h"
#include "ui/TimeEditGroup.h"
#include "ui/VideoFactsPanel.h"
#include "ui/WorkAreaBar.h"
#include "video/Timing.h"
#include "video/VideoProbe.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// The maker's pages and mailbox behind the footer and menu buttons.
constexpr const char *HelpFileName = "Stillreel Help.html";
constexpr const char *PathPrompt = "Please click 'Open' button to load your video.";

const QStringList OpenFilters = {
    "AVI *.avi (*.avi)",
    "MPEG *.mpg;*.mpeg;*.m1v;*.mp2 (*.mpg *.mpeg *.m1v *.mp2)",
    "Windows Media *.wmv;*.wm;*.asf (*.wmv *.wm *.asf)",
    "DVD *.vob (*.vob)",
    "MicroSoft TV *.dvr-ms (*.dvr-ms)",
    "RealMedia *.rm;*.rmvb (*.rm *.rmvb)",
    "All Media (*.avi *.mpg *.mpeg *.m1v *.mp2 *.wmv *.wm *.asf *.vob *.dvr-ms *.rm *.rmvb "
    "*.mp4 *.3gp *.mov *.mkv)",
    "Other Media *.* (*)",
};
constexpr int AllMediaFilter = 6;

PictureButton *MakeButton(QWidget *parent, const char *name, const QImage &strip, QRect at,
                          const QString &hint = {}) {
    auto *b = new PictureButton(parent);
    b->setObjectName(name);
    b->setPicture(strip);
    b->setGeometry(at);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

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
    SettingsFolder = ComputeSettingsFolder();
    SetRoundedRegion(this);
    // The window sees every key of the program first: no control gets a watcher of its
    // own, or a key would reach the handler twice.
    qApp->installEventFilter(this);
    ConfigureOpenDialog();
    SetPlaybackButtonsEnabled(false);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

// ---- Building ----

void MainWindow::BuildLayout() {
    Background = new HoverImage(this);
    Background->setObjectName("MAIN_IMAGE");
    Background->setGeometry(0, 0, 790, 530);
    Background->setPicture(Skin::MainBackground());
    new TWindowDragger(Background);

    OpenButton = MakeButton(this, "OPEN_BUTTON", Skin::OpenButton(), QRect(380, 49, 67, 31));
    VideoPath = new QLineEdit(this);
    VideoPath->setObjectName("path");
    VideoPath->setGeometry(99, 54, 265, 21);
    VideoPath->setReadOnly(true);
    VideoPath->setFont(Skin::UiFont(11));
    VideoPath->setPlaceholderText(PathPrompt);
    QPalette pathColours = VideoPath->palette();
    pathColours.setColor(QPalette::PlaceholderText, QColor(0xc0, 0xc0, 0xc0));
    pathColours.setColor(QPalette::Text, Qt::black);
    VideoPath->setPalette(pathColours);
    VideoPath->setStyleSheet("QLineEdit { background: white; border: 1px solid #c8d1db;"
                             " border-radius: 3px; padding: 0 4px; }");

    BuildPlayer();
    Position = new PositionBar(this);
    AreaBar = new WorkAreaBar(this);
    StartTimes = new TimeEditGroup(this, "StartTimes", 305, {"SH_EDIT", "SM_EDIT", "SS_EDIT"});
    EndTimes = new TimeEditGroup(this, "EndTimes", 423, {"EH_EDIT", "EM_EDIT", "ES_EDIT"});
    Facts = new VideoFactsPanel(this);
    Output = new OutputChoicesPanel(this);

    EffectIcon = new HoverImage(this);
    EffectIcon->setObjectName("effects_Image");
    EffectIcon->setGeometry(526, 426, 20, 20);
    EffectIcon->setStretch(true);
    EffectIcon->setPicture(Skin::EffectIcon(CurrentEffect));
    EffectCaption = new QLabel(EffectText(CurrentEffect), this);
    EffectCaption->setObjectName("Label11");
    EffectCaption->setFont(Skin::UiFont(12, true));
    EffectCaption->setStyleSheet("color: #1f2933; background: transparent;");
    EffectCaption->move(567, 429);
    EffectCaption->resize(88, 16);
    EffectsButton =
        MakeButton(this, "BrioButton1", Skin::EffectsButton(), QRect(680, 422, 66, 25), "Effects");

    BuildFooter();
    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName("OpenDialog");
    OpenDialog->setNameFilters(OpenFilters);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName("SaveDialog");
    ConfigureSaveDialog();
}

void MainWindow::BuildPlayer() {
    DisplayFrame = new QFrame(this);
    DisplayFrame->setObjectName("Panel3");
    DisplayFrame->setGeometry(21, 87, 478, 318);
    DisplayFrame->setStyleSheet("QFrame#Panel3 { background: black; }");
    Display = new HoverImage(DisplayFrame);
    Display->setObjectName("display");
    Display->setGeometry(0, 0, 478, 318);
    Display->setCursor(Qt::PointingHandCursor);
    DisplayRaster.Allocate(478, 318, 32);
    ShowDisplay();

    const struct {
        PictureButton **Button;
        const char *Name;
        Skin::Glyph Glyph;
        const char *Hint;
    } buttons[] = {
        {&PlayButton, "PLAY_BUTTON", Skin::Glyph::Play, "Play"},
        {&PauseButton, "PAUSE_BUTTON", Skin::Glyph::Pause, "Pause"},
        {&StopButton, "STOP_BUTTON", Skin::Glyph::Stop, "Stop"},
        {&PreviousButton, "PREV_BUTTON", Skin::Glyph::Previous, "Previous frame"},
        {&NextButton, "NEXT_BUTTON", Skin::Glyph::Next, "Next frame"},
        {&CaptureButton, "CAP_BUTTON", Skin::Glyph::Capture, "Capture"},
    };
    int x = 26;
    for (const auto &b : buttons) {
        *b.Button =
            MakeButton(this, b.Name, Skin::PlaybackButton(b.Glyph), QRect(x, 419, 34, 31), b.Hint);
        x += 40;
    }
}

void MainWindow::BuildFooter() {
    RunButton = MakeButton(this, "RUN_BUTTON", Skin::RunButton(), QRect(649, 474, 93, 44));
    auto *help = MakeButton(this, "HELP_BUTTON", Skin::HelpButton(), QRect(8, 496, 67, 21));
    auto *home = MakeButton(this, "HOME_BUTTON", Skin::HomeButton(), QRect(89, 496, 67, 21));
    auto *social =
        MakeButton(this, "BrioButton4", Skin::SocialButton(), QRect(610, 3, 30, 23), "Facebook");
    MenuButton = MakeButton(this, "BrioButton3", Skin::MenuButton(), QRect(642, 3, 30, 23), "Menu");
    auto *minimise = MakeButton(this, "MIN_BUTTON", Skin::MinimiseButton(), QRect(704, 2, 27, 21));
    auto *exit = MakeButton(this, "EXIT_BUTTON", Skin::ExitButton(), QRect(731, 2, 45, 21));
    connect(RunButton, &PictureButton::OnClick, this, &MainWindow::onRunClicked);
    connect(help, &PictureButton::OnClick, this, &MainWindow::onHelpClicked);
    connect(home, &PictureButton::OnClick, this,
            [this] { OpenAddress(this, QUrl(Links::MakerAddress)); });
    connect(social, &PictureButton::OnClick, this,
            [this] { OpenAddress(this, QUrl(Links::SocialPageAddress)); });
    connect(MenuButton, &PictureButton::OnClick, this, &MainWindow::onMenuClicked);
    connect(minimise, &PictureButton::OnClick, this, &QWidget::showMinimized);
    connect(exit, &PictureButton::OnClick, this, &QWidget::close);

    Menu = new QMenu(this);
    Menu->setObjectName("PopupMenu");
    const struct {
        const char *Name;
        const char *Caption;
        std::function<void()> Act;
    } items[] = {
        {"ProductInfo1", "Support via Email",
         [this] { OpenAddress(this, QUrl(Links::SupportMailAddress)); }},
        {"CheckUpdate1", "Support Twitter",
         [this] { OpenAddress(this, QUrl(Links::TwitterPageAddress)); }},
        {"About1", "About", [this] { onAboutClicked(); }},
    };
    for (const auto &item : items) {
        QAction *action = Menu->addAction(item.Caption);
        action->setObjectName(item.Name);
        connect(action, &QAction::triggered, this, item.Act);
    }
}

void MainWindow::ConnectParts() {
    connect(OpenButton, &PictureButton::OnClick, this, &MainWindow::onOpenClicked);
    // The other buttons are left free for the desktop's own uses.
    connect(Display, &HoverImage::OnMouseDown, this, [this](Qt::MouseButton button, QPoint) {
        if (button == Qt::LeftButton)
            onDisplayClicked();
    });
    connect(PlayButton, &PictureButton::OnClick, this, &MainWindow::onPlayClicked);
    connect(PauseButton, &PictureButton::OnClick, this, &MainWindow::onPauseClicked);
    connect(StopButton, &PictureButton::OnClick, this, &MainWindow::onStopClicked);
    connect(PreviousButton, &PictureButton::OnClick, this, &MainWindow::onPreviousClicked);
    connect(NextButton, &PictureButton::OnClick, this, &MainWindow::onNextClicked);
    connect(CaptureButton, &PictureButton::OnClick, this, &MainWindow::onCaptureClicked);
    connect(&Player, &PlaybackController::PositionReached, this, &MainWindow::ShowPositionInEdits);
    connect(&Player, &PlaybackController::DecoderReleased, this, &MainWindow::LetGoOfVideo);
    connect(Position, &PositionBar::JumpRequested, this, &MainWindow::onPositionBarPressed);

    // A marker stands for a time only while there is a video to take it.
    AreaBar->SetMayMove(
        [this] { return Session.Loaded() && PlayButton->isEnabled() && Player.Usable(); });
    connect(AreaBar, &WorkAreaBar::SetStartClicked, this, &MainWindow::onSetStartClicked);
    connect(AreaBar, &WorkAreaBar::SetEndClicked, this, &MainWindow::onSetEndClicked);
    connect(AreaBar, &WorkAreaBar::StartDropped, this,
            [this](int pixels) { onMarkerDropped(pixels, false); });
    connect(AreaBar, &WorkAreaBar::EndDropped, this,
            [this](int pixels) { onMarkerDropped(pixels, true); });
    for (TimeEditGroup *group : {StartTimes, EndTimes})
        connect(group, &TimeEditGroup::Edited, this,
                [this, group](int field) { onTimeEdited(group, field); });
    connect(&Session, &TVideoSession::WorkAreaChanged, this, &MainWindow::ShowWorkAreaCounts);

    connect(Output, &OutputChoicesPanel::SizeListActivated, this, &MainWindow::onSizeListActivated);
    connect(Output, &OutputChoicesPanel::WidthEdited, this, &MainWindow::onWidthEdited);
    connect(Output, &OutputChoicesPanel::HeightEdited, this, &MainWindow::onHeightEdited);
    connect(Output, &OutputChoicesPanel::KeepProportionsClicked, this,
            &MainWindow::onKeepProportionsClicked);
    connect(Output, &OutputChoicesPanel::ImagesPerSecondEdited, this,
            &MainWindow::onImagesPerSecondEdited);
    connect(Output, &OutputChoicesPanel::OutputKindClicked, this, &MainWindow::onOutputKindClicked);
    connect(EffectsButton, &PictureButton::OnClick, this, &MainWindow::onEffectsClicked);
}

void MainWindow::ConfigureOpenDialog() {
    OpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    OpenDialog->setOption(QFileDialog::ReadOnly, true);
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setSizeGripEnabled(true);
}

void MainWindow::ConfigureSaveDialog() {
    QStringList list;
    for (const CaptureFormatDescription &f : kCaptureFormats)
        list << CaptureFilterText(f);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    // The overwrite question is the program's own, asked through its message window.
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    SaveDialog->setNameFilters(list);
    SaveDialog->selectNameFilter(list[kCaptureDefaultFormat]);
    SaveDialog->setDefaultSuffix(CaptureSuffix(kCaptureFormats[kCaptureDefaultFormat]));
    TPicturePreview::AttachTo(SaveDialog);
    // A name typed without an extension takes the chosen filter's.
    connect(SaveDialog, &QFileDialog::filterSelected, SaveDialog, [this](const QString &filter) {
        const int star = filter.lastIndexOf("*.");
        if (star >= 0)
            SaveDialog->setDefaultSuffix(filter.mid(star + 2).chopped(1));
    });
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
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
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
    Output->ShowVideoSizeChosen();
    if (outcome != OpenOutcome::Opened) {
        ShowNotice(this, UnrecognizedVideoText);
        ForgetVideo();
        finish();
        return;
    }
    // The session takes the video's own size and proportions; the box may have been cleared.
    Session.ApplyConstraint(Output->KeepProportions());
    ShowOutputSize();
    ShowConstraintCaption();
    FillVideoFacts();

    AreaBar->ShowBand(true);
    Session.SetFrameIndexFrom(0);
    ShowPositionBar();
    SetPlaybackButtonsEnabled(true);
    AreaBar->Reset();
    finish();
}

void MainWindow::ForgetVideo() {
    VideoPath->clear();
    SetPlaybackButtonsEnabled(false);
    Facts->Clear();
    // Nothing of the old video may stay on screen beside the empty facts.
    std::fill(DisplayRaster.Pixels.begin(), DisplayRaster.Pixels.end(), 0);
    ShowDisplay();
    AreaBar->ShowBand(false);
    ShowPositionBar();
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
    if (!about_form)
        return;
    CentreOver(about_form, frameGeometry());
    about_form->exec();
}
