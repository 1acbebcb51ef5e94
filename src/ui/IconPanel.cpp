/*
 * Builds the icon options: a checkbox, a clickable colour swatch, and two rows of choice buttons
 * for the size and the colours. The swatch's colour is kept only in its palette's Window role, so
 * TransparentColor, the colour dialog and ShowOptions all read or write that role. ReadInto copies
 * the panel's state into the request's serial setup, and ShowOptions puts it back.
 */
#include "ui/IconPanel.h"

#include "export/ExportRequest.h"
#include "ui/UnreadChoices.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFrame>

namespace {

// A filled box that shows the transparent colour. autoFillBackground is what makes the palette's
// Window colour paint, and the pointing cursor marks the box as clickable.
QFrame *MakeSwatch(QWidget *panel) {
    auto *swatch = new QFrame(panel);
    swatch->setObjectName("ico_c");
    swatch->setGeometry(158, 9, 57, 17);
    swatch->setFrameShape(QFrame::Box);
    swatch->setCursor(Qt::PointingHandCursor);
    swatch->setAutoFillBackground(true);
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, Qt::white);
    swatch->setPalette(p);
    return swatch;
}

// The sizes sit on a strip of their own, so their buttons line up under its caption.
QWidget *MakeSizeStrip(QWidget *panel) {
    auto *strip = new QFrame(panel);
    strip->setObjectName("ico_size_strip");
    strip->setGeometry(8, 28, 265, 19);
    MakeLabel(strip, "Label10", "Size :", {5, 2});
    return strip;
}

// Puts the caption on the panel and returns the panel itself, so the colour buttons sit directly
// on the panel at panel coordinates, unlike the sizes, which sit on their own strip.
QWidget *WithCaption(QWidget *panel, const char *name, const QString &text, QPoint at) {
    MakeLabel(panel, name, text, at);
    return panel;
}

} // namespace

IconPanel::IconPanel(QWidget *parent)
    : FormatOptionsPanel(parent, "ICO_SETUP", 66),
      Transparent(MakeCheck(this, "ico_tc", "TranspColor ", {68, 10})), Swatch(MakeSwatch(this)),
      Sizes(MakeSizeStrip(this), kIconSizes,
            {{{"ico_size_16", {52, 1}}, {"ico_size_32", {122, 1}}, {"ico_size_64", {192, 1}}}}, 32),
      Colours(WithCaption(this, "Label11", "Color :", {13, 47}), kIconColors,
              {{{"ico_16", {56, 46}}, {"ico_256", {124, 46}}, {"ico_32", {194, 46}}}},
              IconColorOption::Colors256) {
    // A plain frame has no click signal, so this filter lets eventFilter see presses on the
    // swatch.
    Swatch->installEventFilter(this);
    FollowControls();
    ColourDialog = new QColorDialog(this);
    ColourDialog->setObjectName("ColorDialog1");
    ColourDialog->setOption(QColorDialog::DontUseNativeDialog, true);
}

QColor IconPanel::TransparentColor() const {
    return Swatch->palette().color(QPalette::Window);
}

// While the checkbox is unchecked, clicks do nothing. The dialog opens on the current colour, and
// cancelling leaves the swatch alone; only an accepted pick repaints the swatch and emits Changed.
void IconPanel::onSwatchClicked() {
    if (!Transparent->isChecked())
        return;
    ColourDialog->setCurrentColor(TransparentColor());
    if (ColourDialog->exec() != QDialog::Accepted)
        return;
    QPalette p = Swatch->palette();
    p.setColor(QPalette::Window, ColourDialog->selectedColor());
    Swatch->setPalette(p);
    emit Changed();
}

bool IconPanel::eventFilter(QObject *watched, QEvent *e) {
    if (watched == Swatch && e->type() == QEvent::MouseButtonPress)
        onSwatchClicked();
    // The press is not swallowed, because the base class still gets the event.
    return FormatOptionsPanel::eventFilter(watched, e);
}

void IconPanel::ReadInto(ExportRequest &request, UnreadChoices &unread) const {
    SerialPictureSetup &s = request.Serial;
    unread.Take(Sizes.Checked(), s.IconSize, "icon size");
    unread.Take(Colours.Checked(), s.IconColor, "icon colours");
    s.IconTransparent = Transparent->isChecked();
    const QColor colour = TransparentColor();
    // The colour is packed blue first with a zero fourth byte, so pure red 255,0,0 becomes {0, 0,
    // 255, 0}. The colour's alpha is dropped, and ShowOptions reads the fields back by name.
    s.IconTransparentColor =
        RgbQuad{static_cast<uint8_t>(colour.blue()), static_cast<uint8_t>(colour.green()),
                static_cast<uint8_t>(colour.red()), 0};
}

void IconPanel::ShowOptions(const ExportRequest &request) {
    const SerialPictureSetup &s = request.Serial;
    Sizes.Check(s.IconSize);
    Colours.Check(s.IconColor);
    Transparent->setChecked(s.IconTransparent);
    const RgbQuad c = s.IconTransparentColor;
    QPalette p = Swatch->palette();
    p.setColor(QPalette::Window, QColor(c.Red, c.Green, c.Blue));
    Swatch->setPalette(p);
}
