/*
 * Shows one frame of a four-frame strip and changes frames on pointer, mouse and key events, with
 * a timer-driven fade between frames 0 and 1. Surface holds the picture to paint: Draw sets it and
 * repaints at once with SelfDraw raised, while every other paint resets it to the resting frame.
 * FadeIn, FadeOut and FadeAlpha are advanced only by StepFade and cleared by StopFade, which a
 * left press, a left release, Space and an enable change all call first. Clicks come from a left
 * press and release inside the button, a Space release, or Enter.
 */
#include "ui/PictureButton.h"

#include "ui/FocusMark.h"
#include "ui/HoverBlend.h"
#include "ui/Skin.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

PictureButton::PictureButton(QWidget *parent) : QWidget(parent) {
    // The size until setPicture is given a non-empty strip.
    resize(105, 105);
    // Tracking lets OnMouseMove fire without a button held.
    setMouseTracking(true);
    // Tab reaches the button, a click does not take the focus from where the user types.
    setFocusPolicy(Qt::TabFocus);
    Timer.setInterval(FadeStepMs);
    connect(&Timer, &QTimer::timeout, this, &PictureButton::StepFade);
    SharedHoverBlend(); // built before the first fade rather than during it
}

PictureButton::~PictureButton() = default;

void PictureButton::setPicture(const QImage &strip) {
    // A non-empty strip sizes the button to one frame: a 180 by 30 strip gives a 45 by 30 button;
    // an empty strip leaves both size and fade setting as they were.
    Strip = strip.convertToFormat(QImage::Format_RGB32);
    if (Strip.width() > 0 && Strip.height() > 0) {
        resize(Strip.width() / 4, Strip.height());
        FadeOn = true;
    }
    Surface = RestingFrame();
    update();
}

QImage PictureButton::Frame(int index) const {
    // With a strip 182 wide, w is 45 and frame 3 covers columns 135 to 179.
    const int w = Strip.width() / 4;
    if (w <= 0 || Strip.height() <= 0)
        return QImage();
    return Strip.copy(index * w, 0, w, Strip.height());
}

void PictureButton::setCaption(const QString &text) {
    CaptionText = text;
    update();
}

void PictureButton::setCaptionColor(const QColor &colour) {
    CaptionInk = colour;
    update();
}

int PictureButton::CaptionLeft() const {
    const QFontMetrics metrics(Skin::UiFont(18, true));
    // The centre, less half the caption's width at 18 px bold, less 20: width 105 and a caption 40
    // wide give 52 - 20 - 20 = 12.
    return width() / 2 - metrics.horizontalAdvance(CaptionText) / 2 - 20;
}

QImage PictureButton::RestingFrame() const {
    // Frame 3 while disabled, frame 0 otherwise.
    return Frame(isEnabled() ? 0 : 3);
}

void PictureButton::Draw(const QImage &picture) {
    Surface = picture;
    // repaint paints synchronously, so SelfDraw is raised only for this paint and paintEvent keeps
    // the new Surface.
    SelfDraw = true;
    repaint();
    SelfDraw = false;
}

bool PictureButton::event(QEvent *e) {
    // Swallowing the tool-tip event keeps the hint hidden while HintOn is false.
    if (e->type() == QEvent::ToolTip && !HintOn)
        return true;
    return QWidget::event(e);
}

// Paints from the window system (exposure, update) show the resting frame and drop any hover or
// pressed frame.
void PictureButton::paintEvent(QPaintEvent *) {
    if (!SelfDraw)
        Surface = RestingFrame();
    QPainter p(this);
    if (!Surface.isNull())
        p.drawImage(0, 0, Surface);
    // The caption goes over every picture, fade steps included: a caption that vanished
    // while the pointer rests on the button would leave it unlabelled.
    if (!CaptionText.isEmpty()) {
        const QFont font = Skin::UiFont(18, true);
        p.setFont(font);
        p.setPen(CaptionInk);
        // The baseline lies the ascent below y 9, so the caption's top sits about 9 px from the
        // button's top.
        p.drawText(CaptionLeft(), 9 + QFontMetrics(font).ascent(), CaptionText);
    }
    if (hasFocus())
        DrawFocusMark(p, rect());
}

void PictureButton::enterEvent(QEnterEvent *e) {
    // With fading the timer goes on from the current FadeAlpha; without it the hover frame appears
    // at once; a disabled button changes nothing but still emits.
    if (FadeOn && isEnabled()) {
        FadeIn = true;
        FadeOut = false;
        // FadeAlpha is not reset, so entering during a fade-out turns it back from where it stood.
        Timer.start();
    } else if (isEnabled()) {
        Draw(Frame(1));
    }
    QWidget::enterEvent(e);
    emit OnMouseEnter();
}

