#pragma once

// Shared by the main window's Qt tests: a real window with a fixture video opened the way
// the open button opens it, and answers to the modal windows it shows.

#include "app/PlaybackController.h"
#include "fixtures/ChildByName.h"
#include "fixtures/VideoFixtures.h"
#include "ui/HoverImage.h"
#include "ui/MainWindow.h"
#include "ui/MessageWindow.h"
#include "ui/PictureButton.h"
#include "ui/PositionBar.h"
#include "ui/TimeEditGroup.h"
#include "ui/WorkAreaBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace mainwindow {

// The settings folder of the running test: the windows of one test share it, as the runs of
// the program share theirs, and the choices one test leaves behind do not reach the next.
inline QString TestSettingsFolder() {
    static QTemporaryDir root;
    const QString test = QString::fromUtf8(QTest::currentTestFunction()) + '-' +
                         QString::fromUtf8(QTest::currentDataTag());
    const QString folder = root.filePath(test) + '/';
    QDir().mkpath(folder);
    return folder;
}

inline std::unique_ptr<MainWindow> MakeForm() {
    auto form = std::make_unique<MainWindow>(std::make_unique<FFmpegDecoder>());
    form->UseSettingsFolder(TestSettingsFolder());
    form->LibAVFolder = QString::fromStdString(fixtures::LibAVFolder());
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

inline std::unique_ptr<MainWindow> OpenedForm(const std::string &video) {
    auto form = MakeForm();
    if (!form)
        return nullptr;
    form->OpenVideoFile(QString::fromStdString(video));
    if (form->Session.Info().TotalFrames == 0)
        return nullptr;
    return form;
}

// A click a little inside the widget's top-left corner, where every button and box takes it.
inline void ClickInside(QWidget *w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
}

// Picks a list item from the keyboard, as a user does, which runs the list's own handler.
inline void PickFromKeyboard(QComboBox *list, int index) {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

// The frame number the preview shows.
inline int ShownFrame(const MainWindow &form) {
    return form.Session.HasDecoder() ? fixtures::ReadFrameNumber(form.Session.PreviewBitmap()) : -1;
}

// Reads a picture file with an independent reader (ImageMagick; PIL for Targa, which this
// ImageMagick shows flipped) into a 24-bit raster.
inline TDibRaster ReadIndependently(const QString &file, const QString &scratch) {
    const QString png = scratch + "/readback.png";
    QFile::remove(png);
    QProcess p;
    if (file.endsWith(".tga"))
        p.start("/usr/bin/python3", {"-c",
                                     "import sys\nfrom PIL import Image\n"
                                     "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2])",
                                     file, png});
    else
        p.start("convert", {file + "[0]", "-alpha", "off", "png24:" + png});
    p.waitForFinished(60000);
    TDibRaster r;
    QImage image(png);
    if (image.isNull())
        return r;
    image = image.convertToFormat(QImage::Format_RGB888);
    r.Allocate(image.width(), image.height(), 24);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *in = image.constScanLine(y);
        uint8_t *out = r.Row(image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return r;
}

// Waits for a modal window of type W to come up, hands it to `act`, and returns at once;
// `act` must close it. Runs from the event loop the modal window itself spins. A test that
// expects no such window deletes the returned watch when it is done looking.
template <typename W>
QPointer<QTimer> WhenModal(std::function<void(W *)> act, bool *seen = nullptr) {
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act, seen] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        if (seen)
            *seen = true;
        act(w);
    });
    timer->start();
    return timer;
}

// Presses Ok on the message window once it shows, recording its text.
inline void AnswerMessage(QString *text, bool ok = true) {
    WhenModal<MessageWindow>([text, ok](MessageWindow *f) {
        if (text)
            *text = MessageText;
        QTest::mouseClick(f->findChild<QWidget *>(ok ? "OK_button" : "cancel_button"),
                          Qt::LeftButton, {}, QPoint(10, 10));
    });
}

// Chooses `fileName` in the next file dialog; an empty name cancels it.
inline void ChooseInFileDialog(const QString &fileName, const QString &filter = {},
                               QStringList *filters = nullptr, QString *preselected = nullptr) {
    WhenModal<QFileDialog>([=](QFileDialog *d) {
        if (filters)
            *filters = d->nameFilters();
        if (preselected)
            *preselected = d->selectedNameFilter();
        if (fileName.isEmpty()) {
            d->reject();
            return;
        }
        if (!filter.isEmpty())
            d->selectNameFilter(filter);
        // Typed into the name box, as a user would, and confirmed with the dialog's own checks.
        auto *name = d->template findChild<QLineEdit *>("fileNameEdit");
        if (name)
            name->setText(fileName);
        else
            d->selectFile(fileName);
        static_cast<QDialog *>(d)->accept();
    });
}

// Closes the next plain message box, recording its text.
inline void AnswerMessageBox(QString *text) {
    WhenModal<QMessageBox>([text](QMessageBox *b) {
        if (text)
            *text = b->text();
        b->accept();
    });
}

} // namespace mainwindow
