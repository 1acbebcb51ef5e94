#include "ui/MessageAsk.h"

#include "ui/SkinWindow.h"
#include "ui/SureForm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>

namespace {

constexpr const char *OverwriteQuestion = "already exist,overwrite currently file?";

void ShowModalOn(Tsure_Form *form, QWidget *caller, int mode, const QString &text,
                 const QString &hint) {
    if (caller)
        CentreOver(form, caller->window()->frameGeometry());
    else
        CentreOnScreen(form);
    MessageMode = mode;
    MessageText = text;
    form->Label1->setToolTip(hint);
    if (form->isVisible())
        form->hide();
    form->exec();
    form->Label1->setToolTip(QString());
    // Let the window that regains the focus repaint before the caller goes on.
    QCoreApplication::processEvents();
}

// Through the window created at start-up; a part of the program running without it (a
// test, a tool) gets a window of its own for the one question.
void ShowModal(QWidget *caller, int mode, const QString &text, const QString &hint = {}) {
    if (sure_Form) {
        ShowModalOn(sure_Form, caller, mode, text, hint);
        return;
    }
    Tsure_Form own;
    ShowModalOn(&own, caller, mode, text, hint);
}

} // namespace

bool AskQuestion(QWidget *caller, const QString &text) {
    ShowModal(caller, MessageQuestion, text);
    return ResultOk;
}

void ShowNotice(QWidget *caller, const QString &text) {
    ShowModal(caller, MessageNotice, text);
}

QString OverwriteShownName(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    if (name.size() > OverwriteNameLimit)
        return name.left(OverwriteNameLimit) + "...";
    return name;
}

TOverwriteAnswer AskOverwrite(QWidget *caller, const QString &path) {
    const QString name = QFileInfo(path).fileName();
    const QString shown = OverwriteShownName(path);
    ShowModal(caller, MessageOverwrite, shown + '\r' + OverwriteQuestion,
              shown != name ? name : QString());
    if (ResultCancel)
        return TOverwriteAnswer::Cancel;
    if (ResultOk)
        return ResultYesToAll ? TOverwriteAnswer::YesToAll : TOverwriteAnswer::Yes;
    return TOverwriteAnswer::No;
}

bool AskCaptureOverwrite(QWidget *caller, const QString &path) {
    const QString name = QFileInfo(path).fileName();
    const QString shown = OverwriteShownName(path);
    ShowModal(caller, MessageQuestion, shown + '\r' + OverwriteQuestion,
              shown != name ? name : QString());
    return ResultOk;
}
