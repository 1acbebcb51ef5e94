#pragma once

#include "ui/HoverImage.h"

#include <QImage>

#include <cstdint>

// The bar under the preview: a groove that fills from its left end up to the frame on
// screen. A press with any button, as on the bar of a player, asks for the frame under the
// pointer.
class PositionBar : public HoverImage {
    Q_OBJECT
  public:
    explicit PositionBar(QWidget *parent);

    // The played part up to `frameIndex` of `totalFrames`; the empty groove when no video
    // is loaded (`totalFrames` 0).
    void ShowFrame(int64_t frameIndex, int64_t totalFrames);
    // Keeps the bar as it is: the window has let go of the video.
    void Freeze() { Frozen = true; }
    // The empty groove the played part is drawn over.
    const QImage &Groove() const { return Background; }

  signals:
    // `travel` pixels from where the played part starts, negative left of it.
    void JumpRequested(int travel);

  private:
    QImage Background;
    QImage Stamp;
    QImage Canvas;
    bool Frozen = false;
};
