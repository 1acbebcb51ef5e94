/*
 * A plain picture widget that draws its image at the top-left, or smoothly stretched over the
 * whole widget. It forwards pointer entry, exit, presses, releases and moves as signals carrying
 * the button and the local position.
 */
#include "ui/BrioImage.h"

#include <QMouseEvent>
#include <QPainter>

TBrioImage::TBrioImage(QWidget *parent) : QWidget(parent) {}

void TBrioImage::setPicture(const QImage &picture) {
    Image = picture;
    update();
}

void TBrioImage::setStretch(bool on) {
    Stretched = on;
    update();
}

void TBrioImage::paintEvent(QPaintEvent *) {
    // With no picture set, the paint event draws nothing.
    if (Image.isNull())
        return;
    QPainter p(this);
    if (Stretched) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(rect(), Image);
    } else {
        p.drawImage(0, 0, Image);
    }
}

void TBrioImage::enterEvent(QEnterEvent *e) {
    QWidget::enterEvent(e);
    emit OnMouseEnter();
}

void TBrioImage::leaveEvent(QEvent *e) {
    QWidget::leaveEvent(e);
    emit OnMouseLeave();
}

void TBrioImage::mousePressEvent(QMouseEvent *e) {
    emit OnMouseDown(e->button(), e->position().toPoint());
}

void TBrioImage::mouseReleaseEvent(QMouseEvent *e) {
    emit OnMouseUp(e->button(), e->position().toPoint());
}

void TBrioImage::mouseMoveEvent(QMouseEvent *e) {
    emit OnMouseMove(e->position().toPoint());
}
