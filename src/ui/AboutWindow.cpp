/*
 * Builds the frameless about dialog: a draggable background picture with labels laid over it, a
 * clickable address label and a picture close button. LinkLabel turns a left press followed by a
 * left release inside the label into one OnClick signal. The window connects that signal to
 * opening the address the label shows.
 */
#include "ui/AboutWindow.h"

#include "ui/HoverImage.h"
#include "ui/Links.h"
#include "ui/OpenAddress.h"
#include "ui/PictureButton.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"

#include <QMouseEvent>
#include <QUrl>

void LinkLabel::mousePressEvent(QMouseEvent *e) {
    // A press of any other button clears the flag, so a left release after a right press is not a
    // click.
    Pressed = e->button() == Qt::LeftButton;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *e) {
    // A release outside the label, or one without a matching left press, gives no click, and the
    // flag resets either way.
    const bool click =
        Pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    Pressed = false;
    if (click)
        emit OnClick();
}

namespace {

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, QPoint at,
                  const QFont &font, const char *colour) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    // The transparent background lets the window's picture show around the text.
    label->setStyleSheet(QString("color: %1; background: transparent;").arg(colour));
    label->move(at);
    // The size is taken after the text and font are set, so the label fits them.
    label->adjustSize();
    return label;
}

} // namespace

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("about_form");
    setWindowTitle("About Stillreel");
    setFixedSize(400, 234);

    Background = new HoverImage(this);
    Background->setObjectName("Image1");
    Background->setGeometry(0, 0, 400, 234);
    Background->setPicture(Skin::AboutBackground());
    new WindowDragger(Background);

    // 10 pt is 13 pixels on the screens the sizes were made for.
    Version = MakeLabel(this, "Label6", "4.0", {361, 81}, Skin::UiFont(13, true), "#1f2933");
    VisitLine = MakeLabel(this, "Label4", "Learn more information please visit", {24, 164},
                          Skin::UiFont(12), "black");

    QFont link = Skin::UiFont(12);
    link.setUnderline(true);
    MakerAddress = new LinkLabel(Links::MakerAddress, this);
    MakerAddress->setObjectName("Label2");
    MakerAddress->setFont(link);
    MakerAddress->setTextFormat(Qt::PlainText);
    MakerAddress->setStyleSheet("color: blue; background: transparent;");
    MakerAddress->setCursor(Qt::PointingHandCursor);
    MakerAddress->move(24, 180);
    MakerAddress->adjustSize();
    connect(MakerAddress, &LinkLabel::OnClick, this, &AboutWindow::onAddressClicked);

    MakerLine = MakeLabel(this, "Label1", QString::fromUtf8(Links::MakerLine), {174, 208},
                          Skin::UiFont(11), "#475569");

    CloseButton = new PictureButton(this);
    CloseButton->setObjectName("BrioButton2");
    CloseButton->setPicture(Skin::CloseButton());
    CloseButton->setGeometry(343, 1, 45, 19);
    connect(CloseButton, &PictureButton::OnClick, this, [this] { close(); });

    SetRoundedRegion(this);
}

// The address opened is the label's own text, so the link and what it shows cannot differ.
void AboutWindow::onAddressClicked() {
    // The window stays open either way.
    OpenAddress(this, QUrl(MakerAddress->text()));
}
