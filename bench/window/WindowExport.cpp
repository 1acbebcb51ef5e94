// Runs one export through the real windows, offscreen, as a user would: the main window
// opens the video, the work area, images per second, size and filter are set, the run
// button shows the export dialog and its start button runs the export. Prints the seconds
// from the run button's press to the completion question (the export's whole work: the
// seek to the work-area start, decoding, resizing, encoding, writing).
//
// Usage: stillreel-window-export VIDEO START END IPS WIDTH HEIGHT FILTER FOLDER
//   WIDTH and HEIGHT 0 keep the video's own size; FILTER is smooth, sharpen or sawtooth.

#include "app/ExportSettings.h"
#include "export/ExportJob.h"
#include "ui/ExportDialog.h"
#include "ui/MainWindow.h"
#include "ui/MessageWindow.h"
#include "ui/PictureButton.h"
#include "ui/Startup.h"
#include "video/FFmpegDecoder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Presses `act` on the modal window of type W as soon as it is up.
template <typename W, typename Act> void WhenModal(Act act) {
    auto *timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

// A control of the main window by its object name.
template <typename W> W *Control(const MainWindow &form, const char *name) {
    W *control = form.findChild<W *>(name);
    if (!control) {
        std::fprintf(stderr, "the main window has no control %s\n", name);
        std::exit(1);
    }
    return control;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 9) {
        std::fprintf(stderr, "usage: %s VIDEO START END IPS WIDTH HEIGHT FILTER FOLDER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitialiseApplication();
    StillreelApp stillreel([] { return std::make_unique<FFmpegDecoder>(); });
    stillreel.CreateWindows();
    MainWindow &form = *stillreel.Window();
    form.show();

    // The destination comes from the settings, as the dialog reads it when it shows.
    QTemporaryDir settings;
    form.SettingsFolder = settings.path() + "/";
    SaveExportSettings(form.SettingsFolder, {QString::fromLocal8Bit(argv[8]), true, 0});

    form.OpenVideoFile(QString::fromLocal8Bit(argv[1]));
    if (form.Session.Info().TotalFrames == 0) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    form.Session.Area().StartUs = static_cast<int64_t>(std::atof(argv[2]) * 1e6);
    form.Session.Area().EndUs = static_cast<int64_t>(std::atof(argv[3]) * 1e6);
    Control<QDoubleSpinBox>(form, "IPS")->setValue(std::atof(argv[4]));
    const int width = std::atoi(argv[5]), height = std::atoi(argv[6]);
    if (width > 0 && height > 0) {
        auto *sizeList = Control<QComboBox>(form, "ComboBox2");
        sizeList->setCurrentIndex(1); // "User-defined"
        emit sizeList->activated(1);
        auto *keepProportions = Control<QCheckBox>(form, "CheckBox5");
        keepProportions->setChecked(false);
        emit keepProportions->clicked(false);
        Control<QSpinBox>(form, "pic_width")->setValue(width);
        Control<QSpinBox>(form, "pic_height")->setValue(height);
    }
    const QString filter = QString::fromLocal8Bit(argv[7]).toLower();
    Control<QComboBox>(form, "ComboBox1")
        ->setCurrentIndex(filter == "smooth"     ? 0
                          : filter == "sawtooth" ? 2
                                                 : 1);

    QElapsedTimer clock;
    double seconds = -1;
    ExportDialog *exportDialog = nullptr;
    WhenModal<ExportDialog>([&](ExportDialog *dialog) {
        exportDialog = dialog;
        emit dialog->findChild<PictureButton *>("BrioButton1")->OnClick();
    });
    WhenModal<MessageWindow>([&](MessageWindow *question) {
        seconds = clock.nsecsElapsed() / 1e9;
        question->close(); // "no" to opening the folder
    });
    clock.start();
    emit Control<PictureButton>(form, "RUN_BUTTON")->OnClick();
    if (seconds < 0 || !exportDialog || !exportDialog->LastResult() ||
        exportDialog->LastResult()->Written == 0) {
        std::fprintf(stderr, "the export did not complete\n");
        return 1;
    }
    std::printf("%.3f\n", seconds);
    return 0;
}
