#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QGlyphRun>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QQueue>
#include <QTextLayout>
#include <QTimer>

// Answers the message boxes a window opens, as a user would by clicking, and remembers
// what each one said. Without a queued answer a box gets Yes, or else its first button.
class MessageBoxWatcher : public QObject {
  public:
    struct Seen {
        QString Title;
        QString Text;
        QMessageBox::Icon Icon;
        QMessageBox::StandardButtons Buttons;
        QFont Font; // the face its text is drawn with
    };

    // True when every character of the box's text has a real glyph in its face, so none
    // shows as a box.
    static bool DrawsEveryCharacter(const Seen &box) {
        QTextLayout layout(box.Text, box.Font);
        layout.beginLayout();
        layout.createLine().setLineWidth(100000);
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns())
            for (quint32 index : run.glyphIndexes())
                if (index == 0)
                    return false;
        return !layout.glyphRuns().isEmpty();
    }

    MessageBoxWatcher() {
        Poll.setInterval(5);
        connect(&Poll, &QTimer::timeout, this, &MessageBoxWatcher::Look);
        Poll.start();
    }

    void Answer(QMessageBox::StandardButton button) { Answers.enqueue(button); }
    QList<Seen> Boxes;

    QStringList Texts() const {
        QStringList texts;
        for (const Seen &s : Boxes)
            texts << s.Text;
        return texts;
    }

  private:
    void Look() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == Last)
            return;
        Last = box;
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        Boxes.append(Seen{box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                          label ? label->font() : box->font()});
        QMessageBox::StandardButton answer =
            box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::NoButton;
        if (!Answers.isEmpty())
            answer = Answers.dequeue();
        QAbstractButton *button =
            answer != QMessageBox::NoButton ? box->button(answer) : box->buttons().value(0);
        if (button)
            button->click();
    }

    QTimer Poll;
    QQueue<QMessageBox::StandardButton> Answers;
    QPointer<QMessageBox> Last;
};
