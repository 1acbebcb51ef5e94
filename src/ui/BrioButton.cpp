/*
 * A picture button drawn from a strip of four equal frames: 0 normal, 1 hover, 2 pressed, 3
 * disabled. Once a non-empty strip is set, entering or leaving the enabled button starts a timer
 * that blends the normal frame toward the hover frame, or back, step by step. A press shows frame
 * 2, a release shows frame 1, and a press and release both on the button emit OnClick.
 */
#include "ui/BrioButton.h"

#include "ui/BrioBlend.h"
#include "ui/Skin.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TBrioButton::TBrioButton(QWidget *parent) : QWidget(parent) {
    resize(105, 105);
    setMouseTracking(true);
    Timer.setInterval(FadeStepMs);
    connect(&Timer, &QTimer::timeout, this, &TBrioButton::FadeTimerTimer);
    BrioProductTable(); // built before the first fade rather than during it
}

TBrioButton::~TBrioButton() = default;

void TBrioButton::setPicture(const QImage &strip) {
    Strip = strip.convertToFormat(QImage::Format_RGB32);
    if (Strip.width() > 0 && Strip.height() > 0) {
        // The widget takes the size of one frame: a 420 x 105 strip gives a 105 x 105 button.
        resize(Strip.width() / 4, Strip.height());
        AniOn = true;
    }
    Surface = RestingFrame();
    update();
}

QImage TBrioButton::Frame(int index) const {
    // The frame width is a quarter of the strip, rounded down, so in a 420-wide strip frame 2
    // starts at x 210.
    const int w = Strip.width() / 4;
    if (w <= 0 || Strip.height() <= 0)
        return QImage();
    return Strip.copy(index * w, 0, w, Strip.height());
}

void TBrioButton::setMYText(const QString &text) {
    Caption = text;
    update();
}

void TBrioButton::setMYTextColor(const QColor &colour) {
    CaptionColor = colour;
    update();
}

int TBrioButton::CaptionLeft() const {
    const QFontMetrics metrics(Skin::UiFont(18, true));
    // Centres the caption and then moves it 20 pixels left: a 60-pixel caption on a 105-wide
    // button starts at 52 - 30 - 20 = 2.
    return width() / 2 - metrics.horizontalAdvance(Caption) / 2 - 20;
}

QImage TBrioButton::RestingFrame() const {
    return Frame(isEnabled() ? 0 : 3);
}

void TBrioButton::Draw(const QImage &picture) {
    Surface = picture;
    // repaint paints at once, so SelfDraw is still set while paintEvent draws Surface as given,
    // and it is cleared only afterwards.
    SelfDraw = true;
    repaint();
    SelfDraw = false;
}

bool TBrioButton::event(QEvent *e) {
    if (e->type() == QEvent::ToolTip && !HintOn)
        return true;
    return QWidget::event(e);
}

void TBrioButton::paintEvent(QPaintEvent *) {
    // Any paint that Draw did not start resets Surface, so a repaint for any other reason shows
    // the normal or disabled frame.
    if (!SelfDraw)
        Surface = RestingFrame();
    QPainter p(this);
    if (!Surface.isNull())
        p.drawImage(0, 0, Surface);
    // The caption goes over every picture, fade steps included: a caption that vanished
    // while the pointer rests on the button would leave it unlabelled.
    if (!Caption.isEmpty()) {
        const QFont font = Skin::UiFont(18, true);
        p.setFont(font);
        p.setPen(CaptionColor);
        p.drawText(CaptionLeft(), 9 + QFontMetrics(font).ascent(), Caption);
    }
}

void TBrioButton::enterEvent(QEnterEvent *e) {
    if (AniOn && isEnabled()) {
        FadeIn = true;
        FadeOut = false;
        Timer.start();
    } else if (isEnabled()) {
        Draw(Frame(1));
    }
    QWidget::enterEvent(e);
    emit OnMouseEnter();
}

void TBrioButton::leaveEvent(QEvent *e) {
    if (AniOn && isEnabled()) {
        FadeOut = true;
        FadeIn = false;
        Timer.start();
    } else if (isEnabled()) {
        Draw(Frame(0));
    }
    QWidget::leaveEvent(e);
    emit OnMouseLeave();
}

void TBrioButton::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) {
        StopFade();
        // A press ends any fade at full hover strength, so a later leave fades out starting from
        // the hover frame.
        FadeAlpha = 255;
        Draw(Frame(2));
        Pressed = true;
    }
    emit OnMouseDown(e->button(), e->position().toPoint());
}

void TBrioButton::mouseReleaseEvent(QMouseEvent *e) {
    const QPoint at = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        StopFade();
        Draw(Frame(1));
        // A click is a press and a release both on the button.
        const bool click = Pressed && rect().contains(at);
        Pressed = false;
        if (click)
            emit OnClick();
    }
    emit OnMouseUp(e->button(), at);
}

void TBrioButton::mouseMoveEvent(QMouseEvent *e) {
    emit OnMouseMove(e->position().toPoint());
}

void TBrioButton::changeEvent(QEvent *e) {
    if (e->type() == QEvent::EnabledChange) {
        // A disabled button does not fade; it shows its disabled frame.
        StopFade();
        Pressed = false;
        update();
    }
    QWidget::changeEvent(e);
}

void TBrioButton::StopFade() {
    Timer.stop();
    FadeIn = false;
    FadeOut = false;
}

void TBrioButton::FadeTimerTimer() {
    WorkNormal = Frame(0).convertToFormat(QImage::Format_RGB888);
    WorkHover = Frame(1).convertToFormat(QImage::Format_RGB888);
    if (WorkNormal.isNull() || WorkHover.isNull()) {
        StopFade();
        return;
    }
    auto blend = [this] {
        const int alpha = std::clamp(FadeAlpha, 0, 255);
        // Rows are blended as packed RGB bytes, so a 105-wide frame gives 315 bytes per row.
        const size_t bytes = static_cast<size_t>(WorkNormal.width()) * 3;
        for (int y = 0; y < WorkNormal.height(); ++y)
            BrioProductTable().Blend(WorkNormal.scanLine(y), WorkHover.constScanLine(y), bytes,
                                     alpha);
        Draw(WorkNormal);
    };
    // Each tick blends at the current alpha, then moves alpha by FadeStep toward 255 when fading
    // in or toward 0 when fading out.
    if (FadeIn) {
        blend();
        FadeAlpha += FadeStep;
    }
    if (FadeOut) {
        blend();
        FadeAlpha -= FadeStep;
    }
    // Once alpha passes either end, the target frame is drawn unblended and the timer stops.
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
