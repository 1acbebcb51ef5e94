/*
 * Declares the BMP options panel. Its only state is the depth buttons, built in the constructor's
 * initialiser list.
 */
#pragma once

#include "export/SerialPictureSetup.h"
#include "ui/ChoiceButtons.h"
#include "ui/FormatOptionsPanel.h"

// BMP: the depth.
class BmpPanel final : public FormatOptionsPanel {
    Q_OBJECT
  public:
    explicit BmpPanel(QWidget *parent);
    void ReadInto(ExportRequest &request, UnreadChoices &unread) const override;
    void ShowOptions(const ExportRequest &request) override;

  private:
    ChoiceButtons<BmpOption> Depths;
};
