#include "ui/MainWindow.h"
#include "ui/PumpDelay.h"

#include "app/SettingsFolder.h"
#include "imaging/Effects.h"
#include "ui/AboutWindow.h"
#include "ui/PictureButton.h"
#include "ui/HoverImage.h"
#include "ui/CaptureFilters.h"
#include "ui/EffectPicker.h"
#include "ui/FileDialogs.h"
#include "ui/Links.h"
#include "ui/MessageAsk.h"
#include "ui/OpenAddress.h"
#include "ui/PicturePreview.h"
#include "ui/ExportDialog.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"
#include "ui/TableText.h"
#include "video/Timing.h"
#include "video/VideoProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

#include <cstring>

MainWindow *Form1 = nullptr;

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

QLabel *MakeLabel(QWidget *parent, const QString &text, QRect at, bool bold = false,
                  const char *name = nullptr) {
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(name);
    l->setFont(Skin::UiFont(11, bold));
    l->setStyleSheet("color: #1f2933; background: transparent;");
    l->setGeometry(at);
    return l;
}

// The spin edits keep their arrows, so a mouse can step them; the text gets the rest of
// the narrow box.
void StyleSpinEdit(QAbstractSpinBox *box) {
    box->setFont(Skin::UiFont(10));
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

void ShowPlainMessage(QWidget *over, const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, over);
    box.exec();
}

} // namespace

MainWindow::MainWindow(std::unique_ptr<VideoDecoder> probe, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), Session(std::move(probe), *this, *this) {
    setObjectName("Form1");
    setWindowTitle("Stillreel");
    setFixedSize(790, 530);
    // A video file dropped anywhere on the window opens as the open button would open it.
    setAcceptDrops(true);
    LibAVFolder = QCoreApplication::applicationDirPath() + "/LibAV";
    BuildLayout();
    FormCreate();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    if (Form1 == this)
        Form1 = nullptr;
}

