/*
 * Declares the TIFF options panel, which reads and shows an ExportRequest's TIFF settings.
 */
#pragma once

#include "export/SerialPictureSetup.h"
#include "ui/ChoiceButtons.h"
#include "ui/FormatOptionsPanel.h"

class QComboBox;

// TIFF: compression and depth.
class TiffPanel final : public FormatOptionsPanel {
    Q_OBJECT
  public:
    explicit TiffPanel(QWidget *parent);
    void ReadInto(ExportRequest &request, UnreadChoices &unread) const override;
    void ShowOptions(const ExportRequest &request) override;

  private:
    // Its rows follow the order of kTiffCompressions.
    QComboBox *Compression;
    ChoiceButtons<DepthOption> Depths;
};
