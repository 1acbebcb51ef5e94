/*
 * Paints the setup wizard's pages in one of two layouts: a side picture over a button-face band,
 * or a bordered button-face panel under a white heading area with a picture in the top-right
 * corner. Both layouts end with the same two-line rule at a fixed height above the buttons.
 */
#include "setup/WizardPage.h"

#include "setup/SetupPictures.h"

#include <QPainter>

namespace {

const QColor kButtonFace(0xf0, 0xf0, 0xf0);
const QColor kSilver(0xc0, 0xc0, 0xc0);
constexpr int kRuleY = 312;

// A silver line with a white line one pixel below it, drawn across the given span.
void DrawRule(QPainter &p, int left, int right) {
    p.setPen(kSilver);
    p.drawLine(left, kRuleY, right, kRuleY);
    p.setPen(Qt::white);
    p.drawLine(left, kRuleY + 1, right, kRuleY + 1);
}

} // namespace

WizardPage::WizardPage(QWidget *parent, Style style, int headingBottom)
    : QWidget(parent), PageStyle(style), HeadingBottom(headingBottom) {
    setGeometry(0, 0, 496, 360);
}

void WizardPage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (PageStyle == Style::SidePicture) {
        p.drawPixmap(0, 0, WizardSidePicture());
        p.fillRect(QRect(0, kRuleY, width(), height() - kRuleY), kButtonFace);
        DrawRule(p, 0, width());
        return;
    }
    const QRect panel(0, HeadingBottom, width() - 1, height() - HeadingBottom - 1);
    p.fillRect(panel, kButtonFace);
    p.setPen(kSilver);
    p.drawRect(panel);
    DrawRule(p, 1, width() - 2);
    p.drawPixmap(438, 7, WizardCornerPicture());
}
