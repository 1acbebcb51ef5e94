/*
 * Gives frameless skinned windows their rounded outline, centres them over a rectangle or the
 * primary screen, and lets a widget drag its window. The outline is painted into an image whose
 * alpha becomes the window's mask. The dragger watches the handle's mouse events, preferring the
 * window system's move and otherwise following the pointer by a saved grab offset.
 */
#include "ui/SkinWindow.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QRegion RoundedWindowRegion(QSize size, int left, int top) {
    const int w = size.width() - left, h = size.height() - top;
    // With the default offsets, a 1 x 1 window has no width or height left, so it gets an empty
    // region.
    if (w <= 0 || h <= 0)
        return QRegion();
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        // Without antialiasing a pixel belongs to the region when its centre lies inside.
        QPainterPath path;
        // A radius of 4.5 gives the 9 x 9 corner ellipses. Right and bottom stop at the window's
        // width and height.
        path.addRoundedRect(QRectF(left, top, w, h), 4.5, 4.5);
        p.fillPath(path, Qt::black);
    }
    return QRegion(QBitmap::fromImage(mask.createAlphaMask()));
}

void SetRoundedRegion(QWidget *window, int left, int top) {
    window->setMask(RoundedWindowRegion(window->size(), left, top));
}

void CentreOver(QWidget *window, const QRect &over) {
    window->move(over.left() + over.width() / 2 - window->width() / 2,
                 over.top() + over.height() / 2 - window->height() / 2);
}

void CentreOnScreen(QWidget *window) {
    if (QScreen *screen = QGuiApplication::primaryScreen())
        CentreOver(window, screen->geometry());
}

WindowDragger::WindowDragger(QWidget *handle) : QObject(handle), Handle(handle) {
    handle->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject *watched, QEvent *event) {
    if (watched != Handle)
        return false;
    QWidget *window = Handle->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        QWindow *handle = window->windowHandle();
        // Once the system move starts, the window system drives the drag, so the pointer is not
        // followed.
        if (handle && handle->startSystemMove())
            return false;
        Following = true;
        // A press at global (500, 300) on a window at (450, 280) stores (50, 20). A move to (520,
        // 310) then puts the window at (470, 290).
        GrabOffset = e->globalPosition().toPoint() - window->pos();
        // Every case returns false, so the handle still receives its own events.
        return false;
    }
    case QEvent::MouseMove:
        if (Following) {
            auto *e = static_cast<QMouseEvent *>(event);
            // A move with no button held means the release was never seen, so following stops.
            if (e->buttons() == Qt::NoButton)
                Following = false;
            else
                window->move(e->globalPosition().toPoint() - GrabOffset);
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            Following = false;
        return false;
    default:
        return false;
    }
}
