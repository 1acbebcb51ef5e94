/*
 * A format panel is a group box titled "Setup", placed at the position every panel shares and
 * hidden until the dialog shows it. FollowControls then routes every child control's change signal
 * into the single Changed signal.
 */
#include "ui/FormatOptionsPanel.h"

#include "ui/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

FormatOptionsPanel::FormatOptionsPanel(QWidget *parent, const char *objectName, int height)
    : QGroupBox("Setup", parent) {
    setObjectName(objectName);
    setGeometry(QRect(Place, QSize(281, height)));
    hide();
}

void FormatOptionsPanel::FollowControls() {
    // Covers only the controls that exist at the moment of the call, so a panel calls it after
    // building all of its own controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->setFont(CondensedFont());
    for (QRadioButton *r : findChildren<QRadioButton *>())
        connect(r, &QRadioButton::toggled, this, &FormatOptionsPanel::Changed);
    for (QCheckBox *c : findChildren<QCheckBox *>())
        connect(c, &QCheckBox::toggled, this, &FormatOptionsPanel::Changed);
    for (QSlider *s : findChildren<QSlider *>())
        connect(s, &QSlider::valueChanged, this, &FormatOptionsPanel::Changed);
    for (QComboBox *l : findChildren<QComboBox *>())
        connect(l, &QComboBox::currentIndexChanged, this, &FormatOptionsPanel::Changed);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textChanged, this, &FormatOptionsPanel::Changed);
}
