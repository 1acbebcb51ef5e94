/*
 * The JPEG options panel: one slider whose value ReadInto and ShowOptions move to and from the
 * request's serial setup.
 */
#pragma once

#include "ui/FormatOptionsPanel.h"

class QSlider;

// JPEG: the quality slider.
class JpegPanel final : public FormatOptionsPanel {
    Q_OBJECT
  public:
    explicit JpegPanel(QWidget *parent);
    void ReadInto(ExportRequest &request, UnreadChoices &unread) const override;
    void ShowOptions(const ExportRequest &request) override;

  private:
    QSlider *Quality;
};
