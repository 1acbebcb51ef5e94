/*
 * Free functions that create the export dialog's widgets as children of `parent`, each given an
 * object name and a fixed place and sized to its content unless a size or rectangle is given. They
 * also tie a label to a slider's value, colour a widget's text, and provide the dialog's narrow
 * font.
 */
#include "ui/DialogControls.h"

#include "ui/Skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, QPoint at) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // Plain text, so markup characters in a caption are shown as written.
    l->setTextFormat(Qt::PlainText);
    // The label does not paint its own background, so the dialog's artwork shows behind the text.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->move(at);
    l->adjustSize();
    return l;
}

QRadioButton *MakeRadio(QWidget *parent, const char *name, const QString &text, QPoint at,
                        QSize size) {
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(name);
    r->move(at);
    // A default QSize{} is invalid, so a call without a size falls back to fitting the text.
    if (size.isValid())
        r->resize(size);
    else
        r->adjustSize();
    return r;
}

QCheckBox *MakeCheck(QWidget *parent, const char *name, const QString &text, QPoint at) {
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->move(at);
    c->adjustSize();
    return c;
}

QComboBox *MakeList(QWidget *parent, const char *name, QRect at, const QStringList &items,
                    int selected) {
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(at);
    c->addItems(items);
    // The index is set after the items are added; -1 leaves no item selected.
    c->setCurrentIndex(selected);
    return c;
}

QSlider *MakeQualitySlider(QWidget *parent, const char *name, QRect at) {
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(1, 100);
    s->setValue(80);
    s->setGeometry(at);
    return s;
}

void ShowQualityIn(QLabel *label, QSlider *slider) {
    // Captures only the label pointer, and the connection below uses the label as its context, so
    // it ends when the label is destroyed.
    const auto show = [label](int quality) {
        label->setText("Quality : " + QString::number(quality));
        label->adjustSize();
    };
    // Shows the current value at once, because valueChanged fires only on later moves.
    show(slider->value());
    QObject::connect(slider, &QSlider::valueChanged, label, show);
}

void SetTextColour(QWidget *w, const QColor &colour) {
    QPalette p = w->palette();
    // Setting all three roles covers labels, button captions and text in edits or lists.
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

QFont CondensedFont() {
    QFont f = Skin::UiFont(11);
    f.setStretch(QFont::Condensed);
    return f;
}
