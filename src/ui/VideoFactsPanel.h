#pragma once

#include <QObject>

#include <string>

class QLabel;
class QWidget;
struct VideoFacts;

// What the loaded video is: its duration, frame count, size, aspect, frame rate and the
// length of its work area, two columns of three rows read row by row. Its labels stand on
// the window itself, at the window's own coordinates.
class VideoFactsPanel : public QObject {
    Q_OBJECT
  public:
    explicit VideoFactsPanel(QWidget *window);

    void Show(const VideoFacts &facts);
    void ShowWorkAreaLength(const std::string &length);
    void Clear();

  private:
    QLabel *Duration;
    QLabel *Frames;
    QLabel *Size;
    QLabel *Aspect;
    QLabel *FrameRate;
    QLabel *WorkAreaLength;
};
