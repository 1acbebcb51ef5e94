// Capture: the picture on screen, at the output size and with the current effect, into one
// picture file of the format the save dialog's name asks for.

#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"
#include "imaging/ResampleOutput.h"
#include "ui/CaptureFilters.h"
#include "ui/FileDialogs.h"
#include "ui/MainWindow.h"
#include "ui/MessageAsk.h"
#include "ui/OutputChoicesPanel.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include <exception>

void MainWindow::onCaptureClicked() {
    if (!Player.Usable())
        return;
    const auto showReadFailure = [this] {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                        "***ReadFrame failed: " +
                            QString::fromStdString(Session.Decoder().LastError()),
                        QMessageBox::Ok, this);
        box.exec();
    };
    if (!Session.Decoder().PictureReady()) {
        showReadFailure();
        return;
    }
    PlaybackController::BusyLoop busy(Player);
    const PictureProvenance provenance =
        Session.ProvenanceOfPicture(VideoPath->text().toStdString());
    TDibRaster picture;
    try {
        const ResizeFilter filter =
            ResizeFilterOfListIndex(Output->FilterIndex()).value_or(ResizeFilter::Sharpen);
        // A picture that cannot be copied would be written black, as if it had worked.
        if (!Session.TakeCapture(filter, CurrentEffect, picture)) {
            showReadFailure();
            return;
        }
    } catch (const std::exception &e) {
        ShowNotice(this, QString("Can not resize the picture: %1").arg(e.what()));
        return;
    }
    QCoreApplication::processEvents();

    const QString fileName = RunFileDialog(*SaveDialog, SettingsFolder, CaptureFolderKey);
    QCoreApplication::processEvents();
    if (fileName.isEmpty())
        return;
    const std::string localName = QFile::encodeName(fileName).toStdString();
    // A link at the name counts as a file there, dangling or not; and a file that appears
    // after this look is never replaced unasked.
    const bool taken = NameIsTaken(localName);
    if (taken && !AskCaptureOverwrite(this, fileName))
        return;
    PictureFileOptions file;
    // Only the OS/2 filter's layout is not told by the file's extension alone.
    file.BmpLayout = CaptureLayoutOfFilter(SaveDialog->selectedNameFilter());
    file.Provenance = provenance;
    file.Existing = taken ? ExistingFile::Replace : ExistingFile::Keep;
    try {
        // A name whose extension is none of the writer's formats writes nothing; the user
        // hears why.
        if (!WritePicture(picture, localName, Session.WriterParameters(), file))
            ShowNotice(this, QString("The picture format of %1 is unknown.\rNothing was "
                                     "written; please choose one of the listed formats.")
                                 .arg(QFileInfo(fileName).fileName()));
    } catch (const std::exception &e) {
        ShowNotice(this, QString::fromLocal8Bit(e.what()));
    }
    QCoreApplication::processEvents();
}
