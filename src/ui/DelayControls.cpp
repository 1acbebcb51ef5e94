/*
 * Delay controls for animation panels: a list of common delays, with a frameless line edit laid
 * over the list's text area. Choosing a list item writes its number into the box. An event filter
 * lets only digits, the point and backspace be typed.
 */
#include "ui/DelayControls.h"

#include "app/FormatChoices.h"
#include "ui/DialogControls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Each caption starts with its number, which FillFromList reads up to the first space. The first
// caption has no number and reads as 0.
const char *const DelayItems[] = {"No Time Delay", "0.05 Sec.", "0.1 Sec.", "0.5 Sec.",
                                  "0.8 Sec.",      "1 Sec.",    "2 Sec.",   "5 Sec."};

} // namespace

DelayControls::DelayControls(QWidget *panel, const char *listName, const char *boxName, QRect at)
    : QObject(panel) {
    QStringList delays;
    for (const char *d : DelayItems)
        delays << d;
    // Index 2 starts the list on "0.1 Sec.", which matches the box's initial text.
    List = MakeList(panel, listName, at, delays, 2);
    Box = new QLineEdit("0.1", panel);
    Box->setObjectName(boxName);
    Box->setGeometry(at.x() + 2, at.y() + 2, 59, 16);
    Box->setFrame(false);
    Box->setMaxLength(MaxDelayTextLength);
    Box->installEventFilter(this);
    connect(List, &QComboBox::activated, this, &DelayControls::FillFromList);
}

QString DelayControls::Text() const {
    return Box->text();
}

void DelayControls::SetText(const QString &seconds) {
    Box->setText(seconds);
}

void DelayControls::FillFromList() {
    const QString item = List->currentText();
    const qsizetype space = item.indexOf(' ');
    bool number = false;
    // "0.5 Sec." reads "0.5" and gives 0.5, while "No Time Delay" reads "No", fails, and is shown
    // as "0".
    double seconds = (space < 0 ? item : item.left(space)).toDouble(&number);
    if (!number)
        seconds = 0;
    Box->setText(QString::number(seconds));
    Box->setFocus();
    Box->selectAll();
}

bool DelayControls::eventFilter(QObject *watched, QEvent *e) {
    if (watched == Box && e->type() == QEvent::KeyPress) {
        // Only a number goes into the box: digits, the point and backspace. Keys that type
        // nothing (arrows, Delete) still move and edit.
        const QString text = static_cast<QKeyEvent *>(e)->text();
        if (text.isEmpty())
            return false;
        const QChar c = text.front();
        // Keys that type several characters at once, or a non-ASCII digit, are refused.
        const bool allowed =
            text.size() == 1 && (c.isDigit() || c == '.' || c == '\b') && c.unicode() < 128;
        return !allowed;
    }
    return QObject::eventFilter(watched, e);
}
