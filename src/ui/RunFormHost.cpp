/*
 * Carries a run's host calls to a dialog and its progress bar: notices, questions and overwrite
 * prompts become message windows centred over the dialog, progress goes to the bar, and busy
 * states disable the dialog and set the wait cursor. The dialog and bar are held by reference, so
 * both must outlive the host.
 */
#include "ui/RunFormHost.h"

#include "ui/MessageAsk.h"
#include "ui/OpenAddress.h"
#include "ui/PumpDelay.h"
#include "ui/SureForm.h"

#include <QApplication>
#include <QProgressBar>
#include <QUrl>

TRunFormHost::TRunFormHost(QWidget &dialog, QProgressBar &gauge) : Dialog(dialog), Gauge(gauge) {}

void TRunFormHost::ShowPicture(TDibRaster &previewBitmap) {
    // Without a Preview callback the picture is dropped.
    if (Preview)
        Preview(previewBitmap);
}

void TRunFormHost::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TRunFormHost::PumpDelay(int32_t milliseconds) {
    ::PumpDelay(milliseconds);
}

void TRunFormHost::ShowNotice(const std::string &text) {
    ::ShowNotice(&Dialog, QString::fromStdString(text));
}

bool TRunFormHost::AskQuestion(const std::string &text) {
    return ::AskQuestion(&Dialog, QString::fromStdString(text));
}

OverwriteAnswer TRunFormHost::AskOverwrite(const OverwriteQuestion &question) {
    ShowMessage(&Dialog, MessageOverwrite, QString::fromStdString(question.MessageText),
                QString::fromStdString(question.Hint));
    // ShowMessage leaves the Result flags behind: Cancel is checked first, then Ok, with YesToAll
    // deciding between Yes and Yes to all.
    if (ResultCancel)
        return OverwriteAnswer::Cancel;
    if (ResultOk)
        return ResultYesToAll ? OverwriteAnswer::YesToAll : OverwriteAnswer::Yes;
    // The close button and No leave the same flags; both keep the file.
    return OverwriteAnswer::No;
}

void TRunFormHost::SetProgressRange(int32_t maximum) {
    // A bar whose range is 0 to 0 turns into a busy indicator; an empty run shows an empty bar.
    Gauge.setRange(0, maximum > 0 ? maximum : 1);
}

void TRunFormHost::SetProgress(int32_t value) {
    Gauge.setValue(value);
}

void TRunFormHost::SetBusy(bool busy) {
    // Disabling the dialog also blocks input to all its child controls.
    Dialog.setEnabled(!busy);
}

void TRunFormHost::OpenFolder(const std::string &folder) {
    OpenAddress(&Dialog, QUrl::fromLocalFile(QString::fromStdString(folder)));
}

void TRunFormHost::SetBusyCursor(bool busy) {
    // CursorSet pairs each override push with one restore: repeated busy calls push once, and an
    // idle call with nothing pushed restores nothing.
    if (busy && !CursorSet)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!busy && CursorSet)
        QApplication::restoreOverrideCursor();
    CursorSet = busy;
}
