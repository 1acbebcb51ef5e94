#pragma once

#include "ui/FormatOptionsPanel.h"

class DelayControls;
class QCheckBox;
class QSlider;

// Animated WebP: the animated GIF's delay, and the WebP quality or lossless.
class AnimatedWebpPanel final : public FormatOptionsPanel {
    Q_OBJECT
  public:
    explicit AnimatedWebpPanel(QWidget *parent);
    void ReadInto(ExportRequest &request, UnreadChoices &unread) const override;
    void ShowOptions(const ExportRequest &request) override;
    void ShowWrittenDelay(const QString &seconds) override;

  private:
    DelayControls *Delay;
    QCheckBox *Lossless;
    QSlider *Quality;
};
