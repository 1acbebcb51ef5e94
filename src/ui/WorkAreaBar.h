#pragma once

#include <QObject>

#include <functional>

class HoverImage;
class QFrame;
class QToolButton;
class QWidget;

// The work area over the position bar: a marker for its start and one for its end, which
// the user drags along the bar, the band between them, and the "Start" and "End" buttons
// that take the picture on screen as an end. Its controls stand on the window itself, beside
// the rest, at the window's own coordinates.
//
// Markers stand `pixels` from the left end of their travel; a dropped marker is announced
// where it stands, and the listener decides what time that is.
class WorkAreaBar : public QObject {
    Q_OBJECT
  public:
    explicit WorkAreaBar(QWidget *window);

    // Markers at both ends, the band between them.
    void Reset();
    void MoveStartMarker(int pixels);
    void MoveEndMarker(int pixels);
    void ShowBand(bool shown);
    // Markers follow the pointer only while this says a video can take their times.
    void SetMayMove(std::function<bool()> mayMove) { MayMove = std::move(mayMove); }
    bool Dragging() const { return DraggingMarker; }

  signals:
    void StartDropped(int pixels);
    void EndDropped(int pixels);
    void SetStartClicked();
    void SetEndClicked();

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    bool CanMove() const { return MayMove && MayMove(); }
    // Moves a marker by the pointer's travel since the last move, never past the other.
    void Drag(HoverImage *marker, int screenX);
    void RefreshBand();

    HoverImage *StartMarker;
    HoverImage *EndMarker;
    QFrame *WorkAreaBand;
    QToolButton *SetStartButton;
    QToolButton *SetEndButton;
    std::function<bool()> MayMove;
    bool DraggingMarker = false;
    int LastDragX = 0;
};
