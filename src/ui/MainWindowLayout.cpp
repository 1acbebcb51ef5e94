// The main window's controls, where they stand and how they are wired to the session, the
// player and the window's handlers.

#include "ui/MainWindow.h"

#include "ui/CaptureFilters.h"
#include "ui/HoverImage.h"
#include "ui/Links.h"
#include "ui/OpenAddress.h"
#include "ui/OutputChoicesPanel.h"
#include "ui/PictureButton.h"
#include "ui/PicturePreview.h"
#include "ui/PositionBar.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"
#include "ui/TableText.h"
#include "ui/TimeEditGroup.h"
#include "ui/VideoFactsPanel.h"
#include "ui/WorkAreaBar.h"

#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>

#include <functional>

namespace {

// Makes a picture button drawn from the given strip at a fixed place; an empty hint leaves it
// without a tooltip.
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

} // namespace

// Creates every control of the window at fixed pixel places. The background comes first because
// later siblings paint over earlier ones. ConnectParts and ConfigureOpenDialog run after this and
// rely on the pointers it fills.
void MainWindow::BuildLayout() {
    Background = new HoverImage(this);
    Background->setObjectName("MAIN_IMAGE");
    Background->setGeometry(0, 0, 790, 530);
    Background->setPicture(Skin::MainBackground());
    new WindowDragger(Background);

    OpenButton = MakeButton(this, "OPEN_BUTTON", Skin::OpenButton(), QRect(380, 49, 67, 31));
    VideoPath = new QLineEdit(this);
    VideoPath->setObjectName("path");
    VideoPath->setGeometry(99, 54, 265, 21);
    // The path box only shows the chosen name. Opening sets it, and a printable key typed into it
    // brings up PathPrompt instead (see KeyEvent).
    VideoPath->setReadOnly(true);
    VideoPath->setFont(Skin::UiFont(11));
    VideoPath->setPlaceholderText(PathPrompt);
    QPalette pathColours = VideoPath->palette();
    // The placeholder prompt shows in light grey, and a set name shows in black.
    pathColours.setColor(QPalette::PlaceholderText, QColor(0xc0, 0xc0, 0xc0));
    pathColours.setColor(QPalette::Text, Qt::black);
    VideoPath->setPalette(pathColours);
    VideoPath->setStyleSheet("QLineEdit { background: white; border: 1px solid #c8d1db;"
                             " border-radius: 3px; padding: 0 4px; }");
    // The window opens with the focus off the picture buttons, so that Space plays and
    // pauses until the user tabs to a button.
    VideoPath->setFocus();

    BuildPlayer();
    Position = new PositionBar(this);
    AreaBar = new WorkAreaBar(this);
    StartTimes = new TimeEditGroup(this, "StartTimes", 305, {"SH_EDIT", "SM_EDIT", "SS_EDIT"});
    EndTimes = new TimeEditGroup(this, "EndTimes", 423, {"EH_EDIT", "EM_EDIT", "ES_EDIT"});
    Facts = new VideoFactsPanel(this);
    Output = new OutputChoicesPanel(this);

    // At build time CurrentEffect is still None, so the icon and caption show that effect until
    // the settings folder's remembered effect is applied.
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
    // The open dialog is only created here; the constructor later calls ConfigureOpenDialog to
    // fill in its filters and options, while the save dialog is set up right away.
    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName("OpenDialog");
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName("SaveDialog");
    ConfigureSaveDialog();
}

// Builds the preview and the six playback buttons. DisplayRaster gets the same 478 x 318 size as
// the frame and display, because ShowDisplay copies it row for row into the picture. Showing it at
// once puts the freshly allocated raster on screen before any video opens.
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

    // Each entry holds the address of the member to fill, so one loop creates and stores all six
    // buttons.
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
    // The buttons are 34 wide and 40 apart, leaving 6 px gaps: Play starts at x 26 and Capture at
    // 26 + 5 * 40 = 226.
    int x = 26;
    for (const auto &b : buttons) {
        *b.Button =
            MakeButton(this, b.Name, Skin::PlaybackButton(b.Glyph), QRect(x, 419, 34, 31), b.Hint);
        x += 40;
    }
}

