#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>

class QWidget;

// The rounded outline of the skinned windows: a rounded rectangle from (left, top) to the
// window's width and height (right and bottom exclusive) with 9 x 9 corner ellipses. From
// (1, 1) the top row and the left column of pixels are cut off.
QRegion RoundedWindowRegion(QSize size, int left = 1, int top = 1);
void SetRoundedRegion(QWidget *window, int left = 1, int top = 1);

// Places the window's top-left corner so that it is centred over the rectangle, by integer
// halves truncated toward zero.
void CentreOver(QWidget *window, const QRect &over);
// Centred on the primary screen.
void CentreOnScreen(QWidget *window);

// Makes a press of any mouse button on the watched widget (a window's background picture)
// move its window, as a press on a title bar would: the window system's own move when it
// offers one, otherwise by following the pointer until the button is released.
class WindowDragger : public QObject {
    Q_OBJECT
  public:
    explicit WindowDragger(QWidget *handle);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QPointer<QWidget> Handle;
    bool Following = false;
    QPoint GrabOffset; // pointer position minus window position at the press
};
