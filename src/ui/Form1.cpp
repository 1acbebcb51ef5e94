/*
 * Builds the frameless main window: skinned background with window dragging, read-only path box,
 * black preview panel, a row of playback buttons, effect label, and title-bar buttons with a menu.
 * Playback runs as a loop inside PLAY_BUTTONClick that decodes a picture every 30 ms while pumping
 * events, so pause, Space and closing act through the shared PlaybackState flags. A close during
 * such a loop defers freeing the decoder and bitmaps until the outermost TBusyLoop ends. An
 * application-wide event filter shows every key of this window to it once, at its first stop.
 */
#include "ui/Form1.h"

#include "app/SettingsFolder.h"
#include "ui/AboutForm.h"
#include "ui/BrioButton.h"
#include "ui/BrioImage.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

// Global pointer to the main window; the destructor clears it only while it still points at this
// window.
TForm1 *Form1 = nullptr;

namespace {

// Makes a picture button at a fixed place; an empty hint leaves it without a tooltip.
TBrioButton *MakeButton(QWidget *parent, const char *name, const QImage &strip, QRect at,
                        const QString &hint = {}) {
    auto *b = new TBrioButton(parent);
    b->setObjectName(name);
    b->setPicture(strip);
    b->setGeometry(at);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

} // namespace

TForm1::TForm1(std::unique_ptr<TCustomDecoder> probe, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), FAVProbe(std::move(probe)) {
    setObjectName("Form1");
    setWindowTitle("Stillreel");
    setFixedSize(790, 530);

    MAIN_IMAGE = new TBrioImage(this);
    MAIN_IMAGE->setObjectName("MAIN_IMAGE");
    MAIN_IMAGE->setGeometry(0, 0, 790, 530);
    MAIN_IMAGE->setPicture(Skin::MainBackground());
    new TWindowDragger(MAIN_IMAGE);

    path = new QLineEdit(this);
    path->setObjectName("path");
    path->setGeometry(99, 54, 265, 21);
    path->setReadOnly(true);
    path->setFont(Skin::UiFont(11));
    path->setPlaceholderText("Please click 'Open' button to load your video.");
    path->setStyleSheet("QLineEdit { color: black; background: white; border: 1px solid #c8d1db;"
                        " border-radius: 3px; padding: 0 4px; }");

    Panel3 = new QFrame(this);
    Panel3->setObjectName("Panel3");
    Panel3->setGeometry(21, 87, 478, 318);
    Panel3->setStyleSheet("QFrame#Panel3 { background: black; }");
    display = new TBrioImage(Panel3);
    display->setObjectName("display");
    display->setGeometry(0, 0, 478, 318);

    const struct {
        TBrioButton **Button;
        const char *Name;
        Skin::Glyph Glyph;
        const char *Hint;
    } playback[] = {
        {&PLAY_BUTTON, "PLAY_BUTTON", Skin::Glyph::Play, "Play"},
        {&PAUSE_BUTTON, "PAUSE_BUTTON", Skin::Glyph::Pause, "Pause"},
        {&STOP_BUTTON, "STOP_BUTTON", Skin::Glyph::Stop, "Stop"},
        {&PREV_BUTTON, "PREV_BUTTON", Skin::Glyph::Previous, "Previous frame"},
        {&NEXT_BUTTON, "NEXT_BUTTON", Skin::Glyph::Next, "Next frame"},
        {&CAP_BUTTON, "CAP_BUTTON", Skin::Glyph::Capture, "Capture"},
    };
    // Buttons go left to right 40 pixels apart, so the sixth starts at x 26 + 5 * 40 = 226.
    int x = 26;
    for (const auto &b : playback) {
        *b.Button =
            MakeButton(this, b.Name, Skin::PlaybackButton(b.Glyph), QRect(x, 419, 34, 31), b.Hint);
        x += 40;
    }
    // Only play and pause are connected here; all six playback buttons start disabled in
    // FormCreate.
    connect(PLAY_BUTTON, &TBrioButton::OnClick, this, &TForm1::PLAY_BUTTONClick);
    connect(PAUSE_BUTTON, &TBrioButton::OnClick, this, &TForm1::PAUSE_BUTTONClick);

    effects_Image = new TBrioImage(this);
    effects_Image->setObjectName("effects_Image");
    effects_Image->setGeometry(526, 426, 20, 20);
    effects_Image->setStretch(true);
    effects_Image->setPicture(Skin::EffectIcon(0));
    Label11 = new QLabel("None", this);
    Label11->setObjectName("Label11");
    Label11->setFont(Skin::UiFont(12, true));
    Label11->setStyleSheet("color: #1f2933; background: transparent;");
    Label11->move(567, 429);
    Label11->resize(88, 16);

    BrioButton3 =
        MakeButton(this, "BrioButton3", Skin::MenuButton(), QRect(642, 3, 30, 23), "Menu");
    MIN_BUTTON = MakeButton(this, "MIN_BUTTON", Skin::MinimiseButton(), QRect(704, 2, 27, 21));
    EXIT_BUTTON = MakeButton(this, "EXIT_BUTTON", Skin::ExitButton(), QRect(731, 2, 45, 21));
    connect(BrioButton3, &TBrioButton::OnClick, this, &TForm1::BrioButton3Click);
    connect(MIN_BUTTON, &TBrioButton::OnClick, this, &TForm1::MIN_BUTTONClick);
    connect(EXIT_BUTTON, &TBrioButton::OnClick, this, &TForm1::EXIT_BUTTONClick);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    About1 = PopupMenu->addAction("About");
    About1->setObjectName("About1");
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);

