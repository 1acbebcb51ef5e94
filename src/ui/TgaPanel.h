/*
 * Declares the TGA options panel that moves its controls' values into and out of an ExportRequest.
 */
#pragma once

#include "export/SerialPictureSetup.h"
#include "ui/ChoiceButtons.h"
#include "ui/FormatOptionsPanel.h"

class QCheckBox;

// TGA: run-length compression and the depth.
class TgaPanel final : public FormatOptionsPanel {
    Q_OBJECT
  public:
    explicit TgaPanel(QWidget *parent);
    void ReadInto(ExportRequest &request, UnreadChoices &unread) const override;
    void ShowOptions(const ExportRequest &request) override;

  private:
    QCheckBox *Compression;
    // Checked() gives an optional DepthOption, empty when no button's value can be read.
    ChoiceButtons<DepthOption> Depths;
};
