#include "ui/AboutWindow.h"

#include "ui/HoverImage.h"
#include "ui/Links.h"
#include "ui/OpenAddress.h"
#include "ui/PictureButton.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"

#include <QMouseEvent>
#include <QUrl>

AboutWindow *about_form = nullptr;

void TLinkLabel::mousePressEvent(QMouseEvent *e) {
    Pressed = e->button() == Qt::LeftButton;
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *e) {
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
    label->setStyleSheet(QString("color: %1; background: transparent;").arg(colour));
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("about_form");
    setWindowTitle("About Stillreel");
    setFixedSize(400, 234);

    Image1 = new HoverImage(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 400, 234);
    Image1->setPicture(Skin::AboutBackground());
    new TWindowDragger(Image1);

    // 10 pt is 13 pixels on the screens the sizes were made for.
    Label6 = MakeLabel(this, "Label6", "4.0", {361, 81}, Skin::UiFont(13, true), "#1f2933");
    Label4 = MakeLabel(this, "Label4", "Learn more information please visit", {24, 164},
                       Skin::UiFont(12), "black");

    QFont link = Skin::UiFont(12);
    link.setUnderline(true);
    Label2 = new TLinkLabel(Links::MakerAddress, this);
    Label2->setObjectName("Label2");
    Label2->setFont(link);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setStyleSheet("color: blue; background: transparent;");
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->move(24, 180);
    Label2->adjustSize();
    connect(Label2, &TLinkLabel::OnClick, this, &AboutWindow::Label2Click);

    Label1 = MakeLabel(this, "Label1", QString::fromUtf8(Links::MakerLine), {174, 208},
                       Skin::UiFont(11), "#475569");

    BrioButton2 = new PictureButton(this);
    BrioButton2->setObjectName("BrioButton2");
    BrioButton2->setPicture(Skin::CloseButton());
    BrioButton2->setGeometry(343, 1, 45, 19);
    connect(BrioButton2, &PictureButton::OnClick, this, &AboutWindow::BrioButton2Click);

    FormCreate();
}

void AboutWindow::FormCreate() {
    SetRoundedRegion(this);
}

void AboutWindow::Label2Click() {
    // The window stays open either way.
    OpenAddress(this, QUrl(Label2->text()));
}

void AboutWindow::BrioButton2Click() {
    close();
}
