/*
 * An image widget that paints its picture at the top-left corner or stretched to its size, and
 * draws the focus mark while it has focus. It forwards mouse enter, leave, press, release and move
 * as signals, with positions in widget coordinates.
 */
#include "ui/HoverImage.h"

#include "ui/FocusMark.h"

#include <QMouseEvent>
#include <QPainter>

HoverImage::HoverImage(QWidget *parent) : QWidget(parent) {}

void HoverImage::setPicture(const QImage &picture) {
    Image = picture;
    update();
}

void HoverImage::setStretch(bool on) {
    Stretched = on;
    update();
}

void HoverImage::paintEvent(QPaintEvent *) {
    // A null picture paints nothing, not even the focus mark.
    if (Image.isNull())
        return;
    QPainter p(this);
    if (Stretched) {
        // Smooth scaling only matters when the picture is stretched to the widget's size.
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(rect(), Image);
    } else {
        p.drawImage(0, 0, Image);
    }
    if (hasFocus())
        DrawFocusMark(p, rect());
}

void HoverImage::enterEvent(QEnterEvent *e) {
    QWidget::enterEvent(e);
    emit OnMouseEnter();
}

void HoverImage::leaveEvent(QEvent *e) {
    QWidget::leaveEvent(e);
    emit OnMouseLeave();
}

void HoverImage::mousePressEvent(QMouseEvent *e) {
    emit OnMouseDown(e->button(), e->position().toPoint());
}

void HoverImage::mouseReleaseEvent(QMouseEvent *e) {
    emit OnMouseUp(e->button(), e->position().toPoint());
}

void HoverImage::mouseMoveEvent(QMouseEvent *e) {
    emit OnMouseMove(e->position().toPoint());
}

void HoverImage::focusInEvent(QFocusEvent *e) {
    // Repainted on every focus change so the focus mark appears and disappears.
    QWidget::focusInEvent(e);
    update();
}

void HoverImage::focusOutEvent(QFocusEvent *e) {
    QWidget::focusOutEvent(e);
    update();
}
