#include "ui/EffectPicker.h"

#include "ui/HoverImage.h"
#include "ui/PictureButton.h"
#include "ui/PumpDelay.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"
#include "ui/TableText.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

bool PickerDocked = false;
namespace {

constexpr int PickerWidth = 202;
constexpr int PickerHeight = 529;
constexpr int EffectButtonTop = 28;
constexpr int EffectButtonHeight = 40;

// The buttons keep the names they have always had; the fourth name went to the close button.
const char *const EffectButtonNames[kEffectCount] = {
    "BrioButton1", "BrioButton2", "BrioButton3",  "BrioButton5",  "BrioButton6",  "BrioButton7",
    "BrioButton8", "BrioButton9", "BrioButton10", "BrioButton11", "BrioButton12", "BrioButton13"};

} // namespace

EffectPicker::EffectPicker(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("Form3");
    setWindowTitle("Effects");
    setFixedSize(PickerWidth, PickerHeight);

    Background = new HoverImage(this);
    Background->setObjectName("Image1");
    Background->setGeometry(0, 0, PickerWidth, PickerHeight);
    Background->setPicture(Skin::PickerBackground());
    new WindowDragger(Background);

    for (size_t row = 0; row < kEffects.size(); ++row) {
        const EffectKind effect = kEffects[row].Kind;
        const int top = EffectButtonTop + static_cast<int>(row) * EffectButtonHeight;
        auto *b = new PictureButton(this);
        b->setObjectName(EffectButtonNames[row]);
        b->setProperty("tag", static_cast<int>(effect));
        b->setPicture(Skin::EffectButton(effect));
        b->setGeometry(4, top, 192, EffectButtonHeight);
        b->setToolTip(EffectText(effect));
        connect(b, &PictureButton::OnClick, this, [this, effect] { onEffectClicked(effect); });
        EffectButtons[row] = b;
    }

    CloseButton = new PictureButton(this);
    CloseButton->setObjectName("BrioButton4");
    CloseButton->setPicture(Skin::CloseButton());
    CloseButton->setGeometry(144, 0, 45, 19);
    connect(CloseButton, &PictureButton::OnClick, this, &EffectPicker::onCloseClicked);

    // Created with the main window as its parent, the drawer docks to that window and
    // stays above it.
    if (parent)
        Main = parent->window();
    SetVisibleFrom(0);
    PickerDocked = false;
}

void EffectPicker::SetMainWindow(QWidget *mainWindow) {
    Main = mainWindow;
}

QRect EffectPicker::MainGeometry() const {
    return Main ? Main->frameGeometry() : QRect();
}

void EffectPicker::SetVisibleFrom(int left) {
    const QRegion visible = RoundedWindowRegion(size(), left, 0);
    // An empty mask means no mask at all to the toolkit; a region outside the window hides
    // every pixel instead.
    setMask(visible.isEmpty() ? QRegion(-2, -2, 1, 1) : visible);
}

void EffectPicker::showEvent(QShowEvent *e) {
    // Shown, but nothing of it visible until the slide uncovers it.
    SetVisibleFrom(width());
    QWidget::showEvent(e);
}

void EffectPicker::Open() {
    // A window manager that places the drawer on showing must not pull the main window
    // after it; the slide docks the two again once it has finished.
    PickerDocked = false;
    show();
    raise();
    OpeningSlide();
}

void EffectPicker::OpeningSlide() {
    PickerDocked = false;
    move(x(), MainGeometry().top());
    int c = width();
    while (c > 0) {
        const QRect main = MainGeometry();
        move(main.left() + main.width() - c, main.top());
        SetVisibleFrom(c);
        QCoreApplication::processEvents();
        PumpDelay(SlidePauseMs);
        c = std::max(c - SlideStep, 0);
    }
    PickerDocked = true;
}

void EffectPicker::ClosingSlide() {
    PickerDocked = false;
    move(x(), MainGeometry().top());
    int c = 0;
    while (c < width()) {
        SetVisibleFrom(c);
        const QRect main = MainGeometry();
        move(main.left() + main.width() - c, main.top());
        QCoreApplication::processEvents();
        PumpDelay(SlidePauseMs);
        c = std::min(c + SlideStep, width());
    }
    PickerDocked = true;
}

void EffectPicker::onCloseClicked() {
    ClosingSlide();
    close();
}

void EffectPicker::onEffectClicked(EffectKind effect) {
    emit EffectChosen(effect);
    ClosingSlide();
    emit RedrawPreview();
    close();
}

void EffectPicker::closeEvent(QCloseEvent *e) {
    emit PickerClosed();
    QWidget::closeEvent(e);
}

void EffectPicker::moveEvent(QMoveEvent *e) {
    QWidget::moveEvent(e);
    if (!PickerDocked || !Main)
        return;
    PickerDocked = false;
    Main->move(x() - Main->width() + DockOverlap, y());
    PickerDocked = true;
}

void EffectPicker::FollowMainWindow() {
    if (!PickerDocked || !Main)
        return;
    PickerDocked = false;
    const QRect main = MainGeometry();
    move(main.left() + main.width() - DockOverlap, main.top());
    PickerDocked = true;
}
