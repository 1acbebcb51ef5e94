#pragma once

#include "imaging/ListChoice.h"
#include "ui/TableText.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class QWidget;

// The export dialog's controls, placed by hand on its artwork as the classic dialog was.
// Each takes its object name, by which the program's tests find it.

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, QPoint at);
// Sized to its text unless a size is given.
QRadioButton *MakeRadio(QWidget *parent, const char *name, const QString &text, QPoint at,
                        QSize size = {});
QCheckBox *MakeCheck(QWidget *parent, const char *name, const QString &text, QPoint at);
QComboBox *MakeList(QWidget *parent, const char *name, QRect at, const QStringList &items,
                    int selected);
// A quality from 1 to 100, at 80 to begin with.
QSlider *MakeQualitySlider(QWidget *parent, const char *name, QRect at);

// Keeps `label` saying "Quality : <value>" as the slider moves.
void ShowQualityIn(QLabel *label, QSlider *slider);

void SetTextColour(QWidget *w, const QColor &colour);

// The options panels are narrow for the sans face that stands in for the classic one; the
// condensed cut of it keeps every option on its line.
QFont CondensedFont();

// A list's items: the captions of a core table's rows, in the table's order, so the list's
// index is the row's.
template <typename Row, size_t N> QStringList CaptionsOf(const std::array<Row, N> &table) {
    QStringList captions;
    for (const Row &row : table)
        captions << TableText(row.Caption);
    return captions;
}

// The place of a value in a list filled by CaptionsOf; -1, no item, for a value the table
// does not hold.
template <typename T, size_t N>
int ListIndexOf(const std::array<NamedChoice<T>, N> &table, T value) {
    for (size_t i = 0; i < N; ++i)
        if (table[i].Value == value)
            return static_cast<int>(i);
    return -1;
}