void MainWindow::BuildLayout() {
    MAIN_IMAGE = new HoverImage(this);
    MAIN_IMAGE->setObjectName("MAIN_IMAGE");
    MAIN_IMAGE->setGeometry(0, 0, 790, 530);
    MAIN_IMAGE->setPicture(Skin::MainBackground());
    new TWindowDragger(MAIN_IMAGE);

    OPEN_BUTTON = MakeButton(this, "OPEN_BUTTON", Skin::OpenButton(), QRect(380, 49, 67, 31));
    connect(OPEN_BUTTON, &PictureButton::OnClick, this, &MainWindow::OPEN_BUTTONClick);

    path = new QLineEdit(this);
    path->setObjectName("path");
    path->setGeometry(99, 54, 265, 21);
    path->setReadOnly(true);
    path->setFont(Skin::UiFont(11));
    path->setPlaceholderText(PathPrompt);
    QPalette pathColours = path->palette();
    pathColours.setColor(QPalette::PlaceholderText, QColor(0xc0, 0xc0, 0xc0));
    pathColours.setColor(QPalette::Text, Qt::black);
    path->setPalette(pathColours);
    path->setStyleSheet("QLineEdit { background: white; border: 1px solid #c8d1db;"
                        " border-radius: 3px; padding: 0 4px; }");

    Panel3 = new QFrame(this);
    Panel3->setObjectName("Panel3");
    Panel3->setGeometry(21, 87, 478, 318);
    Panel3->setStyleSheet("QFrame#Panel3 { background: black; }");
    display = new HoverImage(Panel3);
    display->setObjectName("display");
    display->setGeometry(0, 0, 478, 318);
    display->setCursor(Qt::PointingHandCursor);
    DisplayRaster.Allocate(478, 318, 32);
    ShowDisplay();
    // The other buttons are left free for the desktop's own uses.
    connect(display, &HoverImage::OnMouseDown, this, [this](Qt::MouseButton button, QPoint) {
        if (button == Qt::LeftButton)
            displayClick();
    });

    const struct {
        PictureButton **Button;
        const char *Name;
        Skin::Glyph Glyph;
        const char *Hint;
        void (MainWindow::*Click)();
    } playback[] = {
        {&PLAY_BUTTON, "PLAY_BUTTON", Skin::Glyph::Play, "Play", &MainWindow::PLAY_BUTTONClick},
        {&PAUSE_BUTTON, "PAUSE_BUTTON", Skin::Glyph::Pause, "Pause", &MainWindow::PAUSE_BUTTONClick},
        {&STOP_BUTTON, "STOP_BUTTON", Skin::Glyph::Stop, "Stop", &MainWindow::STOP_BUTTONClick},
        {&PREV_BUTTON, "PREV_BUTTON", Skin::Glyph::Previous, "Previous frame",
         &MainWindow::PREV_BUTTONClick},
        {&NEXT_BUTTON, "NEXT_BUTTON", Skin::Glyph::Next, "Next frame", &MainWindow::NEXT_BUTTONClick},
        {&CAP_BUTTON, "CAP_BUTTON", Skin::Glyph::Capture, "Capture", &MainWindow::CAP_BUTTONClick},
    };
    int x = 26;
    for (const auto &b : playback) {
        *b.Button =
            MakeButton(this, b.Name, Skin::PlaybackButton(b.Glyph), QRect(x, 419, 34, 31), b.Hint);
        connect(*b.Button, &PictureButton::OnClick, this, b.Click);
        x += 40;
    }

    BuildTimeline();
    BuildWorkAreaControls();

    // The facts of the loaded video, two columns of three rows, read row by row.
    MakeLabel(this, "Video Information", QRect(518, 50, 200, 16), true);
    const struct {
        QLabel **Value;
        const char *Name;
        const char *Caption;
        int X, Y, CaptionWidth, ValueWidth;
    } facts[] = {
        {&duration_info, "duration_info", "Duration:", 516, 78, 56, 70},
        {&frame_info, "frame_info", "Total frames:", 645, 78, 60, 68},
        {&size_info, "size_info", "Size:", 516, 94, 56, 70},
        {&aspect_info, "aspect_info", "Aspect:", 645, 94, 60, 68},
        {&fps_info, "fps_info", "Frame Rate:", 516, 110, 56, 70},
        {&work_info, "work_info", "Work Area:", 645, 110, 60, 68},
    };
    // A size smaller than the body's, so the longest times keep clear of the next caption.
    for (const auto &f : facts) {
        MakeLabel(this, f.Caption, QRect(f.X, f.Y, f.CaptionWidth, 16), false,
                  qPrintable(QString(f.Name) + "_caption"))
            ->setFont(Skin::UiFont(9));
        *f.Value = MakeLabel(this, QString(), QRect(f.X + f.CaptionWidth, f.Y, f.ValueWidth, 16),
                             false, f.Name);
        (*f.Value)->setFont(Skin::UiFont(10));
    }

    BuildOutputControls();

    effects_Image = new HoverImage(this);
    effects_Image->setObjectName("effects_Image");
    effects_Image->setGeometry(526, 426, 20, 20);
    effects_Image->setStretch(true);
    effects_Image->setPicture(Skin::EffectIcon(CurrentEffect));
    Label11 = new QLabel(EffectText(CurrentEffect), this);
    Label11->setObjectName("Label11");
    Label11->setFont(Skin::UiFont(12, true));
    Label11->setStyleSheet("color: #1f2933; background: transparent;");
    Label11->move(567, 429);
    Label11->resize(88, 16);
    BrioButton1 =
        MakeButton(this, "BrioButton1", Skin::EffectsButton(), QRect(680, 422, 66, 25), "Effects");
    connect(BrioButton1, &PictureButton::OnClick, this, &MainWindow::BrioButton1Click);

    RUN_BUTTON = MakeButton(this, "RUN_BUTTON", Skin::RunButton(), QRect(649, 474, 93, 44));
    connect(RUN_BUTTON, &PictureButton::OnClick, this, &MainWindow::RUN_BUTTONClick);
    HELP_BUTTON = MakeButton(this, "HELP_BUTTON", Skin::HelpButton(), QRect(8, 496, 67, 21));
    connect(HELP_BUTTON, &PictureButton::OnClick, this, &MainWindow::HELP_BUTTONClick);
    HOME_BUTTON = MakeButton(this, "HOME_BUTTON", Skin::HomeButton(), QRect(89, 496, 67, 21));
    connect(HOME_BUTTON, &PictureButton::OnClick, this, &MainWindow::HOME_BUTTONClick);

    BrioButton4 =
        MakeButton(this, "BrioButton4", Skin::SocialButton(), QRect(610, 3, 30, 23), "Facebook");
    BrioButton3 =
        MakeButton(this, "BrioButton3", Skin::MenuButton(), QRect(642, 3, 30, 23), "Menu");
    MIN_BUTTON = MakeButton(this, "MIN_BUTTON", Skin::MinimiseButton(), QRect(704, 2, 27, 21));
    EXIT_BUTTON = MakeButton(this, "EXIT_BUTTON", Skin::ExitButton(), QRect(731, 2, 45, 21));
    connect(BrioButton4, &PictureButton::OnClick, this, &MainWindow::BrioButton4Click);
    connect(BrioButton3, &PictureButton::OnClick, this, &MainWindow::BrioButton3Click);
    connect(MIN_BUTTON, &PictureButton::OnClick, this, &MainWindow::MIN_BUTTONClick);
    connect(EXIT_BUTTON, &PictureButton::OnClick, this, &MainWindow::EXIT_BUTTONClick);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    ProductInfo1 = PopupMenu->addAction("Support via Email");
    ProductInfo1->setObjectName("ProductInfo1");
    CheckUpdate1 = PopupMenu->addAction("Support Twitter");
    CheckUpdate1->setObjectName("CheckUpdate1");
    About1 = PopupMenu->addAction("About");
    About1->setObjectName("About1");
    connect(ProductInfo1, &QAction::triggered, this, &MainWindow::ProductInfo1Click);
    connect(CheckUpdate1, &QAction::triggered, this, &MainWindow::CheckUpdate1Click);
    connect(About1, &QAction::triggered, this, &MainWindow::About1Click);

    Timer1.setInterval(200);
    connect(&Timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
    main_button3 = Skin::MainButton3();

    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName("OpenDialog");
    OpenDialog->setNameFilters(OpenFilters);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName("SaveDialog");
    ConfigureSaveDialog();
}

void MainWindow::BuildOutputControls() {
    MakeLabel(this, "Output Size:", QRect(513, 161, 79, 16), true);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->addItems({"Original Size", "User-defined"});
    ComboBox2->setGeometry(592, 159, 172, 20);
    ComboBox2->setFont(Skin::UiFont(11));
    connect(ComboBox2, &QComboBox::activated, this, [this](int) { ComboBox2Select(); });

    MakeLabel(this, "Width:", QRect(587, 193, 37, 16));
    MakeLabel(this, "Height:", QRect(674, 193, 42, 16));
    for (QSpinBox **box : {&pic_width, &pic_height}) {
        *box = new QSpinBox(this);
        (*box)->setRange(0, 10000);
        (*box)->setSingleStep(1);
        StyleSpinEdit(*box);
    }
    pic_width->setObjectName("pic_width");
    pic_width->setGeometry(625, 191, 46, 20);
    pic_height->setObjectName("pic_height");
    pic_height->setGeometry(717, 191, 46, 20);
    connect(pic_width, &QSpinBox::valueChanged, this, [this](int) { pic_widthChange(); });
    connect(pic_height, &QSpinBox::valueChanged, this, [this](int) { pic_heightChange(); });

    CheckBox5 = new QCheckBox("  Constrain Proportion", this);
    CheckBox5->setObjectName("CheckBox5");
    CheckBox5->setChecked(true);
    CheckBox5->setGeometry(593, 224, 173, 18);
    // Room for the ratio after the caption; the caption's own leading spaces stand apart
    // from the box.
    CheckBox5->setFont(Skin::UiFont(10));
    CheckBox5->setStyleSheet("QCheckBox { spacing: 0px; }");
    connect(CheckBox5, &QCheckBox::clicked, this, &MainWindow::CheckBox5Click);

    auto *interpolation =
        MakeLabel(this, "Interpolation Option for resize:", QRect(516, 244, 140, 30));
    interpolation->setWordWrap(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems({"Smooth", "Sharpen", "Sawtooth"});
    ComboBox1->setCurrentIndex(1);
    ComboBox1->setGeometry(658, 249, 105, 20);
    ComboBox1->setFont(Skin::UiFont(11));

    IPS = new QDoubleSpinBox(this);
    IPS->setObjectName("IPS");
    IPS->setRange(0, 10000);
    IPS->setSingleStep(0.5);
    IPS->setDecimals(2);
    IPS->setValue(1);
    IPS->setGeometry(521, 308, 46, 20);
    StyleSpinEdit(IPS);
    connect(IPS, &QDoubleSpinBox::valueChanged, this, [this](double) { IPSChange(); });
    MakeLabel(this, "Images Per Second.", QRect(569, 311, 100, 16))->setFont(Skin::UiFont(10));
    total_info = MakeLabel(this, QString(), QRect(670, 311, 104, 16), false, "total_info");
    // The count keeps a gap after the caption before it.
    total_info->setFont(Skin::UiFont(10));
    total_info->setIndent(6);

    RadioButton1 = new QRadioButton("Serial Pictures", this);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setChecked(true);
    RadioButton1->setGeometry(529, 362, 160, 18);
    RadioButton2 = new QRadioButton("Animated GIF", this);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton2->setGeometry(529, 384, 160, 18);
    for (QRadioButton *r : {RadioButton1, RadioButton2}) {
        r->setFont(Skin::UiFont(11));
        connect(r, &QRadioButton::clicked, this, &MainWindow::RadioButtonClick);
    }
}

void MainWindow::ConfigureSaveDialog() {
    QStringList list;
    const std::vector<const PictureFormatDescription *> formats = CaptureFormats();
    for (const PictureFormatDescription *f : formats)
        list << CaptureFilterText(*f);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    // The overwrite question is the program's own, asked through its message window.
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    SaveDialog->setNameFilters(list);
    SaveDialog->selectNameFilter(list[kCaptureDefaultFormat]);
    SaveDialog->setDefaultSuffix(CaptureSuffix(*formats[kCaptureDefaultFormat]));
    TPicturePreview::AttachTo(SaveDialog);
    // A name typed without an extension takes the chosen filter's.
    connect(SaveDialog, &QFileDialog::filterSelected, SaveDialog, [this](const QString &filter) {
        const int star = filter.lastIndexOf("*.");
        if (star >= 0)
            SaveDialog->setDefaultSuffix(filter.mid(star + 2).chopped(1));
    });
}

void MainWindow::FormCreate() {
    SettingsFolder = ComputeSettingsFolder();
    SetRoundedRegion(this);
    // The marker-drag watcher sees every mouse event of the program first, and every key:
    // no control gets a watcher of its own, or a key would reach the handler twice.
    qApp->installEventFilter(this);
    PositionBarBitmap = std::make_unique<QImage>(219, 15, QImage::Format_RGB32);
    OpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    OpenDialog->setOption(QFileDialog::ReadOnly, true);
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setSizeGripEnabled(true);
    SetPlaybackButtonsEnabled(false);
}

void MainWindow::SetPlaybackButtonsEnabled(bool on) {
    for (PictureButton *b :
         {PLAY_BUTTON, PAUSE_BUTTON, STOP_BUTTON, PREV_BUTTON, NEXT_BUTTON, CAP_BUTTON})
        b->setEnabled(on);
}

void MainWindow::showEvent(QShowEvent *e) {
    FormShow();
    QWidget::showEvent(e);
}

void MainWindow::FormShow() {
    CentreOnScreen(this);
}

void MainWindow::moveEvent(QMoveEvent *e) {
    QWidget::moveEvent(e);
    // The docked picker follows, hidden or not; its own move handling stays quiet meanwhile.
    if (Picker)
        Picker->FollowMainWindow();
}

namespace {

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
    // Closing is always allowed.
    FormClose();
    QWidget::closeEvent(e);
}

void MainWindow::FormClose() {
    Session.Playback().Stopped = true;
    Timer1.stop();
    if (BusyLoops > 0)
        ReleasePending = true;
    else
        ReleaseResources();
}

void MainWindow::ReleaseResources() {
    ReleasePending = false;
    if (Released)
        return;
    Session.Release();
    PositionBarBitmap.reset();
    qApp->removeEventFilter(this);
    Released = true;
}

bool MainWindow::Usable() const {
    return !Released && !ReleasePending && Session.HasDecoder();
}

MainWindow::TBusyLoop::TBusyLoop(MainWindow &form) : Form(form) {
    ++Form.BusyLoops;
}

MainWindow::TBusyLoop::~TBusyLoop() {
    if (--Form.BusyLoops == 0 && Form.ReleasePending)
        Form.ReleaseResources();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *e) {
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return KeyEvent(watched, e);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return MarkerEvent(watched, e);
    default:
        return QWidget::eventFilter(watched, e);
    }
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
    if (e->type() == QEvent::KeyPress)
        FormKeyDown(key);
    else
        FormKeyUp(key);
    if (e->type() != QEvent::KeyPress)
        return false;
    if (w == path && !key->text().isEmpty() && key->text() != " " && key->text()[0].isPrint()) {
        // The name comes from the open dialog only; say so instead of taking the key.
        ShowPlainMessage(this, PathPrompt);
        return true;
    }
    QWidget *sizeBox = w->parentWidget();
    if ((sizeBox == pic_width || sizeBox == pic_height || w == pic_width || w == pic_height) &&
        !key->text().isEmpty()) {
        const QSignalBlocker quiet(ComboBox2);
        ComboBox2->setCurrentIndex(1);
    }
    return false;
}

void MainWindow::FormKeyDown(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Space:
        // A held Space would toggle playback on every repeat.
        if (e->isAutoRepeat())
            return;
        if (Session.Playback().Stopped)
            PLAY_BUTTONClick();
        else
            PAUSE_BUTTONClick();
        break;
    case Qt::Key_Escape:
        Session.Playback().AbortSeek = true;
        break;
    default:
        break;
    }
}

