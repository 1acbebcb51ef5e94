#include "ui/PositionBar.h"

#include "video/Timing.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

// The played part starts this far into the bar, past the groove's rounded end.
constexpr int PlayedLeft = 6;

// The bar's groove: a sunken strip the played band fills from its left end.
QImage GroovePicture() {
    QImage img(219, 15, QImage::Format_RGB32);
    img.fill(QColor(0xf4, 0xf6, 0xf9));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0xa8, 0xb4, 0xc2), 1));
    QLinearGradient groove(0, 3, 0, 12);
    groove.setColorAt(0, QColor(0xcf, 0xd7, 0xe0));
    groove.setColorAt(1, QColor(0xe9, 0xee, 0xf3));
    p.setBrush(groove);
    p.drawRoundedRect(QRectF(5.5, 3.5, 209, 8), 3, 3);
    return img;
}

// Stamped once per pixel of travel, so its left column builds the band and its right
// edge is the head at the current position.
QImage PlayedStamp() {
    QImage img(17, 25, QImage::Format_RGB32);
    img.fill(QColor(0xf4, 0xf6, 0xf9));
    QPainter p(&img);
    QLinearGradient band(0, 4, 0, 11);
    band.setColorAt(0, QColor(0x2d, 0xd4, 0xbf));
    band.setColorAt(1, QColor(0x0f, 0x76, 0x6e));
    p.fillRect(0, 4, 12, 7, band);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x0b, 0x5f, 0x59), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(5.5, 1.5, 11, 11));
    p.fillRect(0, 13, 17, 12, QColor(0xf4, 0xf6, 0xf9));
    return img;
}

} // namespace

PositionBar::PositionBar(QWidget *parent)
    : HoverImage(parent), Background(GroovePicture()), Stamp(PlayedStamp()),
      Canvas(Background.size(), QImage::Format_RGB32) {
    setObjectName("PaintBox1");
    setGeometry(274, 427, 219, 15);
    setPicture(Background);
    connect(this, &HoverImage::OnMouseDown, this,
            [this](Qt::MouseButton, QPoint at) { emit JumpRequested(at.x() - PlayedLeft); });
}

void PositionBar::ShowFrame(int64_t frameIndex, int64_t totalFrames) {
    if (Frozen)
        return;
    QPainter p(&Canvas);
    p.drawImage(0, 0, Background);
    if (totalFrames != 0) {
        const auto played = static_cast<int32_t>(FrameIndexToBarPixels(frameIndex, totalFrames));
        // Stamps beyond the bar's width would all be clipped.
        for (int i = 0; i <= std::min(played, Canvas.width()); ++i)
            p.drawImage(PlayedLeft + i, 0, Stamp);
    }
    p.end();
    setPicture(Canvas);
}
