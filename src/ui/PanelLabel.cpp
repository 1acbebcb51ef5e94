/*
 * Makes a label on `parent` at fixed geometry in the 11 px interface font, regular or bold, with
 * dark ink on a transparent ground so the painted panels show through; the object name is set only
 * when `name` is given.
 */
#include "ui/PanelLabel.h"

#include "ui/Skin.h"

#include <QLabel>

QLabel *MakePanelLabel(QWidget *parent, const QString &text, QRect at, bool bold,
                       const char *name) {
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(name);
    l->setFont(Skin::UiFont(11, bold));
    l->setStyleSheet("color: #1f2933; background: transparent;");
    l->setGeometry(at);
    return l;
}
