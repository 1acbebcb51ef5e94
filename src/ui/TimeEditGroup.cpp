/*
 * Builds three two-character time fields with colon labels placed directly on a window, and
 * converts between their texts and a time in microseconds. The group is the window's QObject
 * child, while the edits and colons are children of the window, not of the group. Edits tell the
 * group through textChanged, and the group re-emits them as Edited.
 */
#include "ui/TimeEditGroup.h"

#include "ui/Skin.h"
#include "video/Timing.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

constexpr int Top = 444;
// Fields and colons share the row Top, so the colons line up with the digits.
constexpr int FieldWidth = 20; // two digits centred, clear of the border
constexpr int ColonWidth = 7;

QLineEdit *MakeField(QWidget *window, const char *name, int x) {
    auto *edit = new QLineEdit("00", window);
    edit->setObjectName(name);
    edit->setGeometry(x, Top, FieldWidth, 17);
    edit->setMaxLength(2);
    edit->setFont(Skin::UiFont(10));
    edit->setAlignment(Qt::AlignCenter);
    edit->setTextMargins(0, 0, 0, 0);
    edit->setStyleSheet("QLineEdit { background: white; border: 1px solid #c8d1db;"
                        " padding: 0; }");
    // A right click offers nothing here.
    edit->setContextMenuPolicy(Qt::PreventContextMenu);
    return edit;
}

void MakeColon(QWidget *window, int x) {
    auto *colon = new QLabel(":", window);
    colon->setFont(Skin::UiFont(11, true));
    colon->setStyleSheet("color: #1f2933; background: transparent;");
    colon->setAlignment(Qt::AlignCenter);
    colon->setGeometry(x, Top, ColonWidth, 16);
}

} // namespace

TimeEditGroup::TimeEditGroup(QWidget *window, const char *name, int left,
                             const std::array<const char *, 3> &names)
    : QObject(window) {
    setObjectName(name);
    for (int field = 0; field < 3; ++field) {
        // Each field is 27 pixels right of the previous one; with left 100 the fields stand at
        // 100, 127 and 154 and the colons at 120 and 147.
        const int x = left + field * (FieldWidth + ColonWidth);
        QLineEdit *edit = MakeField(window, names[field], x);
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            // Only a full two-character entry counts, so typing the "1" of "12" does not yet
            // report an edit.
            if (text.size() >= 2)
                emit Edited();
        });
        Fields[field] = edit;
        if (field > 0)
            MakeColon(window, x - ColonWidth);
    }
}

int64_t TimeEditGroup::Time() const {
    const auto part = [](const QLineEdit *e) -> int64_t {
        bool ok = false;
        const int value = e->text().toInt(&ok, 10);
        return ok ? value : 0;
    };
    // Fields "01", "30" and "05" give (3600 + 1800 + 5) × 1000000 = 5405000000 µs; a field that is
    // not a number counts as 0.
    return (part(Fields[0]) * 3600 + part(Fields[1]) * 60 + part(Fields[2])) * 1000000;
}

void TimeEditGroup::Show(int64_t timeUs) {
    const TimeEditTexts texts = TimeInEdits(timeUs);
    // Blocking the group rather than the edits still lets textChanged reach the lambda, but it
    // stops the Edited that the lambda would emit, so a shown time never looks like typing.
    const QSignalBlocker quiet(this);
    Fields[0]->setText(QString::fromStdString(texts.Hours));
    Fields[1]->setText(QString::fromStdString(texts.Minutes));
    Fields[2]->setText(QString::fromStdString(texts.Seconds));
}
