/*
 * Paints the uninstaller's window picture: a dark film strip with sprocket holes and a warm
 * gradient frame, with a red arrow leaving it to the right.
 */
#include "uninstall/UnreelPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap UnreelPicture() {
    QPixmap pixmap(48, 48);
    // A new QPixmap holds undefined pixels, so it is cleared to keep the corners clear.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // A strip of film with its sprocket holes.
    QPainterPath strip;
    strip.addRoundedRect(QRectF(4, 8, 34, 32), 3, 3);
    p.fillPath(strip, QColor(0x2b, 0x3a, 0x4a));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        // Holes start at x 8 and step by 8, giving four at x 8, 16, 24 and 32.
        p.drawRect(QRectF(8 + i * 8, 10, 4, 3));
        p.drawRect(QRectF(8 + i * 8, 35, 4, 3));
    }
    QLinearGradient sky(0, 15, 0, 33);
    sky.setColorAt(0, QColor(0xff, 0xc4, 0x5c));
    sky.setColorAt(1, QColor(0xe2, 0x6a, 0x2c));
    p.fillRect(QRectF(8, 15, 26, 18), sky);

    // The arrow that carries it away.
    p.setBrush(QColor(0xc8, 0x2b, 0x2b));
    p.setPen(QPen(Qt::white, 1.5));
    QPolygonF arrow;
    arrow << QPointF(28, 22) << QPointF(36, 22) << QPointF(36, 16) << QPointF(46, 27)
          << QPointF(36, 38) << QPointF(36, 32) << QPointF(28, 32);
    p.drawPolygon(arrow);
    return pixmap;
}