// Help, home and social stay local because nothing touches them after wiring. MenuButton is a
// member because onMenuClicked places the menu under it.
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
    // Closing goes through closeEvent, which closes the player.
    connect(exit, &PictureButton::OnClick, this, &QWidget::close);

    Menu = new QMenu(this);
    Menu->setObjectName("PopupMenu");
    const struct {
        const char *Name;
        const char *Caption;
        // A std::function gives the different lambdas one element type, so they fit in one array.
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
        // The window is the connection's context, so each item's connection ends when the window
        // is destroyed.
        connect(action, &QAction::triggered, this, item.Act);
    }
}

// Wires every control to its handler. It dereferences the pointers BuildLayout created, so it must
// run after it.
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
    // Positions the player reports during playback go to the time edits. The decoder's release
    // freezes the position bar and removes the window's key filter.
    connect(&Player, &PlaybackController::PositionReached, this, &MainWindow::ShowPositionInEdits);
    connect(&Player, &PlaybackController::DecoderReleased, this, &MainWindow::LetGoOfVideo);
    connect(Position, &PositionBar::JumpRequested, this, &MainWindow::onPositionBarPressed);

    // A marker stands for a time only while there is a video to take it.
    AreaBar->SetMayMove(
        [this] { return Session.Loaded() && PlayButton->isEnabled() && Player.Usable(); });
    connect(AreaBar, &WorkAreaBar::SetStartClicked, this, &MainWindow::onSetStartClicked);
    connect(AreaBar, &WorkAreaBar::SetEndClicked, this, &MainWindow::onSetEndClicked);
    // The bool tells onMarkerDropped which marker moved: false for the start, true for the end.
    connect(AreaBar, &WorkAreaBar::StartDropped, this,
            [this](int pixels) { onMarkerDropped(pixels, false); });
    connect(AreaBar, &WorkAreaBar::EndDropped, this,
            [this](int pixels) { onMarkerDropped(pixels, true); });
    for (TimeEditGroup *group : {StartTimes, EndTimes})
        connect(group, &TimeEditGroup::Edited, this, [this, group] { onTimeEdited(group); });
    // Any change to the session's work area redraws the counts, whichever part made the change.
    connect(&Session, &VideoSession::WorkAreaChanged, this, &MainWindow::ShowWorkAreaCounts);

    connect(Output, &OutputChoicesPanel::SizeListActivated, this, &MainWindow::onSizeListActivated);
    connect(Output, &OutputChoicesPanel::WidthEdited, this, &MainWindow::onWidthEdited);
    connect(Output, &OutputChoicesPanel::HeightEdited, this, &MainWindow::onHeightEdited);
    connect(Output, &OutputChoicesPanel::KeepProportionsClicked, this,
            &MainWindow::onKeepProportionsClicked);
    connect(Output, &OutputChoicesPanel::ImagesPerSecondEdited, this,
            &MainWindow::onImagesPerSecondEdited);
    // Choosing a filter writes the choices to Setup.ini straight away.
    connect(Output, &OutputChoicesPanel::FilterChosen, this, &MainWindow::KeepOutputChoices);
    connect(Output, &OutputChoicesPanel::OutputKindClicked, this, &MainWindow::onOutputKindClicked);
    connect(EffectsButton, &PictureButton::OnClick, this, &MainWindow::onEffectsClicked);
}

// The save dialog's filters come from CaptureFormats in the same order, so kCaptureDefaultFormat
// indexes the list and the formats alike and must be below their count.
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
    // The default suffix matches the preselected filter, and the handler below keeps it in step
    // when the user picks another filter.
    SaveDialog->setDefaultSuffix(CaptureSuffix(*formats[kCaptureDefaultFormat]));
    PicturePreview::AttachTo(SaveDialog);
    // A name typed without an extension takes the chosen filter's.
    connect(SaveDialog, &QFileDialog::filterSelected, SaveDialog, [this](const QString &filter) {
        // Takes the text after the last "*." and drops the closing bracket, so "X (*.png)" gives
        // "png". A filter with no "*." leaves the suffix as it was.
        const int star = filter.lastIndexOf("*.");
        if (star >= 0)
            SaveDialog->setDefaultSuffix(filter.mid(star + 2).chopped(1));
    });
}
