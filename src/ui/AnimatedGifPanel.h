/*
 * Declares the animated GIF options panel. It keeps its delay controls, quality list and dither
 * check, and overrides the panel's read, show and written-delay methods.
 */
#pragma once

#include "ui/FormatOptionsPanel.h"

class DelayControls;
class QCheckBox;
class QComboBox;

// Animated GIF: delay, colour quality, dithering.
class AnimatedGifPanel final : public FormatOptionsPanel {
    Q_OBJECT
  public:
    explicit AnimatedGifPanel(QWidget *parent);
    void ReadInto(ExportRequest &request, UnreadChoices &unread) const override;
    void ShowOptions(const ExportRequest &request) override;
    void ShowWrittenDelay(const QString &seconds) override;

  private:
    DelayControls *Delay;
    QComboBox *Quality;
    QCheckBox *Dither;
};
