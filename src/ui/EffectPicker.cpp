#include "ui/EffectPicker.h"
#include "ui/PumpDelay.h"

#include "ui/BrioButton.h"
#include "ui/BrioImage.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"
#include "ui/TableText.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

bool PickerDocked = false;
TForm3 *Form3 = nullptr;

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

TForm3::TForm3(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("Form3");
    setWindowTitle("Effects");
    setFixedSize(PickerWidth, PickerHeight);

    Image1 = new TBrioImage(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, PickerWidth, PickerHeight);
    Image1->setPicture(Skin::PickerBackground());
    new TWindowDragger(Image1);

    for (size_t row = 0; row < kEffects.size(); ++row) {
        const EffectKind effect = kEffects[row].Kind;
        const int top = EffectButtonTop + static_cast<int>(row) * EffectButtonHeight;
        auto *b = new TBrioButton(this);
        b->setObjectName(EffectButtonNames[row]);
        b->setProperty("tag", static_cast<int>(effect));
        b->setPicture(Skin::EffectButton(effect));
        b->setGeometry(4, top, 192, EffectButtonHeight);
        b->setToolTip(EffectText(effect));
        connect(b, &TBrioButton::OnClick, this, [this, effect] { BrioButton1Click(effect); });
        EffectButtons[row] = b;
    }
    BrioButton1 = EffectButtons[0];

    BrioButton4 = new TBrioButton(this);
    BrioButton4->setObjectName("BrioButton4");
    BrioButton4->setPicture(Skin::CloseButton());
    BrioButton4->setGeometry(144, 0, 45, 19);
    connect(BrioButton4, &TBrioButton::OnClick, this, &TForm3::BrioButton4Click);

    // Created with the main window as its parent, the drawer docks to that window and
    // stays above it.
    if (parent)
        Main = parent->window();
    FormCreate();
}

TForm3::~TForm3() {
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::SetMainWindow(QWidget *mainWindow) {
    Main = mainWindow;
}

QRect TForm3::MainGeometry() const {
    return Main ? Main->frameGeometry() : QRect();
}

void TForm3::FormCreate() {
    SetVisibleFrom(0);
    PickerDocked = false;
}

void TForm3::SetVisibleFrom(int left) {
    const QRegion visible = RoundedWindowRegion(size(), left, 0);
    // An empty mask means no mask at all to the toolkit; a region outside the window hides
    // every pixel instead.
    setMask(visible.isEmpty() ? QRegion(-2, -2, 1, 1) : visible);
}

void TForm3::showEvent(QShowEvent *e) {
    FormShow();
    QWidget::showEvent(e);
}

void TForm3::FormShow() {
    // Shown, but nothing of it visible until the slide uncovers it.
    SetVisibleFrom(width());
}

void TForm3::Open() {
    // A window manager that places the drawer on showing must not pull the main window
    // after it; the slide docks the two again once it has finished.
    PickerDocked = false;
    show();
    raise();
    OpeningSlide();
}

void TForm3::PumpDelay(int milliseconds) {
    ::PumpDelay(milliseconds);
}

void TForm3::OpeningSlide() {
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

void TForm3::ClosingSlide() {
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

void TForm3::BrioButton4Click() {
    ClosingSlide();
    close();
}

void TForm3::BrioButton1Click(EffectKind effect) {
    emit EffectChosen(effect);
    ClosingSlide();
    emit RedrawPreview();
    close();
}

void TForm3::closeEvent(QCloseEvent *e) {
    FormClose();
    QWidget::closeEvent(e);
}

void TForm3::FormClose() {
    emit PickerClosed();
}

void TForm3::moveEvent(QMoveEvent *e) {
    QWidget::moveEvent(e);
    if (!PickerDocked || !Main)
        return;
    PickerDocked = false;
    Main->move(x() - Main->width() + DockOverlap, y());
    PickerDocked = true;
}

void TForm3::FollowMainWindow() {
    if (!PickerDocked || !Main)
        return;
    PickerDocked = false;
    const QRect main = MainGeometry();
    move(main.left() + main.width() - DockOverlap, main.top());
    PickerDocked = true;
}