    Timer1.setInterval(200);
    main_button3 = Skin::MainButton3();

    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName("OpenDialog");

    // FormCreate runs before the filter is installed, so no key reaches FormKeyDown through it
    // while the state is still being reset.
    FormCreate();
    // Installed on the application so this window's keys are seen before its controls handle them;
    // the destructor removes it.
    qApp->installEventFilter(this);
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate() {
    SettingsFolder = ComputeSettingsFolder();
    SetRoundedRegion(this);
    // The marker-drag watcher of the work area joins here, before the state is reset.
    VideoInfo.FramesPerSecond = 0;
    VideoInfo.TotalFrames = 0;
    ConstrainRatio = 0;
    ConstrainProportion = true;
    PlaybackState.UpdatingEdits = false;
    PositionBarBitmap = std::make_unique<QImage>(219, 15, QImage::Format_RGB32);
    PreviewBitmap = std::make_unique<TDibRaster>();
    // The Qt-built dialog rather than the platform one, so its inner controls, such as the name
    // box, exist as child widgets.
    OpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setSizeGripEnabled(true);
    for (TBrioButton *b :
         {PLAY_BUTTON, PAUSE_BUTTON, STOP_BUTTON, PREV_BUTTON, NEXT_BUTTON, CAP_BUTTON})
        b->setEnabled(false);
}

void TForm1::showEvent(QShowEvent *e) {
    FormShow();
    QWidget::showEvent(e);
}

void TForm1::FormShow() {
    CentreOnScreen(this);
}

void TForm1::closeEvent(QCloseEvent *e) {
    // Closing is always allowed.
    FormClose();
    QWidget::closeEvent(e);
}

// Stopped ends a running playback loop at its next check; while a busy loop is on the stack it
// still uses the decoder, so the release waits for it.
void TForm1::FormClose() {
    PlaybackState.Stopped = true;
    Timer1.stop();
    if (BusyLoops > 0)
        ReleasePending = true;
    else
        ReleaseResources();
}

void TForm1::ReleaseResources() {
    // Clears the pending flag and returns early on a second call, so both the close path and the
    // last TBusyLoop can call it.
    ReleasePending = false;
    if (Released)
        return;
    FAVProbe.reset();
    PreviewBitmap.reset();
    PositionBarBitmap.reset();
    Released = true;
}

TForm1::TBusyLoop::TBusyLoop(TForm1 &form) : Form(form) {
    ++Form.BusyLoops;
}

TForm1::TBusyLoop::~TBusyLoop() {
    // Frees the resources only when the outermost loop ends and a close arrived during it.
    if (--Form.BusyLoops == 0 && Form.ReleasePending)
        Form.ReleaseResources();
}

bool TForm1::eventFilter(QObject *watched, QEvent *e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, e);
    // Keys of other top-level windows, such as dialogs and menus, pass untouched.
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != this)
        return false;
    // A key travels from the focused control up through its parents; the window looks at
    // it once, on its first stop, and then lets it go on.
    QWidget *first = QApplication::focusWidget();
    if (first && first->window() == this && w != first)
        return false;
    if (e->type() == QEvent::KeyPress)
        FormKeyDown(static_cast<QKeyEvent *>(e));
    else
        FormKeyUp(static_cast<QKeyEvent *>(e));
    // The key is never consumed, so controls still receive Space and Escape.
    return false;
}

