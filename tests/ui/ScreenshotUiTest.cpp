/*
 * Builds each window of the program, shows it, grabs it into a PNG under a "screenshots" folder
 * beside the test binary, and reads the picture back. `Save` does the showing, grabbing and
 * checking for most slots: the size must match the widget, and a pixel near the top must differ
 * from one in the middle. The message window is reused for five shots, with the globals
 * `MessageMode` and `MessageText` set before each one. The export dialog slot grabs the dialog
 * itself, because the format must be chosen after the dialog is shown.
 */
#include "MainWindowTestSupport.h"
#include "fixtures/ChildByName.h"
#include "fixtures/VideoFixtures.h"
#include "ui/AboutWindow.h"
#include "ui/ExportDialog.h"
#include "ui/HoverImage.h"
#include "ui/LogoFlash.h"
#include "ui/MainWindow.h"
#include "ui/MessageWindow.h"
#include "ui/TableText.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

// Renders the windows into build/<preset>/tests/screenshots/ so their look can be checked
// by eye; each picture is also read back to make sure it was written whole.
class ScreenshotUiTest : public QObject {
    Q_OBJECT

    QString folder;

    // The grab waits until the window is exposed, since an unexposed window may not have been
    // painted yet.
    void Save(QWidget &w, const QString &name) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString file = folder + '/' + name + ".png";
        QVERIFY(w.grab().save(file));
        const QImage back(file);
        // Reading the file back checks that the PNG decodes and has the widget's size.
        QCOMPARE(back.size(), w.size());
        // A picture of one flat colour would mean nothing was drawn.
        QVERIFY(back.pixel(w.width() / 2, 12) != back.pixel(w.width() / 2, w.height() / 2));
        w.hide();
    }

  private slots:
    void initTestCase() {
        folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QVERIFY(QDir().mkpath(folder));
    }

    void messageWindowInEachMode() {
        MessageWindow form;
        const struct {
            int mode;
            const char *name;
            const char *text;
        } shots[] = {
            {0, "message-question",
             "                 Generation process finish!\r         Do you want to open "
             "destination folder?"},
            {1, "message-notice", "          Please select output folder!"},
            {1, "message-long-notice",
             "Error! no picture could be written! Cannot create /home/someone/Videos/my clip "
             "\u00c4\u00d6\u00fc \u00e900.png: Permission denied"},
            {1, "message-full-width-comma", "Stillreel is Runing\uff0cCan't Uninstall!"},
            {2, "message-overwrite",
             "holiday-at-the-seaside-2026-clip-0001.jp...\ralready exist,overwrite currently "
             "file?"},
        };
        for (const auto &s : shots) {
            // The same form is reused, with its mode and text set before each `Save` shows it
            // again.
            MessageMode = s.mode;
            MessageText = s.text;
            Save(form, s.name);
        }
    }

    void splash() {
        LogoFlash splash;
        // Opacity is forced to full and the fade timer stopped, so the grab is not taken during a
        // fade.
        splash.setWindowOpacity(1.0);
        splash.show();
        splash.FadeTimer().stop(); // hold still for the picture
        Save(splash, "splash");
    }

    void about() {
        AboutWindow about;
        Save(about, "about");
    }

    void mainWindow() {
        MainWindow form(nullptr);
        Save(form, "main");
    }

    void mainWindowWithAVideo() {
        MainWindow form(std::make_unique<FFmpegDecoder>());
        form.LibAVFolder = QString::fromStdString(fixtures::LibAVFolder());
        form.OpenVideoFile(QString::fromStdString(fixtures::Mpeg4AviLong()));
        // This confirms that the long fixture opened with all its frames before the window is
        // pictured.
        QCOMPARE(form.Session.Info().TotalFrames, 300);
        // Somewhere in the middle, with a work area, as a user would leave it.
        QTest::mouseClick(Child<PositionBar>(form, "PaintBox1"), Qt::LeftButton, {},
                          QPoint(100, 7));
        // The start and end fields are set directly, giving a work area in the picture.
        Child<QLineEdit>(form, "SS_EDIT")->setText("02");
        Child<QLineEdit>(form, "ES_EDIT")->setText("09");
        Save(form, "main-video");
    }

    // The export dialog with the options panel of each WebP format.
    void exportDialogWithTheWebpPanels() {
        const struct {
            bool animated;
            ExportFormat format;
            const char *name;
        } cases[] = {{false, ExportFormat::Webp, "export-webp"},
                     {true, ExportFormat::AnimatedWebp, "export-animated-webp"}};
        for (const auto &c : cases) {
            ExportDialog form;
            form.FillFormatList(c.animated);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // Chosen after the showing, which starts from the saved (here: first) format.
            auto *list = Child<QComboBox>(&form, "ComboBox1");
            // `setCurrentIndex` alone does not emit `activated`, which Qt sends only on user
            // interaction. The signal is emitted by hand so the dialog reacts as if a user had
            // picked the format.
            list->setCurrentIndex(list->findText(TableText(DescribeFormat(c.format).Caption)));
            emit list->activated(list->currentIndex());
            auto *panel = Child<QGroupBox>(&form, c.animated ? "aniwebp_setup" : "webp_setup");
            // The check confirms that the format's own options panel is shown before the picture
            // is taken.
            QVERIFY(panel->isVisible());
            const QString file = folder + '/' + c.name + ".png";
            QVERIFY(form.grab().save(file));
            QCOMPARE(QImage(file).size(), form.size());
        }
    }
};

QTEST_MAIN(ScreenshotUiTest)
#include "ScreenshotUiTest.moc"
