/*
 * Adapts the export job's host calls to the export dialog. Questions and notices go through the
 * message-window helpers with the dialog as parent, progress goes to the dialog's bar, and
 * pictures go to the Preview callback. Notices are counted so the dialog can tell afterwards
 * whether a run reported an error, and the busy cursor is tracked so its overrides stay paired.
 */
#include "ui/ExportDialogHost.h"

#include "ui/MessageAsk.h"
#include "ui/MessageWindow.h"
#include "ui/OpenAddress.h"
#include "ui/PumpDelay.h"

#include <QApplication>
#include <QProgressBar>
#include <QUrl>

ExportDialogHost::ExportDialogHost(QWidget &dialog, QProgressBar &gauge)
    : Dialog(dialog), Gauge(gauge) {}

void ExportDialogHost::ShowPicture(TDibRaster &previewBitmap) {
    if (Preview)
        Preview(previewBitmap);
}

void ExportDialogHost::ProcessMessages() {
    QCoreApplication::processEvents();
}

void ExportDialogHost::PumpDelay(int32_t milliseconds) {
    ::PumpDelay(milliseconds);
}

void ExportDialogHost::ShowNotice(const std::string &text) {
    // The count is what NoticesShown hands back to the dialog once the run is over.
    ++Notices;
    ::ShowNotice(&Dialog, QString::fromStdString(text));
}

bool ExportDialogHost::AskQuestion(const std::string &text) {
    return ::AskQuestion(&Dialog, QString::fromStdString(text));
}

OverwriteAnswer ExportDialogHost::AskOverwrite(const OverwriteQuestion &question) {
    // ShowMessage answers through the ResultCancel, ResultOk and ResultYesToAll flags, which are
    // read right after it returns.
    ShowMessage(&Dialog, MessageOverwrite, QString::fromStdString(question.MessageText),
                QString::fromStdString(question.Hint));
    if (ResultCancel)
        return OverwriteAnswer::Cancel;
    if (ResultOk)
        return ResultYesToAll ? OverwriteAnswer::YesToAll : OverwriteAnswer::Yes;
    // The close button and No leave the same flags; both keep the file.
    return OverwriteAnswer::No;
}

void ExportDialogHost::SetProgressRange(int32_t maximum) {
    // A bar whose range is 0 to 0 turns into a busy indicator; an empty run shows an empty bar.
    Gauge.setRange(0, maximum > 0 ? maximum : 1);
}

void ExportDialogHost::SetProgress(int32_t value) {
    Gauge.setValue(value);
}

void ExportDialogHost::SetBusy(bool busy) {
    Dialog.setEnabled(!busy);
}

void ExportDialogHost::OpenFolder(const std::string &folder) {
    OpenAddress(&Dialog, QUrl::fromLocalFile(QString::fromStdString(folder)));
}

// Qt's override cursors stack, so CursorSet keeps repeated true calls to one push and stops a
// false call with none set from popping another.
void ExportDialogHost::SetBusyCursor(bool busy) {
    if (busy && !CursorSet)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!busy && CursorSet)
        QApplication::restoreOverrideCursor();
    CursorSet = busy;
}
