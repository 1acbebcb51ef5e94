#pragma once

#include "export/SerialPictureSetup.h"
#include "ui/ChoiceButtons.h"
#include "ui/FormatOptionsPanel.h"

class QCheckBox;
class QColorDialog;
class QFrame;

// Icon: a transparent colour, the size and the colours.
class IconPanel final : public FormatOptionsPanel {
    Q_OBJECT
  public:
    explicit IconPanel(QWidget *parent);
    void ReadInto(ExportRequest &request, UnreadChoices &unread) const override;
    void ShowOptions(const ExportRequest &request) override;

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    // The swatch's colour; white until the user picks another.
    QColor TransparentColor() const;
    // A click on the swatch picks its colour, while "TranspColor " is checked.
    void onSwatchClicked();

    QCheckBox *Transparent;
    QFrame *Swatch;
    ChoiceButtons<int> Sizes;
    ChoiceButtons<IconColorOption> Colours;
    QColorDialog *ColourDialog;
};