void MainWindow::FormKeyUp(QKeyEvent *e) {
    // Repeats of a held key arrive as release-press pairs; only the real release counts.
    if (e->key() == Qt::Key_Escape && !e->isAutoRepeat())
        Session.Playback().AbortSeek = false;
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
    display->setPicture(image);
}

void MainWindow::ShowPicture(TDibRaster &previewBitmap) {
    PreviewFrame(DisplayRaster, previewBitmap, CurrentEffect);
    ShowDisplay();
}

void MainWindow::RedrawPreview() {
    if (Usable())
        Session.ShowPictureAgain();
}

// ---- Opening ----

void MainWindow::OPEN_BUTTONClick() {
    setCursor(Qt::WaitCursor);
    display->setCursor(Qt::WaitCursor);
    OPEN_BUTTON->setEnabled(false);
    QCoreApplication::processEvents();
    OpenDialog->selectNameFilter(OpenFilters[6]);
    const QString chosen = RunFileDialog(*OpenDialog, SettingsFolder, OpenFolderKey);
    if (!chosen.isEmpty()) {
        OpenVideoFile(chosen);
        return;
    }
    QCoreApplication::processEvents();
    OPEN_BUTTON->setEnabled(true);
    unsetCursor();
    display->setCursor(Qt::PointingHandCursor);
}

