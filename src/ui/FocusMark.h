#pragma once

#include <QRect>

class QPainter;

// The mark a picture button reached from the keyboard carries: a dotted rectangle just
// inside its edge, light under dark, so that it shows on any picture.
void DrawFocusMark(QPainter &painter, const QRect &buttonRect);
