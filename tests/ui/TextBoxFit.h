#pragma once

// Whether a window's text boxes show the longest value each can hold whole: a combo box
// every item, a spin box its least and greatest value, a line edit of bounded length that
// many of the widest digit. Line edits of free text (a path) scroll by nature and are left
// out, as is a list whose text lies under a box of its own.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>

namespace textboxfit {

// The line edit shows `text` without scrolling it: the text is narrower than the room the
// edit lays it out in (its contents less its text margins and the two pixels it keeps on
// either side), as the edit itself decides when to scroll.
inline bool ShowsWhole(QLineEdit *edit, const QString &text) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect room = edit->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                           .marginsRemoved(edit->textMargins())
                           .adjusted(2, 0, -2, 0);
    return edit->fontMetrics().horizontalAdvance(text) < room.width();
}

inline QString WidestDigit(const QFontMetrics &fm) {
    QChar widest = '0';
    for (QChar d = '0'; d <= '9'; d = QChar(d.unicode() + 1))
        if (fm.horizontalAdvance(d) > fm.horizontalAdvance(widest))
            widest = d;
    return widest;
}

// The box's text at its least and its greatest value.
template <typename Box> QStringList LongestOfSpinBox(Box *box) {
    const QSignalBlocker quiet(box);
    const auto value = box->value();
    QStringList texts;
    for (const auto end : {box->minimum(), box->maximum()}) {
        box->setValue(end);
        texts << box->text();
    }
    box->setValue(value);
    return texts;
}

inline bool CoveredBySibling(const QWidget *w) {
    for (const QObject *o : w->parent()->children()) {
        const auto *edit = qobject_cast<const QLineEdit *>(o);
        if (edit && edit->isVisibleTo(w->parentWidget()) &&
            w->geometry().contains(edit->geometry()))
            return true;
    }
    return false;
}

// "name: text" for every value shown cut; empty when all fit.
inline QStringList CutValues(QWidget *window) {
    QStringList cut;
    for (QComboBox *list : window->findChildren<QComboBox *>()) {
        if (CoveredBySibling(list))
            continue;
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i)
            if (list->fontMetrics().horizontalAdvance(list->itemText(i)) > field.width())
                cut << list->objectName() + ": " + list->itemText(i);
    }
    for (QAbstractSpinBox *box : window->findChildren<QAbstractSpinBox *>()) {
        QStringList longest;
        if (auto *whole = qobject_cast<QSpinBox *>(box))
            longest = LongestOfSpinBox(whole);
        else if (auto *number = qobject_cast<QDoubleSpinBox *>(box))
            longest = LongestOfSpinBox(number);
        auto *edit = box->findChild<QLineEdit *>();
        for (const QString &text : longest)
            if (!ShowsWhole(edit, text))
                cut << box->objectName() + ": " + text;
    }
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        if (qobject_cast<QAbstractSpinBox *>(edit->parent()) ||
            qobject_cast<QComboBox *>(edit->parent()) || edit->maxLength() == 32767)
            continue;
        const QString text = WidestDigit(edit->fontMetrics()).repeated(edit->maxLength());
        if (!ShowsWhole(edit, text))
            cut << edit->objectName() + ": " + text;
    }
    return cut;
}

} // namespace textboxfit