void MainWindow::OpenVideoFile(const QString &fileName) {
    setCursor(Qt::WaitCursor);
    display->setCursor(Qt::WaitCursor);
    OPEN_BUTTON->setEnabled(false);
    const auto finish = [this] {
        QCoreApplication::processEvents();
        OPEN_BUTTON->setEnabled(true);
        unsetCursor();
        display->setCursor(Qt::PointingHandCursor);
    };
    path->setText(QDir::toNativeSeparators(fileName));
    QCoreApplication::processEvents();
    if (!Usable()) {
        finish();
        return;
    }
    // Whatever played or searched in the old video ends before the decoder turns to the new.
    Session.Playback().Stopped = true;
    Timer1.stop();
    TBusyLoop busy(*this);
    const OpenOutcome outcome = Session.Open(LibAVFolder.toStdString(), fileName.toStdString());
    if (outcome == OpenOutcome::LibrariesMissing) {
        ShowPlainMessage(this, LaunchErrorText);
        finish();
        return;
    }
    {
        const QSignalBlocker quiet(ComboBox2);
        ComboBox2->setCurrentIndex(0);
    }
    if (outcome != OpenOutcome::Opened) {
        ShowNotice(this, UnrecognizedVideoText);
        path->clear();
        SetPlaybackButtonsEnabled(false);
        ClearVideoFacts();
        // Nothing of the old video may stay on screen beside the empty facts.
        std::fill(DisplayRaster.Pixels.begin(), DisplayRaster.Pixels.end(), 0);
        ShowDisplay();
        work_image->hide();
        PaintBox1Paint();
        finish();
        return;
    }
    // The session takes the video's own size and proportions; the box may have been cleared.
    Session.ApplyConstraint(CheckBox5->isChecked());
    ShowOutputSize();
    ShowConstraintCaption();
    FillVideoFacts();

    work_image->show();
    Session.Playback().FrameIndex = 0;
    PaintBox1Paint();
    SetPlaybackButtonsEnabled(true);
    ResetMarkers();
    finish();
}

