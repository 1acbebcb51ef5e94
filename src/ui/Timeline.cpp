// The preview player of the main window: play, pause, stop, the frame steps, the refresh
// timer and the position bar.

#include "ui/PictureButton.h"
#include "ui/HoverImage.h"
#include "ui/MainWindow.h"
#include "video/Timing.h"

#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

// The bar's groove: a sunken strip the played band fills from its left end.
QImage BarBackground() {
    // The groove has PaintBox1's own size, 219×15, and spans x 5.5 to 214.5.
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
    // The band covers columns 0–11; each later stamp drawn one pixel to the right covers all but
    // this stamp's left column.
    p.fillRect(0, 4, 12, 7, band);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x0b, 0x5f, 0x59), 1));
    p.setBrush(Qt::white);
    // The knob spans x 5.5 to 16.5, so only the last stamp's knob stays whole and marks the
    // position.
    p.drawEllipse(QRectF(5.5, 1.5, 11, 11));
    // Rows 13 and below are repainted in the groove's background colour.
    p.fillRect(0, 13, 17, 12, QColor(0xf4, 0xf6, 0xf9));
    return img;
}

} // namespace

void MainWindow::BuildTimeline() {
    Image1 = BarBackground();
    Image2 = PlayedStamp();
    PaintBox1 = new HoverImage(this);
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->setGeometry(274, 427, 219, 15);
    // Until PaintBox1Paint runs, the bar shows the empty groove.
    PaintBox1->setPicture(Image1);
    // Any mouse button jumps, as on the bar of a player.
    connect(PaintBox1, &HoverImage::OnMouseDown, this,
            [this](Qt::MouseButton, QPoint at) { PaintBox1MouseDown(at.x()); });
}

bool MainWindow::SeekAndShow(int64_t timeUs) {
    if (!Usable())
        return false;
    TBusyLoop busy(*this);
    return Session.SeekAndShow(timeUs);
}

void MainWindow::ShowTimeInEdits(int64_t timeUs, bool endGroup) {
    const TimeEditTexts texts = TimeInEdits(timeUs);
    PlaybackState &playback = Session.Playback();
    const bool wasUpdating = playback.UpdatingEdits;
    // UpdatingEdits marks these setText calls as the program's own; restoring the old value rather
    // than clearing it leaves an outer caller's true in place.
    playback.UpdatingEdits = true;
    (endGroup ? EH_EDIT : SH_EDIT)->setText(QString::fromStdString(texts.Hours));
    (endGroup ? EM_EDIT : SM_EDIT)->setText(QString::fromStdString(texts.Minutes));
    (endGroup ? ES_EDIT : SS_EDIT)->setText(QString::fromStdString(texts.Seconds));
    playback.UpdatingEdits = wasUpdating;
}

void MainWindow::ShowPositionInEdits(int64_t timeUs) {
    ShowTimeInEdits(timeUs, false);
    // The end group is refreshed as well, and FrameIndex is set before the repaint because
    // PaintBox1Paint reads it.
    ShowTimeInEdits(Session.Area().EndUs, true);
    Session.SetFrameIndexFrom(timeUs);
    PaintBox1Paint();
}

void MainWindow::PLAY_BUTTONClick() {
    // A second loop inside the first would only race it for the decoder.
    if (!Usable() || !Session.Loaded() || !Session.Playback().Stopped)
        return;
    TBusyLoop busy(*this);
    // Timer1 refreshes the edits through Timer1Timer while the loop runs; PumpDelay(30) between
    // turns lets a Pause or Stop click set Stopped.
    Timer1.start();
    Session.Playback().Stopped = false;
    while (!Session.Playback().Stopped && Session.PlayTurn())
        PumpDelay(30);
    Timer1.stop();
    // However the loop ended, Stopped is true again, so a later click can start playing.
    Session.Playback().Stopped = true;
}

void MainWindow::PAUSE_BUTTONClick() {
    // Only the flag changes; the play loop sees it after its current turn.
    Session.Playback().Stopped = true;
    Timer1.stop();
}

void MainWindow::STOP_BUTTONClick() {
    // Stopped is set before the Usable check, so a running loop always ends.
    Session.Playback().Stopped = true;
    Timer1.stop();
    if (!Usable())
        return;
    {
        // The busy guard is released at the closing brace, before the edits and bar are redrawn.
        TBusyLoop busy(*this);
        Session.Rewind();
    }
    // After rewinding, the start edits show the work area's start.
    ShowTimeInEdits(Session.Area().StartUs, false);
    PaintBox1Paint();
}

void MainWindow::PREV_BUTTONClick() {
    if (!Usable())
        return;
    TBusyLoop busy(*this);
    int64_t shown = 0;
    if (Session.StepBack(shown))
        ShowPositionInEdits(shown);
}

void MainWindow::NEXT_BUTTONClick() {
    if (!Usable())
        return;
    TBusyLoop busy(*this);
    int64_t shown = 0;
    if (Session.StepForward(shown))
        ShowPositionInEdits(shown);
}

void MainWindow::Timer1Timer() {
    if (!Usable())
        return;
    const int64_t a = Session.EffectiveFrameTime();
    // A time of 0 or less leaves the edits as they are.
    if (a > 0)
        ShowPositionInEdits(a);
}

void MainWindow::displayClick() {
    if (Session.Playback().Stopped)
        PLAY_BUTTONClick();
    else
        PAUSE_BUTTONClick();
}

void MainWindow::PaintBox1MouseDown(int x) {
    if (!Usable())
        return;
    TBusyLoop busy(*this);
    int64_t t = 0;
    // Stamps start at x 6, so a click at x 56 asks for bar pixel 50.
    if (Session.JumpToBar(x - 6, t)) {
        PaintBox1Paint();
        ShowTimeInEdits(t, false);
    }
}

void MainWindow::PaintBox1Paint() {
    if (!PositionBarBitmap)
        return;
    QPainter p(PositionBarBitmap.get());
    p.drawImage(0, 0, Image1);
    if (Session.Loaded()) {
        // e is the played length in pixels; the loop draws e + 1 stamps, for pixels 0 through e.
        const auto e = static_cast<int32_t>(FrameIndexToBarPixels(
            Session.Playback().FrameIndex, Session.Info().TotalFrames));
        // Stamps beyond the bar's width would all be clipped.
        for (int i = 0; i <= std::min(e, PositionBarBitmap->width()); ++i)
            p.drawImage(6 + i, 0, Image2);
    }
    p.end();
    // The frame is drawn into PositionBarBitmap and then handed to PaintBox1 as its picture.
    PaintBox1->setPicture(*PositionBarBitmap);
}
