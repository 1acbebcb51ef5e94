#pragma once

#include "ui/FormatOptionsPanel.h"

class QCheckBox;
class QSlider;

// WebP pictures: the JPEG panel's quality slider, and lossless instead of it.
class WebpPanel final : public FormatOptionsPanel {
    Q_OBJECT
  public:
    explicit WebpPanel(QWidget *parent);
    void ReadInto(ExportRequest &request, UnreadChoices &unread) const override;
    void ShowOptions(const ExportRequest &request) override;

  private:
    QSlider *Quality;
    QCheckBox *Lossless;
};
