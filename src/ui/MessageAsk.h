#pragma once

#include <QString>

class QWidget;

// The questions and notices of the program, asked through the message window centred over
// the calling window (or the screen when there is none).

// Ok and Cancel; true for Ok. The close button and Cancel both give false.
bool AskQuestion(QWidget *caller, const QString &text);

// One Ok button.
void ShowNotice(QWidget *caller, const QString &text);

// Shows the message window in `mode` (MessageQuestion, MessageNotice, MessageOverwrite)
// with `text`, and `hint` as the text's hint while it is open; returns when it has closed,
// its answer in the window's result flags.
void ShowMessage(QWidget *caller, int mode, const QString &text, const QString &hint = {});

// The overwrite question for a capture (Ok and Cancel), named as the export names it:
// true when the file may be overwritten.
bool AskCaptureOverwrite(QWidget *caller, const QString &path);