void MainWindow::FillVideoFacts() {
    const VideoFacts facts =
        DescribeVideo(Session.Info(), Session.Area(), LocaleDecimalSeparator());
    Session.Playback().UpdatingEdits = true;
    duration_info->setText(QString::fromStdString(facts.Duration));
    frame_info->setText(QString::fromStdString(facts.Frames));
    size_info->setText(QString::fromStdString(facts.Size));
    aspect_info->setText(QString::fromStdString(facts.Aspect));
    fps_info->setText(QString::fromStdString(facts.FrameRate));
    UpdateWorkAreaInfo();
    for (QLineEdit *e : {SH_EDIT, SM_EDIT, SS_EDIT})
        e->setText("00");
    Session.Playback().UpdatingEdits = false;
    ShowTimeInEdits(Session.Info().DurationUs, true);
}

void MainWindow::ClearVideoFacts() {
    for (QLabel *l : {duration_info, frame_info, size_info, aspect_info, fps_info, work_info})
        l->clear();
}

// ---- Output size and choices ----

void MainWindow::ComboBox2Select() {
    Session.UseVideoSize();
    ShowOutputSize();
    if (ComboBox2->currentIndex() == 1)
        pic_width->setFocus();
    CheckBox5Click();
}

void MainWindow::ShowOutputSize() {
    // The boxes change only to follow the session; their own handlers stay out of it.
    ApplyingConstraint = true;
    pic_width->setValue(Session.OutputWidth());
    pic_height->setValue(Session.OutputHeight());
    ApplyingConstraint = false;
    // A side beyond a box's range stands at the box's limit, and the box is what the user
    // sees and what is written.
    if (pic_width->value() != Session.OutputWidth() ||
        pic_height->value() != Session.OutputHeight())
        Session.SetOutputSize(pic_width->value(), pic_height->value());
}