void TForm1::FormKeyDown(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Space:
        // A held Space would toggle playback on every repeat.
        if (e->isAutoRepeat())
            return;
        if (PlaybackState.Stopped)
            PLAY_BUTTONClick();
        else
            PAUSE_BUTTONClick();
        break;
    case Qt::Key_Escape:
        // AbortSeek stays true while Escape is held; FormKeyUp clears it on the real release.
        PlaybackState.AbortSeek = true;
        break;
    default:
        break;
    }
}

void TForm1::FormKeyUp(QKeyEvent *e) {
    // Repeats of a held key arrive as release-press pairs; only the real release counts.
    if (e->key() == Qt::Key_Escape && !e->isAutoRepeat())
        PlaybackState.AbortSeek = false;
}

void TForm1::PLAY_BUTTONClick() {
    // Once closing has released the decoder, play does nothing.
    if (Released)
        return;
    // Counts this loop as busy, so a close that arrives during PumpDelay leaves the decoder in
    // place until the loop returns.
    TBusyLoop busy(*this);
    Timer1.start();
    PlaybackState.Stopped = false;
    // Pause, Space or a close handled inside PumpDelay set Stopped, and the loop sees it on its
    // next pass; a failed step (no video, or a decode or copy failure) also ends it.
    while (!PlaybackState.Stopped) {
        if (!PlaybackStep())
            break;
        PumpDelay(30);
    }
    Timer1.stop();
    // Set again so that a loop ended by a failed step also reads as stopped, and Space then starts
    // playback rather than pausing.
    PlaybackState.Stopped = true;
}

bool TForm1::PlaybackStep() {
    // Nothing is loaded until a video has been opened; playing then ends at once.
    if (VideoInfo.TotalFrames == 0 || !FAVProbe || !PreviewBitmap)
        return false;
    if (!FAVProbe->Decode() || !FAVProbe->CopyPicture(*PreviewBitmap))
        return false;
    // The playback position is the decoder's time for the picture just copied into the preview
    // bitmap.
    PlaybackState.DecodePositionUs = FAVProbe->FrameTime();
    return true;
}

void TForm1::PAUSE_BUTTONClick() {
    PlaybackState.Stopped = true;
    Timer1.stop();
}

// Runs a nested event loop for the interval, so input and painting go on and can re-enter this
// window's handlers (pause, close, keys) before it returns.
void TForm1::PumpDelay(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void TForm1::MIN_BUTTONClick() {
    showMinimized();
}

void TForm1::EXIT_BUTTONClick() {
    close();
}

void TForm1::BrioButton3Click() {
    // Opens the menu 20 pixels below the menu button's top-left corner, mapped to screen
    // coordinates.
    PopupMenu->popup(mapToGlobal(BrioButton3->pos() + QPoint(0, 20)));
}

void TForm1::About1Click() {
    // Nothing opens while about_form is null.
    if (!about_form)
        return;
    CentreOver(about_form, frameGeometry());
    about_form->exec();
}
