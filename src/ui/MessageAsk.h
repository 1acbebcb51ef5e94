#pragma once

#include <QString>

class QWidget;

// The questions and notices of the program, asked through the message window centred over
// the calling window (or the screen when there is none).

// Ok and Cancel; true for Ok. The close button and Cancel both give false.
bool AskQuestion(QWidget *caller, const QString &text);

// One Ok button.
void ShowNotice(QWidget *caller, const QString &text);

enum class TOverwriteAnswer { Yes, YesToAll, No, Cancel };

// Names whose file-name part is longer than this are shortened in the question.
constexpr int OverwriteNameLimit = 40;

// The name shown in the overwrite question: the file-name part of the path, cut to its
// first 40 characters and "..." when it is longer.
QString OverwriteShownName(const QString &path);

// "<name>", a carriage return, "already exist,overwrite currently file?" with Ok, Yes all,
// No and Cancel. A shortened name carries the full one as the hint of the text while the
// question is open. The message window's close button answers No.
TOverwriteAnswer AskOverwrite(QWidget *caller, const QString &path);

// The same question for a capture (Ok and Cancel): true when the file may be overwritten.
bool AskCaptureOverwrite(QWidget *caller, const QString &path);