void MainWindow::pic_widthChange() {
    if (ApplyingConstraint)
        return;
    Session.SetOutputWidth(pic_width->value());
    ShowOutputSize();
}

void MainWindow::pic_heightChange() {
    if (ApplyingConstraint)
        return;
    Session.SetOutputHeight(pic_height->value());
    ShowOutputSize();
}

void MainWindow::CheckBox5Click() {
    Session.ApplyConstraint(CheckBox5->isChecked());
    ShowConstraintCaption();
}

void MainWindow::ShowConstraintCaption() {
    // Without a height there is no ratio to show; the caption stays as it was.
    if (Session.ConstrainProportion() && Session.OutputHeight() == 0)
        return;
    CheckBox5->setText(QString::fromStdString(Session.ConstraintCaption()));
}

void MainWindow::IPSChange() {
    Session.SetImagesPerSecond(IPS->value());
    total_info->setText(QString("Total:%1 Frames.").arg(Session.Area().ExportCount));
}

void MainWindow::RadioButtonClick() {
    if (Exporter)
        Exporter->FillFormatList(!RadioButton1->isChecked());
}

ExportContext MainWindow::MakeRunContext() {
    ExportContext c;
    c.MainWindow = this;
    c.FAVProbe = Session.HasDecoder() ? &Session.Decoder() : nullptr;
    c.VideoInfo = &Session.Info();
    c.WorkArea = &Session.Area();
    c.PlaybackState = &Session.Playback();
    c.FramePicture = &Session.FramePicture();
    c.WriterParameters = Session.WriterParameters();
    c.KeepWriterParameters = [this](const PictureWriterParameters &parameters) {
        Session.SetWriterParameters(parameters);
    };
    c.SettingsFolder = SettingsFolder;
    c.path = [this] { return path->text(); };
    c.IPS = [this] { return IPS->value(); };
    c.pic_width = [this] { return double(pic_width->value()); };
    c.pic_height = [this] { return double(pic_height->value()); };
    c.ComboBox1 = [this] { return ComboBox1->currentIndex(); };
    c.Effect = [this] { return CurrentEffect; };
    c.ShowPicture = [this](TDibRaster &picture) { ShowPicture(picture); };
    return c;
}