void PictureButton::leaveEvent(QEvent *e) {
    if (FadeOn && isEnabled()) {
        FadeOut = true;
        FadeIn = false;
        Timer.start();
    } else if (isEnabled()) {
        Draw(Frame(0));
    }
    QWidget::leaveEvent(e);
    emit OnMouseLeave();
}

void PictureButton::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) {
        StopFade();
        // Alpha set to full hover so a later leave fades out from 255.
        FadeAlpha = 255;
        Draw(Frame(2));
        Pressed = true;
    }
    emit OnMouseDown(e->button(), e->position().toPoint());
}

void PictureButton::mouseReleaseEvent(QMouseEvent *e) {
    const QPoint at = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        StopFade();
        Draw(Frame(1));
        // A click is a press and a release both on the button.
        const bool click = Pressed && rect().contains(at);
        // Pressed is set only by a left press on this button, so a press begun elsewhere gives no
        // click; OnMouseUp is emitted either way.
        Pressed = false;
        if (click)
            emit OnClick();
    }
    emit OnMouseUp(e->button(), at);
}

void PictureButton::mouseMoveEvent(QMouseEvent *e) {
    emit OnMouseMove(e->position().toPoint());
}

void PictureButton::changeEvent(QEvent *e) {
    // The update that follows paints the resting frame, frame 3 or 0.
    if (e->type() == QEvent::EnabledChange) {
        // A disabled button does not fade; it shows its disabled frame.
        StopFade();
        Pressed = false;
        update();
    }
    QWidget::changeEvent(e);
}

void PictureButton::keyPressEvent(QKeyEvent *e) {
    // A held key repeats; one press is one click.
    if (e->isAutoRepeat() &&
        (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->accept();
        return;
    }
    switch (e->key()) {
    // Space shows the pressed frame now and clicks on its release.
    case Qt::Key_Space:
        StopFade();
        SpaceDown = true;
        Draw(Frame(2));
        e->accept();
        return;
    case Qt::Key_Return:
    // Enter clicks at once without showing the pressed frame.
    case Qt::Key_Enter:
        e->accept();
        emit OnClick();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void PictureButton::keyReleaseEvent(QKeyEvent *e) {
    // Only a first Space release after a Space press on this button counts; everything else goes
    // to QWidget.
    if (e->key() != Qt::Key_Space || e->isAutoRepeat() || !SpaceDown) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    SpaceDown = false;
    // The hover frame when the pointer is over the button, the normal frame otherwise.
    Draw(Frame(underMouse() ? 1 : 0));
    e->accept();
    emit OnClick();
}

void PictureButton::focusInEvent(QFocusEvent *e) {
    QWidget::focusInEvent(e);
    // Redrawing the current Surface adds the focus mark without changing the frame.
    Draw(Surface);
}

void PictureButton::focusOutEvent(QFocusEvent *e) {
    QWidget::focusOutEvent(e);
    // Space let go elsewhere is no click.
    if (SpaceDown) {
        SpaceDown = false;
        Surface = RestingFrame();
    }
    Draw(Surface);
}

void PictureButton::StopFade() {
    Timer.stop();
    FadeIn = false;
    FadeOut = false;
}

void PictureButton::StepFade() {
    // Both working copies are rebuilt from the strip at 3 bytes per pixel on every step, and the
    // blend writes into WorkNormal in place.
    WorkNormal = Frame(0).convertToFormat(QImage::Format_RGB888);
    WorkHover = Frame(1).convertToFormat(QImage::Format_RGB888);
    if (WorkNormal.isNull() || WorkHover.isNull()) {
        StopFade();
        return;
    }
    auto blend = [this] {
        // FadeAlpha can overshoot by up to one step before the end check, hence the clamp.
        const int alpha = std::clamp(FadeAlpha, 0, 255);
        const size_t bytes = static_cast<size_t>(WorkNormal.width()) * 3;
        for (int y = 0; y < WorkNormal.height(); ++y)
            SharedHoverBlend().Blend(WorkNormal.scanLine(y), WorkHover.constScanLine(y), bytes,
                                     alpha);
        Draw(WorkNormal);
    };
    // Enter and leave each set one direction and clear the other, so one branch runs per step.
    if (FadeIn) {
        blend();
        FadeAlpha += FadeStep;
    }
    if (FadeOut) {
        blend();
        FadeAlpha -= FadeStep;
    }
    // Fading in from 0 blends at 0, 10 … 250, then 260 ends on frame 1 with alpha 255: 26 steps,
    // about 260 ms; fading out from 255 ends at -5 on frame 0 with alpha 0.
    if (FadeAlpha < 0 || FadeAlpha > 255) {
        if (FadeIn) {
            FadeAlpha = 255;
            Draw(Frame(1));
        } else if (FadeOut) {
            FadeAlpha = 0;
            Draw(Frame(0));
        }
        StopFade();
    }
}
