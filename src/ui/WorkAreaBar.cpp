/*
 * Draws the work area's two markers above the position bar, the band between them and the Start
 * and End buttons, all directly on the window. The bar watches the markers through an event
 * filter. A left press starts a drag, each move shifts the marker by the cursor's change in screen
 * x within limits, and the release reports the marker's offset through StartDropped or EndDropped.
 * Callers place the markers by pixel offset, and the band follows every move.
 */
#include "ui/WorkAreaBar.h"

#include "ui/HoverImage.h"
#include "ui/Skin.h"
#include "video/Timing.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MarkerTop = 408;
constexpr int MarkerLeftmost = 274;
// All offsets, given or emitted, are measured from MarkerLeftmost, so the end marker's furthest
// place is offset BarTravelPixels.
constexpr int MarkerRightmost = MarkerLeftmost + BarTravelPixels;
constexpr int MarkerWidth = 11;
constexpr int MarkerHeight = 18;
constexpr int BandTop = 415;
constexpr int BandHeight = 4;

// A pennant pointing down at the bar: teal for the start, amber for the end.
QImage MarkerPicture(bool start) {
    QImage img(MarkerWidth, MarkerHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    // The pennant's square top is 10 pixels wide, and its point at (5.5, 17.5) reaches down to the
    // bar.
    shape.moveTo(0.5, 0.5);
    shape.lineTo(10.5, 0.5);
    shape.lineTo(10.5, 10.5);
    shape.lineTo(5.5, 17.5);
    shape.lineTo(0.5, 10.5);
    shape.closeSubpath();
    const QColor fill = start ? QColor(0x14, 0xb8, 0xa6) : QColor(0xf5, 0x9e, 0x0b);
    p.setPen(QPen(fill.darker(160), 1));
    p.setBrush(fill);
    p.drawPath(shape);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawLine(QPointF(5.5, 3), QPointF(5.5, 9));
    return img;
}

HoverImage *MakeMarker(QWidget *window, const char *name, const char *hint, bool start) {
    auto *marker = new HoverImage(window);
    marker->setObjectName(name);
    marker->setToolTip(hint);
    marker->setPicture(MarkerPicture(start));
    return marker;
}

QToolButton *MakeSetButton(QWidget *window, const char *name, const char *text, const char *hint,
                           int x) {
    auto *b = new QToolButton(window);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setGeometry(x, 444, 30, 16);
    b->setAutoRaise(true);
    b->setFont(Skin::UiFont(10, true));
    b->setStyleSheet("QToolButton { color: #0f766e; border: none; padding: 0; }"
                     " QToolButton:hover { color: #14b8a6; }");
    return b;
}

} // namespace

WorkAreaBar::WorkAreaBar(QWidget *window) : QObject(window) {
    setObjectName("WorkAreaBar");
    StartMarker = MakeMarker(window, "Panel1", "Start", true);
    EndMarker = MakeMarker(window, "Panel2", "End", false);
    WorkAreaBand = new QFrame(window);
    WorkAreaBand->setObjectName("work_image");
    WorkAreaBand->setStyleSheet("QFrame#work_image { background: #f59e0b; }");
    // The band stays hidden until ShowBand(true).
    WorkAreaBand->hide();
    // The bar runs under the end marker's pennant; the markers stand above it so that a
    // press on any of their rows reaches them.
    StartMarker->raise();
    EndMarker->raise();
    Reset();
    for (HoverImage *marker : {StartMarker, EndMarker})
        marker->installEventFilter(this);

    SetStartButton = MakeSetButton(window, "SpeedButton1", "Start", "Set Start", 274);
    SetEndButton = MakeSetButton(window, "SpeedButton2", "End", "Set End", 392);
    // The buttons only re-emit their clicks; the bar itself moves nothing for them.
    connect(SetStartButton, &QToolButton::clicked, this, &WorkAreaBar::SetStartClicked);
    connect(SetEndButton, &QToolButton::clicked, this, &WorkAreaBar::SetEndClicked);
}

void WorkAreaBar::Reset() {
    StartMarker->setGeometry(MarkerLeftmost, MarkerTop, MarkerWidth, MarkerHeight);
    EndMarker->setGeometry(MarkerRightmost, MarkerTop, MarkerWidth, MarkerHeight);
    // Before any move the band runs from the start marker's right edge, x 285, to the end marker's
    // right edge.
    WorkAreaBand->setGeometry(MarkerLeftmost + MarkerWidth, BandTop, BarTravelPixels, BandHeight);
}

void WorkAreaBar::MoveStartMarker(int pixels) {
    StartMarker->move(MarkerLeftmost + pixels, MarkerTop);
    RefreshBand();
}

void WorkAreaBar::MoveEndMarker(int pixels) {
    EndMarker->move(MarkerLeftmost + pixels, MarkerTop);
    RefreshBand();
}

void WorkAreaBar::ShowBand(bool shown) {
    WorkAreaBand->setVisible(shown);
}

void WorkAreaBar::RefreshBand() {
    // The band runs from the start marker's right edge to the end marker's right edge; with the
    // markers at 274 and 374 it starts at 285 and is 100 wide.
    WorkAreaBand->setGeometry(StartMarker->x() + MarkerWidth, BandTop,
                              EndMarker->x() - StartMarker->x(), BandHeight);
}

bool WorkAreaBar::eventFilter(QObject *watched, QEvent *e) {
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseMove)
        return false;
    // The filter is installed on the two markers only, so the object watched is always one of
    // them.
    auto *marker = static_cast<HoverImage *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(e);
    // Screen x is used because the marker moves under the cursor; a position inside the marker
    // would shift with it.
    const int screenX = static_cast<int>(std::floor(mouse->globalPosition().x()));
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        // A press starts a drag even when CanMove() is false; the moves then do nothing and the
        // release emits nothing.
        DraggingMarker = true;
        LastDragX = screenX;
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
               DraggingMarker) {
        // A drag ends with its button, whether or not it could change anything.
        DraggingMarker = false;
        // A marker standing at x 324 reports 50.
        const int pixels = marker->x() - MarkerLeftmost;
        if (CanMove() && marker == StartMarker)
            emit StartDropped(pixels);
        else if (CanMove())
            emit EndDropped(pixels);
    } else if (type == QEvent::MouseMove && DraggingMarker && CanMove()) {
        Drag(marker, screenX);
    }
    // The bar only looks; the marker gets every event as well.
    return false;
}

void WorkAreaBar::Drag(HoverImage *marker, int screenX) {
    const int dx = screenX - LastDragX;
    if (marker == StartMarker) {
        // The start marker stays at or right of MarkerLeftmost and at least one pixel left of the
        // end marker: with the start at 300, the end at 310 and dx 20, it stops at 309.
        int left = std::max(StartMarker->x() + dx, MarkerLeftmost);
        if (left >= EndMarker->x())
            left = EndMarker->x() - 1;
        StartMarker->move(left, MarkerTop);
    } else {
        // The end marker stays at or left of MarkerRightmost and at least one pixel right of the
        // start marker.
        int left = std::min(EndMarker->x() + dx, MarkerRightmost);
        if (StartMarker->x() >= left)
            left = StartMarker->x() + 1;
        EndMarker->move(left, MarkerTop);
    }
    // The cursor's place is kept even after a clamp, so turning back moves the marker back at
    // once.
    LastDragX = screenX;
    RefreshBand();
}