void MainWindow::AttachEffectPicker(EffectPicker *picker) {
    Picker = picker;
    if (!picker)
        return;
    picker->SetMainWindow(this);
    connect(picker, &EffectPicker::EffectChosen, this, [this](EffectKind effect) {
        CurrentEffect = effect;
        Label11->setText(EffectText(effect));
        effects_Image->setPicture(Skin::EffectIcon(effect));
    });
    connect(picker, &EffectPicker::RedrawPreview, this, &MainWindow::RedrawPreview);
    connect(picker, &EffectPicker::PickerClosed, this, [this] { BrioButton1->setEnabled(true); });
}

void MainWindow::AttachExportDialog(ExportDialog *dialog) {
    Exporter = dialog;
}

void MainWindow::RUN_BUTTONClick() {
    if (!Usable() || Session.Decoder().VideoStreamCount() <= 0) {
        ShowPlainMessage(this, "Please input video file.");
        return;
    }
    // Nothing to export; say why rather than do nothing.
    if (path->text().isEmpty()) {
        ShowPlainMessage(this, "Please input video file.");
        return;
    }
    if (IPS->value() == 0) {
        ShowNotice(this, "Images Per Second is 0: there are no pictures to export.\rPlease "
                         "set a number above 0.");
        return;
    }
    TBusyLoop busy(*this);
    setCursor(Qt::WaitCursor);
    SeekAndShow(Session.Area().StartUs);
    Session.SetFrameIndexFrom(Session.Area().StartUs);
    PaintBox1Paint();
    ShowTimeInEdits(Session.Area().StartUs, false);
    unsetCursor();
    if (!Exporter || !Usable())
        return;
    Exporter->FillFormatList(!RadioButton1->isChecked());
    // The decoder and the bitmaps stay until the dialog's run has let go of them.
    Exporter->ShowFor(MakeRunContext());
}

void MainWindow::BrioButton1Click() {
    if (!Picker)
        return;
    BrioButton1->setEnabled(false);
    Picker->Open();
}

// ---- Window, help and links ----

void MainWindow::MIN_BUTTONClick() {
    showMinimized();
}

void MainWindow::EXIT_BUTTONClick() {
    close();
}

void MainWindow::HELP_BUTTONClick() {
    const QString help = QCoreApplication::applicationDirPath() + '/' + HelpFileName;
    if (!QFileInfo::exists(help)) {
        ShowNotice(this, QString("The help file %1 is missing.\rPlease reinstall.").arg(help));
        return;
    }
    OpenAddress(this, QUrl::fromLocalFile(help));
}

void MainWindow::HOME_BUTTONClick() {
    OpenAddress(this, QUrl(Links::MakerAddress));
}

void MainWindow::BrioButton4Click() {
    OpenAddress(this, QUrl(Links::SocialPageAddress));
}

void MainWindow::BrioButton3Click() {
    PopupMenu->popup(mapToGlobal(BrioButton3->pos() + QPoint(0, 20)));
}

void MainWindow::ProductInfo1Click() {
    OpenAddress(this, QUrl(Links::SupportMailAddress));
}

void MainWindow::CheckUpdate1Click() {
    OpenAddress(this, QUrl(Links::TwitterPageAddress));
}

void MainWindow::About1Click() {
    if (!about_form)
        return;
    CentreOver(about_form, frameGeometry());
    about_form->exec();
}
