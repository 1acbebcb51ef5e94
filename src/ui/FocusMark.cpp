/*
 * Draws a solid white rectangle with a dotted black one over it, inset from the button's edge;
 * marks under 2 pixels are skipped.
 */
#include "ui/FocusMark.h"

#include <QPainter>
#include <QPen>

void DrawFocusMark(QPainter &painter, const QRect &buttonRect) {
    const QRect mark = buttonRect.adjusted(2, 2, -3, -3);
    if (mark.width() < 2 || mark.height() < 2)
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(mark);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(mark);
    painter.restore();
}
