#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// A caption or value of the main window's panels, in the window's face, on its background.
QLabel *MakePanelLabel(QWidget *parent, const QString &text, QRect at, bool bold = false,
                       const char *name = nullptr);
