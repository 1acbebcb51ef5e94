#pragma once

#include <QPixmap>
#include <QWidget>

// One page of the setup wizard, 496 x 360, white. Inner pages have a white heading area
// over a button-face panel; the first and last pages have a picture down the left edge
// over a button-face band. Both have a rule above the button row.
class WizardPage : public QWidget {
  public:
    enum class Style { SidePicture, Inner };
    WizardPage(QWidget *parent, Style style, int headingBottom = 62);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    Style PageStyle;
    int HeadingBottom;
};
