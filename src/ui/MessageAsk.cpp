#include "ui/MessageAsk.h"

#include "export/OutputNaming.h"
#include "ui/MessageWindow.h"
#include "ui/SkinWindow.h"

#include <QCoreApplication>

namespace {

void ShowModalOn(MessageWindow *form, QWidget *caller, int mode, const QString &text,
                 const QString &hint) {
    if (caller)
        CentreOver(form, caller->window()->frameGeometry());
    else
        CentreOnScreen(form);
    MessageMode = mode;
    MessageText = text;
    form->SetHint(hint);
    if (form->isVisible())
        form->hide();
    form->exec();
    form->SetHint(QString());
    // Let the window that regains the focus repaint before the caller goes on.
    QCoreApplication::processEvents();
}

} // namespace

// Through the window created at start-up; a part of the program running without it (a
// test, a tool) gets a window of its own for the one question.
void ShowMessage(QWidget *caller, int mode, const QString &text, const QString &hint) {
    if (SharedMessageWindow) {
        ShowModalOn(SharedMessageWindow, caller, mode, text, hint);
        return;
    }
    MessageWindow own;
    ShowModalOn(&own, caller, mode, text, hint);
}

bool AskQuestion(QWidget *caller, const QString &text) {
    ShowMessage(caller, MessageQuestion, text);
    return ResultOk;
}

void ShowNotice(QWidget *caller, const QString &text) {
    ShowMessage(caller, MessageNotice, text);
}

bool AskCaptureOverwrite(QWidget *caller, const QString &path) {
    const OverwriteQuestion question = MakeOverwriteQuestion(path.toStdString());
    ShowMessage(caller, MessageQuestion, QString::fromStdString(question.MessageText),
                QString::fromStdString(question.Hint));
    return ResultOk;
}
