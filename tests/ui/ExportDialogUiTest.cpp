// The export dialog, driven through its own controls: its texts and defaults, the format
// list and option panels, the destination controls, the settings file, and real exports
// of a fixture video whose pictures carry their frame numbers.

#include "TextBoxFit.h"
#include "fixtures/ChildByName.h"
#include "ui/ExportDialog.h"

#include "app/ExportSettings.h"
#include "app/ProfileFile.h"
#include "app/VideoSession.h"
#include "export/ExportJob.h"
#include "fixtures/SmallDisk.h"
#include "fixtures/VideoFixtures.h"
#include "ui/HoverImage.h"
#include "ui/MessageWindow.h"
#include "ui/PictureButton.h"
#include "ui/Skin.h"
#include "video/FFmpegDecoder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

namespace {

// The message window as the user saw it, and the button the test pressed.
struct Shown {
    // Mode and Text are copied from the MessageMode and MessageText globals at the moment Respond
    // finds the window visible, before its button is pressed; Hint is the tooltip of the window's
    // Label1, which the long-name test expects to hold the uncut file name.
    int Mode;
    QString Text;
    QString Hint;
};

// Respond turns each answer into the object name of the message window's button to press. Close
// presses BrioButton2, and it is also the answer used once the answers list has run out.
enum class Answer { Ok, YesAll, No, Cancel, Close };

// A picture file as Qt's own readers (libjpeg, libpng) see it, as a 24-bit raster.
TDibRaster ReadPicture(const QString &fileName) {
    // Stays empty when Qt cannot read the file, so FrameInFile can tell an unreadable picture from
    // a readable one.
    TDibRaster raster;
    QImage image(fileName);
    if (image.isNull())
        return raster;
    // After the conversion every pixel is three bytes in red, green, blue order, whatever the file
    // held: palette, grey or alpha. The copy loop below can then index by 3 * x.
    image = image.convertToFormat(QImage::Format_RGB888);
    // The raster is sized to the image at 24 bits before any row is taken, so Row() is only asked
    // for rows 0 to height - 1.
    raster.Allocate(image.width(), image.height(), 24);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *in = image.constScanLine(y);
        // Qt's scan line y goes into raster row height - 1 - y. With a height of 120, the top line
        // lands in row 119 and the bottom line in row 0.
        uint8_t *out = raster.Row(image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            // The first and third bytes swap places. A pure red pixel, read as 255, 0, 0, is
            // stored as 0, 0, 255, while the middle byte stays in place.
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return raster;
}

// Gives "(none)" instead of an empty string when the file cannot be opened. A missing list then
// compares unequal to an expected list text, and the failure message shows that the file was
// absent.
QString ReadAll(const QString &fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("(none)");
}

// -2 marks a file Qt could not read. It never equals a frame number the tests expect, such as 1,
// 25 or 49, so an unreadable output fails the comparison.
int FrameInFile(const QString &fileName) {
    const TDibRaster picture = ReadPicture(fileName);
    return picture.IsEmpty() ? -2 : fixtures::ReadFrameNumber(picture);
}

// What the main window holds for the dialog: a session opened on a video and the values
// of its controls.
class MainWindowState : public PictureSink, public MessagePump {
  public:
    // Declared before Area and FramePicture because both references are bound from Session in
    // member order. The object passes itself twice, once as the picture sink and once as the
    // message pump the session drives.
    VideoSession Session{std::make_unique<FFmpegDecoder>(), *this, *this};
    // A reference into the session's work area. Tests set StartUs and EndUs through it, and the
    // export context hands the same object to the dialog.
    WorkArea &Area = Session.Area();
    TDibRaster &FramePicture = Session.FramePicture();
    // Set by Open and read back through the context's VideoPath lambda, so the dialog sees the
    // path of the file that was actually opened, copied clips included.
    QString Path;
    // Pictures per second, passed to the session before it opens. Tests change it before Open: at
    // 5 per second over a 12 s work area the stop test expects 60 pictures in all.
    double Ips = 1;
    // Zero until Open fills them from the video's info. A test may overwrite them after Open, as
    // the resize test does with 160 by 120, to change the output size the dialog is given.
    double Width = 0, Height = 0;
    // 1 is a value the dialog accepts. The refusal test sets 3 to put the interpolation outside
    // its choices and then sets it back.
    int Filter = 1;
    EffectKind Effect = EffectKind::None;
    // Frame numbers of every picture the session showed, read from the pictures themselves, in the
    // order they were shown.
    QList<int> Previewed;

    // Only records the frame number stamped into the picture. Nothing is drawn, since this test
    // draws no main window.
    void ShowPicture(TDibRaster &picture) override {
        Previewed << fixtures::ReadFrameNumber(picture);
    }
    // Lets Qt run pending events while the session works. This is how the responder timer gets to
    // answer message windows during an export.
    void ProcessMessages() override { QCoreApplication::processEvents(); }
    // qWait processes events while it waits, so the responder keeps working during the session's
    // delays.
    void PumpDelay(int32_t milliseconds) override { QTest::qWait(milliseconds); }

    // Path and rate are set before Session.Open because the session takes the rate at open time.
    // On any outcome other than Opened it returns false and leaves Width and Height at their
    // earlier values.
    bool Open(const QString &video) {
        Path = video;
        Session.SetImagesPerSecond(Ips);
        if (Session.Open(fixtures::LibAVFolder(), video.toStdString()) != OpenOutcome::Opened)
            return false;
        Width = Session.Info().Width;
        Height = Session.Info().Height;
        return true;
    }

    // What the run button does before it shows the dialog.
    void SeekToStart() { Session.SeekAndShow(Area.StartUs); }

    // The context points into this object's session, so the MainWindowState must outlive every use
    // the dialog makes of it. The lambdas read the fields when called, so changes made after
    // ShowDialog, such as Filter in the refusal test, still reach the dialog.
    ExportContext Context(const QString &settingsFolder) {
        ExportContext c;
        c.Decoder = &Session.Decoder();
        c.VideoInfo = &Session.Info();
        c.WorkArea = &Area;
        c.PlaybackState = &Session.PlaybackForExport();
        c.FramePicture = &FramePicture;
        c.WriterParameters = Session.WriterParameters();
        // Writer parameters the dialog hands back go into the session.
        // aRunLeavesItsWriterParametersForTheCapture reads them there after each run.
        c.KeepWriterParameters = [this](const PictureWriterParameters &parameters) {
            Session.SetWriterParameters(parameters);
        };
        c.SettingsFolder = settingsFolder;
        c.VideoPath = [this] { return Path; };
        c.ImagesPerSecond = [this] { return Ips; };
        c.OutputWidth = [this] { return Width; };
        c.OutputHeight = [this] { return Height; };
        c.FilterIndex = [this] { return Filter; };
        c.Effect = [this] { return Effect; };
        c.ShowPicture = [this](TDibRaster &p) { ShowPicture(p); };
        return c;
    }
};

} // namespace

// Each test gets a new message window, dialog and temporary folder from init. The responder timer
// answers message windows from the answers list while a test's click is still inside the dialog's
// run.
class ExportDialogUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MessageWindow> message;
    // Rebuilt in init for every test, so checked states, list choices and panel options carry over
    // between runs within one test but never between tests.
    std::unique_ptr<ExportDialog> form;
    std::unique_ptr<QTemporaryDir> scratch;
    // The folder that SetupIniPath is given. Setting and WriteSettings read and write the dialog's
    // settings file there.
    QString settingsFolder;
    QString outFolder;
    // Every message window Respond answered in the current test, in the order they came up.
    QList<Shown> shown;
    // Taken from the front, one per message window. Tests fill it just before the click that
    // starts a run.
    QList<Answer> answers;
    // File URLs the dialog asked the desktop to open, collected by RecordOpened instead of
    // launching anything.
    QList<QUrl> opened;
    // Started at 10 ms in init and stopped first in cleanup. Its timeout runs Respond, which also
    // fires inside the modal loops of message windows and runs.
    QTimer responder;
    std::function<void()> duringRun; // called by the responder while the dialog is up

    // Answers every message window that comes up, in order; unlisted ones are closed.
    void Respond() {
        // Runs on every tick, whether or not a message is up. This lets a test look at files,
        // buttons and the progress of a run while it is going on.
        if (duringRun)
            duringRun();
        // No window to answer on this tick; the answers list is left untouched.
        if (!message->isVisible())
            return;
        // Recorded before the click because the click closes the window, after which its texts may
        // change. The long-name test relies on the hint being read here.
        shown << Shown{MessageMode, MessageText, message->findChild<QLabel *>("Label1")->toolTip()};
        // Answers are consumed strictly in order of appearance. With {No, Ok, Close} the first
        // window gets No, the second Ok, the third Close, and any fourth window also gets Close.
        const Answer a = answers.isEmpty() ? Answer::Close : answers.takeFirst();
        const char *target = a == Answer::Ok       ? "OK_button"
                             : a == Answer::YesAll ? "YESALL_button"
                             : a == Answer::No     ? "NO_button"
                             : a == Answer::Cancel ? "cancel_button"
                                                   : "BrioButton2";
        // The click lands at (10, 10) inside the button, and it is a real mouse click, so the
        // window's own click handling runs.
        QTest::mouseClick(message->findChild<QWidget *>(target), Qt::LeftButton, {},
                          QPoint(10, 10));
        // The run's first look at its input once the window has closed sees the test too,
        // however soon the run ends after it.
        if (duringRun)
            QTimer::singleShot(0, this, [this] {
                // Checked again because the test may clear duringRun between the scheduling and
                // the zero-length timer firing.
                if (duringRun)
                    duringRun();
            });
    }

    // The context must be set before the window is shown. A QVERIFY failure here returns only from
    // this helper, but the test is still marked failed.
    void ShowDialog(const ExportContext &context) {
        form->SetContext(context);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // For tests that only look at controls; the bare context has no decoder, work area or video.
    void ShowDialog() { ShowDialog(BareContext()); }

    // Only the settings folder is filled in, so the dialog still reads and writes the test's own
    // settings file.
    ExportContext BareContext() {
        ExportContext c;
        c.SettingsFolder = settingsFolder;
        return c;
    }

    // Picks a list item the way a user does from the keyboard, which also runs the
    // list's selection handler.
    static void Pick(QComboBox *list, int index) {
        // Focus first, so the key clicks reach the list. Home goes to item 0 and each Down moves
        // one item: for index 6 that is Home then six Downs.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex(), index);
    }

    // A left click at (5, 5), inside even the smallest control tested here.
    static void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }

    // Returns null both when no panel is visible and when more than one is, and the format table's
    // null entries are compared against that result.
    QGroupBox *VisiblePanel() const {
        QGroupBox *found = nullptr;
        for (QGroupBox *p : form->findChildren<QGroupBox *>())
            if (p->isVisible()) {
                if (found)
                    return nullptr; // two panels at once is never right
                found = p;
            }
        return found;
    }

    // The icon's transparent colour as the swatch shows it.
    QColor SwatchColour() const {
        // The swatch shows its colour as the Window role of its palette; Child stops the test if
        // the frame is missing.
        return Child<QFrame>(form.get(), "ico_c")->palette().color(QPalette::Window);
    }

    QString Setting(const char *key) const {
        // "-" stands for a missing key. The refusal test uses it to show that OutputFormat was
        // never written.
        return ReadProfileString(SetupIniPath(settingsFolder), SetupSection, key).value_or("-");
    }

    // Writes the three keys the dialog's destination and format controls are read from, before the
    // dialog is shown. Each write's result is checked.
    void WriteSettings(const QString &dir, const QString &option, const QString &format) {
        const QString file = SetupIniPath(settingsFolder);
        QVERIFY(WriteProfileString(file, SetupSection, "OutputDir", dir));
        QVERIFY(WriteProfileString(file, SetupSection, "OutputOption", option));
        QVERIFY(WriteProfileString(file, SetupSection, "OutputFormat", format));
    }

  public slots:
    // A public slot because QDesktopServices calls the handler by its name; the URL is only
    // recorded.
    void RecordOpened(const QUrl &url) { opened << url; }

  private slots:
    void initTestCase() {
        // Every file URL goes to this test for the whole run. The "open destination folder" answer
        // is then seen in opened and no file manager starts.
        QDesktopServices::setUrlHandler("file", this, "RecordOpened");
        // Connected once for all tests; init and cleanup only start and stop the timer.
        connect(&responder, &QTimer::timeout, this, &ExportDialogUiTest::Respond);
    }

    // Gives file URLs back to the desktop after the last test.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("file"); }

    void init() {
        // A new temporary folder per test, removed by cleanup, so settings and output files never
        // leak from one test into the next.
        scratch = std::make_unique<QTemporaryDir>();
        QVERIFY(scratch->isValid());
        // Kept with a trailing slash, the form in which the context's SettingsFolder and
        // SetupIniPath receive it.
        settingsFolder = scratch->filePath("settings") + '/';
        outFolder = scratch->filePath("out");
        QVERIFY(QDir().mkpath(settingsFolder));
        // Created before the dialog and published through SharedMessageWindow, so the dialog's
        // notices and questions appear in the window that Respond inspects.
        message = std::make_unique<MessageWindow>();
        SharedMessageWindow = message.get();
        form = std::make_unique<ExportDialog>();
        shown.clear();
        answers.clear();
        opened.clear();
        // Cleared so that a callback from an earlier test, which captured that test's locals,
        // cannot run.
        duringRun = nullptr;
        responder.start(10);
    }

    void cleanup() {
        // Stopped before anything is destroyed, so no Respond runs against a deleted message
        // window. The dialog goes before the shared pointer is cleared and the message window
        // deleted.
        responder.stop();
        form.reset();
        SharedMessageWindow = nullptr;
        message.reset();
        scratch.reset();
    }

    // No settings file is written first, so every value checked here is the dialog's own default.
    void firstShowWithoutSettingsFile() {
        ShowDialog();
        QCOMPARE(form->size(), QSize(459, 326));
        QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
        // The mask cuts the top-left corner at (1, 1) away, while (229, 163), the middle of 459 by
        // 326 rounded down, stays inside.
        QVERIFY(!form->mask().contains(QPoint(1, 1)));
        QVERIFY(form->mask().contains(QPoint(229, 163)));

        // Each row pairs a control with its expected caption and position. Trailing spaces and
        // quotes in the captions are compared exactly.
        const struct {
            QWidget *control;
            QString text;
            QPoint place;
        } texts[] = {
            {Child<QLabel>(form.get(), "Label1"), "Destination Folder :", {24, 48}},
            {Child<QRadioButton>(form.get(), "RadioButton1"), "Original Folder", {32, 68}},
            {Child<QRadioButton>(form.get(), "RadioButton2"), "To Folder ", {32, 90}},
            {Child<QLabel>(form.get(), "Label2"), "Output Format :", {24, 116}},
            {Child<QLabel>(form.get(), "Label3"), "File Format ", {48, 137}},
            {Child<QLabel>(form.get(), "Label4"), "Current Progress :", {16, 228}},
            {Child<QLabel>(form.get(), "Label13"),
             "Output progress may take up to 100 seconds. If you want to get faster",
             {16, 270}},
            {Child<QLabel>(form.get(), "Label15"),
             "speed and smaller file size, you can select \"Windows 256 Colors\" or ",
             {16, 285}},
            {Child<QLabel>(form.get(), "Label16"),
             "\"Netscape 216 Colors\", but the quality is lower than \"Best Quality\".",
             {16, 300}},
            {Child<QLabel>(form.get(), "Label8"), "Quality : 80", {113, 19}},
            {Child<QLabel>(form.get(), "Label5"),
             "Low                                                   High",
             {40, 18}},
        };
        // The table mixes labels and buttons, so the cast decides which text() to read; every
        // entry is one or the other.
        for (const auto &t : texts) {
            const QString text = qobject_cast<QLabel *>(t.control)
                                     ? qobject_cast<QLabel *>(t.control)->text()
                                     : qobject_cast<QAbstractButton *>(t.control)->text();
            QCOMPARE(text, t.text);
            QCOMPARE(t.control->pos(), t.place);
        }
        // The hint lines stay clear of the start button; they are the animated GIF's, and
        // JPEG is chosen.
        for (QLabel *l :
             {Child<QLabel>(form.get(), "Label13"), Child<QLabel>(form.get(), "Label15"),
              Child<QLabel>(form.get(), "Label16")}) {
            // Hidden at first because JPEG, a serial format, is the current choice.
            QVERIFY(!l->isVisible());
            // Each hint line's right edge must end left of the start button's x, so no line runs
            // under it.
            QVERIFY(l->geometry().right() < Child<PictureButton>(form.get(), "BrioButton1")->x());
        }

        QVERIFY(Child<QRadioButton>(form.get(), "RadioButton1")->isChecked());
        QVERIFY(Child<QLineEdit>(form.get(), "Edit1")->text().isEmpty());
        QVERIFY(!Child<QLineEdit>(form.get(), "Edit1")->isEnabled());
        QVERIFY(!Child<PictureButton>(form.get(), "openfolderbutton")->isEnabled());
        // 158, 158, 158 is the caption colour of the destination choice that is not chosen; the
        // chosen one is black.
        QCOMPARE(
            Child<QRadioButton>(form.get(), "RadioButton2")->palette().color(QPalette::WindowText),
            QColor(158, 158, 158));
        QCOMPARE(
            Child<QRadioButton>(form.get(), "RadioButton1")->palette().color(QPalette::WindowText),
            QColor(Qt::black));
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->currentText(),
                 QString("JPEG Bitmap (*.jpg)"));
        // Only the JPEG panel is up; VisiblePanel would return null if a second panel showed too.
        QCOMPARE(VisiblePanel(), Child<QGroupBox>(form.get(), "jpeg_setup"));
        QCOMPARE(Child<QGroupBox>(form.get(), "jpeg_setup")->geometry(), QRect(112, 158, 281, 57));
        QCOMPARE(Child<QGroupBox>(form.get(), "jpeg_setup")->title(), QString("Setup"));
        QCOMPARE(Child<QProgressBar>(form.get(), "Gauge1")->value(), 0);
        QVERIFY(!Child<QProgressBar>(form.get(), "Gauge1")->isTextVisible());

        // Geometry checks for the destination box, the folder button, the format list, the
        // progress bar and the two picture buttons follow.
        QCOMPARE(Child<QLineEdit>(form.get(), "Edit1")->geometry(), QRect(111, 88, 282, 19));
        QCOMPARE(Child<PictureButton>(form.get(), "openfolderbutton")->geometry(),
                 QRect(400, 88, 20, 20));
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->geometry(), QRect(112, 134, 281, 20));
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->maxVisibleItems(), 8);
        QCOMPARE(Child<QProgressBar>(form.get(), "Gauge1")->geometry(), QRect(16, 252, 321, 15));
        QCOMPARE(Child<PictureButton>(form.get(), "BrioButton1")->geometry(),
                 QRect(355, 228, 84, 84));
        QCOMPARE(Child<PictureButton>(form.get(), "BrioButton2")->geometry(),
                 QRect(399, 1, 45, 19));

        // The options start as the program has always started them.
        QCOMPARE(Child<QSlider>(form.get(), "jpeg_quality")->value(), 80);
        // The quality range is 1 to 100, and the value 80 matches the "Quality : 80" caption
        // checked above.
        QCOMPARE(Child<QSlider>(form.get(), "jpeg_quality")->minimum(), 1);
        QCOMPARE(Child<QSlider>(form.get(), "jpeg_quality")->maximum(), 100);
        QVERIFY(Child<QRadioButton>(form.get(), "bmp_24")->isChecked());
        QVERIFY(Child<QRadioButton>(form.get(), "tga_24")->isChecked());
        QVERIFY(!Child<QCheckBox>(form.get(), "tga_comession")->isChecked());
        QVERIFY(Child<QRadioButton>(form.get(), "TIF_24")->isChecked());
        QCOMPARE(Child<QComboBox>(form.get(), "TIF_COMBOBOX1")->currentText(),
                 QString("UNCOMPRESSED"));
        QCOMPARE(Child<QComboBox>(form.get(), "ani_delay1")->currentText(), QString("0.1 Sec."));
        // Eight delay entries, the same eight that delayBoxTakesOnlyANumber steps through.
        QCOMPARE(Child<QComboBox>(form.get(), "ani_delay1")->count(), 8);
        QCOMPARE(Child<QLineEdit>(form.get(), "ani_delay")->text(), QString("0.1"));
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox2")->currentText(),
                 QString("Best Quality (slowest)"));
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox2")->count(), 7);
        // The item text ends in a space, and it is compared exactly.
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox2")->itemText(3), QString("GrayScale "));
        QVERIFY(Child<QCheckBox>(form.get(), "DitherColor")->isChecked());
        QVERIFY(Child<QRadioButton>(form.get(), "ico_size_32")->isChecked());
        QVERIFY(Child<QRadioButton>(form.get(), "ico_256")->isChecked());
        QVERIFY(!Child<QCheckBox>(form.get(), "ico_tc")->isChecked());
        // White is the starting transparent colour, before any colour dialog has been confirmed.
        QCOMPARE(SwatchColour(), QColor(Qt::white));
        QCOMPARE(Child<QGroupBox>(form.get(), "ICO_SETUP")->size(), QSize(281, 66));
    }

    // With false the list holds the nine serial formats, from JPEG at index 0 to WebP at index 8.
    void formatListForSerialPicturesAndAnimatedGif() {
        form->FillFormatList(false);
        QStringList serial;
        for (int i = 0; i < Child<QComboBox>(form.get(), "ComboBox1")->count(); ++i)
            serial << Child<QComboBox>(form.get(), "ComboBox1")->itemText(i);
        QCOMPARE(serial,
                 (QStringList{"JPEG Bitmap (*.jpg)", "Windows Bitmap (*.bmp)", "Still GIF (*.gif)",
                              "Targa Bitmap (*.tga)", "TIFF Bitmap (*.tif)", "PaintBrush (*.pcx)",
                              "Portable Network Graphics (*.png)", "Windows Icon (*.ico)",
                              "WebP (*.webp)"}));

        // The serial list's saved index is not read for an animation.
        WriteSettings("", "0", "4");
        // Never opened: only its context's settings folder matters here, and the context carries
        // one.
        MainWindowState main;
        // With true the list holds two entries, so a saved index of 4 points past its end; the
        // test expects index 0 once the dialog is shown.
        form->FillFormatList(true);
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->count(), 2);
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->itemText(0),
                 QString("Animation GIF (*.gif)"));
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->itemText(1), QString("Animated WebP"));
        // Showing with the context is what reads the settings file; FillFormatList alone is not
        // expected to pick the index.
        ShowDialog(main.Context(settingsFolder));
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->currentIndex(), 0);
        QCOMPARE(VisiblePanel(), Child<QGroupBox>(form.get(), "gif_setup"));
        QCOMPARE(Child<QGroupBox>(form.get(), "gif_setup")->pos(), QPoint(112, 158));
    }

    // The table lists each serial index with the panel it should show; null means a format with no
    // panel. The last row returns to JPEG, so the dialog ends as it started.
    void choosingAFormatShowsItsPanel() {
        ShowDialog();
        const struct {
            int index;
            QGroupBox *panel;
        } cases[] = {
            {1, Child<QGroupBox>(form.get(), "bmp_setup")},
            {2, nullptr},
            {3, Child<QGroupBox>(form.get(), "tga_setup")},
            {4, Child<QGroupBox>(form.get(), "TIF_SETUP")},
            {5, nullptr},
            {6, nullptr},
            {7, Child<QGroupBox>(form.get(), "ICO_SETUP")},
            {8, Child<QGroupBox>(form.get(), "webp_setup")},
            {0, Child<QGroupBox>(form.get(), "jpeg_setup")},
        };
        // Cases run in order on one dialog, so each pick starts from the previous case's format.
        for (const auto &c : cases) {
            Pick(Child<QComboBox>(form.get(), "ComboBox1"), c.index);
            // For null rows this also accepts two panels showing at once, since VisiblePanel
            // returns null then too.
            QCOMPARE(VisiblePanel(), c.panel);
            if (c.panel)
                QCOMPARE(c.panel->pos(), QPoint(112, 158));
            // Any serial format hides the animated GIF's hint lines.
            QVERIFY(!Child<QLabel>(form.get(), "Label13")->isVisible());
            QVERIFY(!Child<QLabel>(form.get(), "Label16")->isVisible());
        }
    }

    // Both lists are filled in turn, since the animated formats bring their own panel texts into
    // view.
    void everyTextBoxHoldsItsLongestValue() {
        ShowDialog();
        for (bool animated : {false, true}) {
            form->FillFormatList(animated);
            // CutValues names every control whose text does not fit; the joined names become the
            // failure message.
            const QStringList cut = textboxfit::CutValues(form.get());
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        }
    }

    // Clicking "To Folder" must enable the box and the folder button, give the box focus, and swap
    // the two grey and black captions.
    void destinationControls() {
        ShowDialog();
        Click(Child<QRadioButton>(form.get(), "RadioButton2"));
        QVERIFY(Child<QRadioButton>(form.get(), "RadioButton2")->isChecked());
        QVERIFY(Child<QLineEdit>(form.get(), "Edit1")->isEnabled());
        QVERIFY(Child<QLineEdit>(form.get(), "Edit1")->hasFocus());
        QVERIFY(Child<PictureButton>(form.get(), "openfolderbutton")->isEnabled());
        QCOMPARE(
            Child<QRadioButton>(form.get(), "RadioButton1")->palette().color(QPalette::WindowText),
            QColor(158, 158, 158));
        QCOMPARE(
            Child<QRadioButton>(form.get(), "RadioButton2")->palette().color(QPalette::WindowText),
            QColor(Qt::black));
        // Typed with real keys into the focused box, which is now enabled.
        QTest::keyClicks(Child<QLineEdit>(form.get(), "Edit1"), "/tmp/x");
        QCOMPARE(Child<QLineEdit>(form.get(), "Edit1")->text(), QString("/tmp/x"));
        // A click into the box gives the folder button its face from the hidden strip.
        Click(Child<QLineEdit>(form.get(), "Edit1"));
        // After a click into the box, the folder button shows the same picture as the hidden
        // MAIN_BUTTON5 image.
        QCOMPARE(Child<PictureButton>(form.get(), "openfolderbutton")->Picture(),
                 Child<HoverImage>(form.get(), "MAIN_BUTTON5")->Picture());
        QVERIFY(Child<HoverImage>(form.get(), "MAIN_BUTTON5")->isHidden());

        // Back to the original folder: the box and button are disabled again and the captions swap
        // back.
        Click(Child<QRadioButton>(form.get(), "RadioButton1"));
        QVERIFY(!Child<QLineEdit>(form.get(), "Edit1")->isEnabled());
        QVERIFY(!Child<PictureButton>(form.get(), "openfolderbutton")->isEnabled());
        QCOMPARE(
            Child<QRadioButton>(form.get(), "RadioButton2")->palette().color(QPalette::WindowText),
            QColor(158, 158, 158));
    }

    // Three steps on one dialog, each starting from "To Folder" with the given text in the box.
    // The expected box text and choice are checked after the picker closes.
    void folderPicker() {
        ShowDialog();
        QVERIFY(QDir().mkpath(outFolder));
        struct Step {
            const char *name;
            QString typed;
            bool confirm;
            bool originalAfter;
            QString textAfter;
        };
        const Step steps[] = {
            {"cancel with an empty box goes back to the original folder", "", false, true, ""},
            {"cancel with a folder typed changes nothing", "/somewhere", false, false,
             "/somewhere"},
            {"a confirmed folder goes into the box", "", true, false, outFolder},
        };
        // The singleShot must be scheduled before the click, because the click opens the modal
        // picker and only returns when it closes. The lambda then runs inside the picker's loop.
        for (const Step &s : steps) {
            Click(Child<QRadioButton>(form.get(), "RadioButton2"));
            Child<QLineEdit>(form.get(), "Edit1")->setText(s.typed);
            QString start;
            bool directoriesOnly = false;
            // Captures start, directoriesOnly and s by reference; this holds because Click does
            // not return until the lambda has finished.
            QTimer::singleShot(0, this, [&] {
                QFileDialog *picker = Child<QFileDialog>(form.get(), "FolderBrowseDlg1");
                // Waits up to 5 s for the picker. If it never shows, start stays empty and the
                // check below fails.
                if (!QTest::qWaitFor([&] { return picker->isVisible(); }, 5000))
                    return;
                start = picker->directory().absolutePath();
                // Only Qt's own dialog has the fileNameEdit box used below, so directory mode and
                // the non-native option are checked together.
                directoriesOnly = picker->fileMode() == QFileDialog::Directory &&
                                  picker->testOption(QFileDialog::DontUseNativeDialog);
                auto *name = picker->findChild<QLineEdit *>("fileNameEdit");
                // Without a name box nothing is typed, and the picker is rejected below as in a
                // cancel step.
                if (s.confirm && name) {
                    // Typed into the picker's name box and confirmed with Enter.
                    name->setText(outFolder);
                    QTest::keyClick(name, Qt::Key_Return);
                }
                // Any picker still open is closed, so the modal loop always ends and Click can
                // return.
                if (picker->isVisible())
                    picker->reject();
            });
            Click(Child<PictureButton>(form.get(), "openfolderbutton"));
            // Every step expects the picker to open at "/", whatever the box held.
            QVERIFY2(start == "/", s.name);
            // directoriesOnly stays false if the picker never came up.
            QVERIFY(directoriesOnly);
            QVERIFY2(Child<QRadioButton>(form.get(), "RadioButton1")->isChecked() ==
                         s.originalAfter,
                     s.name);
            QVERIFY2(Child<QLineEdit>(form.get(), "Edit1")->text() == s.textAfter, s.name);
        }
    }

    // The letter in "1a.5" is refused, leaving "1.5", and Backspace then removes the 5.
    void delayBoxTakesOnlyANumber() {
        form->FillFormatList(true);
        ShowDialog();
        QLineEdit *box = Child<QLineEdit>(form.get(), "ani_delay");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "1a.5");
        QCOMPARE(box->text(), QString("1.5"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QString("1."));

        const struct {
            int item;
            const char *shown;
        } delays[] = {{0, "0"},   {1, "0.05"}, {2, "0.1"}, {3, "0.5"},
                      {4, "0.8"}, {5, "1"},    {6, "2"},   {7, "5"}};
        // Each list item writes its number into the box and selects it all, so the selected text
        // equals the whole text.
        for (const auto &d : delays) {
            Pick(Child<QComboBox>(form.get(), "ani_delay1"), d.item);
            QCOMPARE(box->text(), QString(d.shown));
            QCOMPARE(box->selectedText(), QString(d.shown));
        }
        // The selected text is replaced by what is typed next.
        Pick(Child<QComboBox>(form.get(), "ani_delay1"), 6);
        // Item 6 left "2" selected, so typing "3" replaces it instead of appending to it.
        QTest::keyClicks(box, "3");
        QCOMPARE(box->text(), QString("3"));
        // Choosing a colour quality puts the list's delay back into the box.
        Pick(Child<QComboBox>(form.get(), "ComboBox2"), 2);
        // ani_delay1 still stands on item 6, whose value is "2". Picking a colour quality writes
        // that "2" over the typed "3".
        QCOMPARE(box->text(), QString("2"));
    }

    // From the default 80, Right gives 81 and End gives the maximum, 100; the label follows each
    // key.
    void qualitySliderCaption() {
        ShowDialog();
        Child<QSlider>(form.get(), "jpeg_quality")->setFocus();
        QTest::keyClick(Child<QSlider>(form.get(), "jpeg_quality"), Qt::Key_Right);
        QCOMPARE(Child<QLabel>(form.get(), "Label8")->text(), QString("Quality : 81"));
        QTest::keyClick(Child<QSlider>(form.get(), "jpeg_quality"), Qt::Key_End);
        QCOMPARE(Child<QLabel>(form.get(), "Label8")->text(), QString("Quality : 100"));
    }

    // Index 7 is "Windows Icon (*.ico)", whose panel holds the swatch and the "TranspColor " box.
    void iconTransparentColour() {
        ShowDialog();
        Pick(Child<QComboBox>(form.get(), "ComboBox1"), 7);
        // Counts the colour dialogs that actually came up.
        int dialogs = 0;
        auto answerColour = [&](bool confirm) {
            // confirm is taken by value because answerColour returns before the timer fires;
            // dialogs and the form are reached by reference.
            QTimer::singleShot(0, this, [&, confirm] {
                QColorDialog *d = Child<QColorDialog>(form.get(), "ColorDialog1");
                // If no dialog shows within a second the lambda returns without counting.
                // qWait(50) below runs that wait, so dialogs stays 0.
                if (!QTest::qWaitFor([&] { return d->isVisible(); }, 1000))
                    return;
                ++dialogs;
                if (confirm) {
                    // Only an accepted colour may reach the swatch. A rejected 1, 2, 3 must leave
                    // it white, while an accepted 10, 200, 30 must show.
                    d->setCurrentColor(QColor(10, 200, 30));
                    d->accept();
                } else {
                    d->setCurrentColor(QColor(1, 2, 3));
                    d->reject();
                }
            });
        };
        // Without "TranspColor " the swatch opens nothing.
        answerColour(true);
        Click(Child<QFrame>(form.get(), "ico_c"));
        QTest::qWait(50);
        QCOMPARE(dialogs, 0);
        QCOMPARE(SwatchColour(), QColor(Qt::white));

        Click(Child<QCheckBox>(form.get(), "ico_tc"));
        QVERIFY(Child<QCheckBox>(form.get(), "ico_tc")->isChecked());
        answerColour(false);
        Click(Child<QFrame>(form.get(), "ico_c"));
        QCOMPARE(dialogs, 1);
        QCOMPARE(SwatchColour(), QColor(Qt::white));
        answerColour(true);
        Click(Child<QFrame>(form.get(), "ico_c"));
        QCOMPARE(dialogs, 2);
        QCOMPARE(SwatchColour(), QColor(10, 200, 30));
    }

    // Option "0" is the original folder and any other text is "To Folder". A format that is no
    // number or lies past index 8 gives index 0, while 8, the last, is kept.
    void settingsFileIsReadOnEveryShowing_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("toFolder");
        QTest::addColumn<int>("index");
        QTest::newRow("original folder, TIFF") << "0"
                                               << "4" << false << 4;
        QTest::newRow("to folder, PNG") << "1"
                                        << "6" << true << 6;
        QTest::newRow("any other option text is to folder") << "2"
                                                            << "1" << true << 1;
        QTest::newRow("yes is to folder") << "yes"
                                          << "7" << true << 7;
        QTest::newRow("a format that is no number") << "0"
                                                    << "abc" << false << 0;
        QTest::newRow("WebP, the last of the list") << "0"
                                                    << "8" << false << 8;
        QTest::newRow("a format beyond the list") << "0"
                                                  << "9" << false << 0;
    }

    // The same folder text is written in every row; only the option and the format vary.
    void settingsFileIsReadOnEveryShowing() {
        QFETCH(QString, option);
        QFETCH(QString, format);
        QFETCH(bool, toFolder);
        QFETCH(int, index);
        WriteSettings("/data/stills", option, format);
        ShowDialog();
        QCOMPARE(Child<QLineEdit>(form.get(), "Edit1")->text(), QString("/data/stills"));
        QCOMPARE(Child<QRadioButton>(form.get(), "RadioButton2")->isChecked(), toFolder);
        QCOMPARE(Child<QLineEdit>(form.get(), "Edit1")->isEnabled(), toFolder);
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->currentIndex(), index);
    }

    // The move is built by hand, with the left button held, and sent directly to the background
    // image. Pressed at (200, 10) and moved to (240, 35), the dialog should move by (40, 25).
    void dragByTheBackgroundMovesTheDialog() {
        ShowDialog();
        const QPoint before = form->pos();
        QTest::mousePress(Child<HoverImage>(form.get(), "Image1"), Qt::LeftButton, {},
                          QPoint(200, 10));
        QMouseEvent drag(QEvent::MouseMove, QPointF(240, 35),
                         Child<HoverImage>(form.get(), "Image1")->mapToGlobal(QPointF(240, 35)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Child<HoverImage>(form.get(), "Image1"), &drag);
        QTest::mouseRelease(Child<HoverImage>(form.get(), "Image1"), Qt::LeftButton, {},
                            QPoint(240, 35));
        QCOMPARE(form->pos(), before + QPoint(40, 25));
    }

    // Closing must not write the settings file, even after the destination was changed.
    void closeButtonSavesNothing() {
        ShowDialog();
        Click(Child<QRadioButton>(form.get(), "RadioButton2"));
        QTest::keyClicks(Child<QLineEdit>(form.get(), "Edit1"), "/elsewhere");
        Click(Child<PictureButton>(form.get(), "BrioButton2"));
        QVERIFY(!form->isVisible());
        QVERIFY(!QFile::exists(SetupIniPath(settingsFolder)));
    }

    // The notices begin with runs of spaces, and those are compared as they are.
    void validationNoticesKeepTheDialogOpen_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty folder box") << ""
                                          << "          Please select output folder!";
        QTest::newRow("parent missing") << "/missing-parent/child"
                                        << "          Error! current path is disabled!";
    }

    // One dialog is started twice: once with a folder the check refuses, then with a usable
    // folder.
    void validationNoticesKeepTheDialogOpen() {
        QFETCH(QString, folder);
        QFETCH(QString, notice);
        MainWindowState main;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4Avi())));
        main.SeekToStart();
        ShowDialog(main.Context(settingsFolder));
        Click(Child<QRadioButton>(form.get(), "RadioButton2"));
        Child<QLineEdit>(form.get(), "Edit1")->setText(folder);
        // Index 6 is PNG, and that index is expected in the settings afterwards.
        Pick(Child<QComboBox>(form.get(), "ComboBox1"), 6);
        // One Ok for the one notice; a second window would get Close and make shown.size() 2.
        answers = {Answer::Ok};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].Mode, int(MessageNotice));
        QCOMPARE(shown[0].Text, notice);
        // Open still, for another folder and another start.
        QVERIFY(form->isVisible());
        QVERIFY(!form->Running());
        // The settings are expected to be written even though the run was refused for its folder.
        QCOMPARE(Setting("OutputDir"), folder);
        QCOMPARE(Setting("OutputOption"), QString("1"));
        QCOMPARE(Setting("OutputFormat"), QString("6"));
        // QDir("") is the current folder, which exists, hence the allowance for the empty case.
        // The missing parent must not have been created.
        QVERIFY(!QDir(folder).exists() || folder.isEmpty());

        // The second start, with a usable folder and No to the question that ends it.
        Child<QLineEdit>(form.get(), "Edit1")->setText(outFolder);
        answers = {Answer::No};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].Text, QString(FinishedText));
        QVERIFY(!form->isVisible());
        QVERIFY(QFile::exists(outFolder + "/numbered0.png"));
    }

    // Each case spoils one choice and starts the export. The dialog must refuse with a notice
    // naming that choice, and it must run nothing, write nothing and save nothing.
    void aChoiceOutsideItsListIsRefused() {
        QVERIFY(QDir().mkpath(outFolder));
        MainWindowState main;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4Avi())));
        main.SeekToStart();
        ShowDialog(main.Context(settingsFolder));
        Click(Child<QRadioButton>(form.get(), "RadioButton2"));
        QTest::keyClicks(Child<QLineEdit>(form.get(), "Edit1"), outFolder);
        // Each case puts one control (or one main-window value) outside its choices and
        // takes it back afterwards.
        struct Case {
            const char *named;
            std::function<void()> spoil, mend;
        };
        // kEffectCount is one past the last effect and index -1 leaves a list with no choice. A
        // non-exclusive group lets bmp_24 be unchecked with nothing else checked, and each mend
        // restores what its spoil changed.
        const Case cases[] = {
            {"interpolation", [&] { main.Filter = 3; }, [&] { main.Filter = 1; }},
            {"effect", [&] { main.Effect = static_cast<EffectKind>(kEffectCount); },
             [&] { main.Effect = EffectKind::None; }},
            {"file format", [&] { Child<QComboBox>(form.get(), "ComboBox1")->setCurrentIndex(-1); },
             [&] { Child<QComboBox>(form.get(), "ComboBox1")->setCurrentIndex(0); }},
            {"GIF quality", [&] { Child<QComboBox>(form.get(), "ComboBox2")->setCurrentIndex(-1); },
             [&] { Child<QComboBox>(form.get(), "ComboBox2")->setCurrentIndex(0); }},
            {"TIFF compression",
             [&] { Child<QComboBox>(form.get(), "TIF_COMBOBOX1")->setCurrentIndex(-1); },
             [&] { Child<QComboBox>(form.get(), "TIF_COMBOBOX1")->setCurrentIndex(0); }},
            {"BMP colours",
             [&] {
                 Child<QRadioButton>(form.get(), "bmp_24")->group()->setExclusive(false);
                 Child<QRadioButton>(form.get(), "bmp_24")->setChecked(false);
             },
             [&] {
                 Child<QRadioButton>(form.get(), "bmp_24")->setChecked(true);
                 Child<QRadioButton>(form.get(), "bmp_24")->group()->setExclusive(true);
             }},
        };
        // The notice is answered inside Click, so mend runs only after the refusal and before the
        // next case spoils another choice.
        for (const Case &c : cases) {
            shown.clear();
            c.spoil();
            answers = {Answer::Ok};
            Click(Child<PictureButton>(form.get(), "BrioButton1"));
            c.mend();
            QVERIFY2(shown.size() == 1, c.named);
            QCOMPARE(shown[0].Mode, int(MessageNotice));
            QCOMPARE(shown[0].Text,
                     QString("Nothing was exported: no choice is made for %1.").arg(c.named));
            // Nothing ran, nothing was written or saved, and the dialog waits for a choice.
            QVERIFY2(form->isVisible(), c.named);
            QVERIFY(!form->Running());
            QVERIFY2(QDir(outFolder).isEmpty(), c.named);
            // Unlike the folder notices, a refused choice leaves OutputFormat unwritten, so
            // Setting gives "-".
            QCOMPARE(Setting("OutputFormat"), QString("-"));
        }

        // Mended, the same dialog exports.
        shown.clear();
        // Cancel answers the closing question; the file is a .jpg because the format list was
        // mended back to index 0.
        answers = {Answer::Cancel};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));
        QVERIFY(!form->isVisible());
        QVERIFY(QFile::exists(outFolder + "/numbered0.jpg"));
    }

    // A 0 to 4 s work area at one picture per second asks for 4 pictures, but this copy of the
    // video ends at 1.960 s, so 3 are written.
    void exportOfAVideoThatEndsEarlySaysWhereItEnds() {
        QVERIFY(QDir().mkpath(outFolder));
        const QString video = outFolder + "/cut.mkv";
        QVERIFY(QFile::copy(QString::fromStdString(fixtures::LyingDuration()), video));
        MainWindowState main;
        QVERIFY(main.Open(video));
        main.Area.StartUs = 0;
        main.Area.EndUs = 4000000;
        main.SeekToStart();
        ShowDialog(main.Context(settingsFolder));
        // No to the question, so nothing is opened.
        answers = {Answer::No};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));

        QVERIFY(!form->isVisible());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].Mode, int(MessageQuestion));
        QCOMPARE(shown[0].Text,
                 QString("                 Generation process finish!\r         the video ends "
                         "at 00:00:01.960, before the work area's end: 3 of 4 pictures "
                         "written.\r         Do you want to open destination folder?"));
        QVERIFY(opened.isEmpty());
        // Frames 1, 25 and 49: the picture at 0 s, then one picture per second, ending before the
        // video's last time.
        const int expected[] = {1, 25, 49};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(FrameInFile(outFolder + QString("/cut%1.jpg").arg(i)), expected[i]);
        QVERIFY(!QFile::exists(outFolder + "/cut3.jpg"));
    }

    // The dot in "clip.part1" stays part of the name: pictures are expected as clip.part1N.png,
    // cut only at the real extension.
    void exportWritesEachFrameIntoTheVideosFolder() {
        // A copy of the video in a folder of its own, so "Original Folder" writes there.
        QVERIFY(QDir().mkpath(outFolder));
        const QString video = outFolder + "/clip.part1.avi";
        QVERIFY(QFile::copy(QString::fromStdString(fixtures::Mpeg4AviLong()), video));
        MainWindowState main;
        QVERIFY(main.Open(video));
        main.Area.StartUs = 0;
        main.Area.EndUs = 4000000;
        main.SeekToStart();
        ShowDialog(main.Context(settingsFolder));
        Pick(Child<QComboBox>(form.get(), "ComboBox1"), 6); // PNG: read back without loss
        answers = {Answer::Ok};                             // open the destination folder
        Click(Child<PictureButton>(form.get(), "BrioButton1"));

        QVERIFY(!form->isVisible());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].Mode, int(MessageQuestion));
        QCOMPARE(shown[0].Text, QString(FinishedText));
        // Opening the folder is one file URL, with a trailing slash.
        QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(outFolder + '/')}));
        // The first picture is the one the seek to the start left on screen, each later
        // one the first frame at or after its own time.
        const int expected[] = {1, 25, 50, 75};
        // With four pictures the names run from clip.part10.png to clip.part13.png;
        // clip.part14.png must not exist.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(FrameInFile(outFolder + QString("/clip.part1%1.png").arg(i)), expected[i]);
        QVERIFY(!QFile::exists(outFolder + "/clip.part14.png"));
        // The bar ends at 4 of 4, which is also the work area's export count.
        QCOMPARE(Child<QProgressBar>(form.get(), "Gauge1")->value(), 4);
        QCOMPARE(Child<QProgressBar>(form.get(), "Gauge1")->maximum(), 4);
        QCOMPARE(main.Area.ExportCount, 4);
        // The frame picture is left at the last frame exported, 75.
        QCOMPARE(fixtures::ReadFrameNumber(main.FramePicture), 75);
        QCOMPARE(Setting("OutputOption"), QString("0"));
        QCOMPARE(Setting("OutputFormat"), QString("6"));

        // The next showing starts from what was saved, with the bar back at 0.
        form->FillFormatList(false);
        // Showing again with the same context restores PNG and resets the bar to 0.
        ShowDialog(main.Context(settingsFolder));
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->currentIndex(), 6);
        QCOMPARE(Child<QProgressBar>(form.get(), "Gauge1")->value(), 0);
        QVERIFY(!form->Running());
    }

    // Three runs into one folder. The first runs without the list; the next two add it under
    // different overwrite answers.
    void pictureListBesideThePictures() {
        QVERIFY(QDir().mkpath(outFolder));
        const QString video = outFolder + "/clip.avi";
        QVERIFY(QFile::copy(QString::fromStdString(fixtures::Mpeg4AviLong()), video));
        MainWindowState main;
        QVERIFY(main.Open(video));
        // Only the end is set; at one picture per second a 2 s area gives clip0 and clip1.
        main.Area.EndUs = 2000000;
        main.SeekToStart();
        const QString list = outFolder + "/clip.csv";

        // Unchecked, as it starts: no list, and the choice is kept.
        ShowDialog(main.Context(settingsFolder));
        QCOMPARE(Child<QCheckBox>(form.get(), "PictureList")->text(), QString("Picture list"));
        QVERIFY(!Child<QCheckBox>(form.get(), "PictureList")->isChecked());
        // Close answers the closing question, the only window of this run.
        answers = {Answer::Close};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));
        QVERIFY(QFile::exists(outFolder + "/clip0.jpg"));
        QVERIFY(!QFile::exists(list));
        // The unchecked state is saved as "0".
        QCOMPARE(Setting("PictureList"), QString("0"));

        // Checked, into the same folder: the picture kept by "No" is listed as kept, and the
        // list is there by the time the user is asked to go and look.
        main.SeekToStart();
        form->FillFormatList(false);
        ShowDialog(main.Context(settingsFolder));
        QTest::mouseClick(Child<QCheckBox>(form.get(), "PictureList"), Qt::LeftButton, {},
                          QPoint(6, 8));
        QVERIFY(Child<QCheckBox>(form.get(), "PictureList")->isChecked());
        // The list's header; rows give the file, time, frame, key frame, source video, repeat and
        // whether an existing file was kept.
        const QString header = "File,Time,Frame,KeyFrame,Source,Repeat,Kept\n";
        // %1 is the output folder and %2 the video path. clip0 is kept because the run answers No
        // to overwriting it, while clip1 is overwritten.
        const QString listed = header + "%1/clip0.jpg,0.040000,1,false,%2,false,true\n"
                                        "%1/clip1.jpg,1.000000,25,true,%2,false,false\n";
        QString listAtQuestion;
        // Reads the list while the closing question is up, to show the list was written before the
        // user is asked.
        duringRun = [&] {
            if (message->isVisible() && MessageMode == MessageQuestion)
                listAtQuestion = ReadAll(list);
        };
        shown.clear();
        // No keeps clip0 from the first run, Ok overwrites clip1, and Close answers the closing
        // question: three windows in all.
        answers = {Answer::No, Answer::Ok, Answer::Close};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[2].Mode, int(MessageQuestion));
        QCOMPARE(listAtQuestion, listed.arg(outFolder, video));
        QCOMPARE(ReadAll(list), listed.arg(outFolder, video));
        QCOMPARE(Setting("PictureList"), QString("1"));

        // A list already there is a file like the pictures: asked about, and kept on "No".
        main.SeekToStart();
        form->FillFormatList(false);
        ShowDialog(main.Context(settingsFolder));
        QVERIFY(Child<QCheckBox>(form.get(), "PictureList")->isChecked());
        shown.clear();
        // Ok overwrites clip0, No keeps clip1, No keeps the list itself, and Close answers the
        // closing question. The kept list must still hold the previous run's text.
        answers = {Answer::Ok, Answer::No, Answer::No, Answer::Close};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));
        QCOMPARE(shown.size(), 4);
        // The third window is the list's own overwrite question.
        QCOMPARE(shown[2].Mode, int(MessageOverwrite));
        QCOMPARE(shown[2].Text, QString("clip.csv\ralready exist,overwrite currently file?"));
        QCOMPARE(shown[3].Mode, int(MessageQuestion));
        QCOMPARE(ReadAll(list), listed.arg(outFolder, video));

        // "Yes to all" at the pictures takes in the list without another question.
        main.SeekToStart();
        form->FillFormatList(false);
        ShowDialog(main.Context(settingsFolder));
        shown.clear();
        // One YesAll covers both pictures and the list, so only the closing question follows and
        // every Kept value is false.
        answers = {Answer::YesAll, Answer::Close};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].Mode, int(MessageQuestion));
        QCOMPARE(ReadAll(list), QString(header + "%1/clip0.jpg,0.040000,1,false,%2,false,false\n"
                                                 "%1/clip1.jpg,1.000000,25,true,%2,false,false\n")
                                    .arg(outFolder, video));
        // Cleared so the callback, which refers to this test's locals, cannot run after they are
        // gone.
        duringRun = nullptr;
    }

    // The first Ok answers the closing question with "open the folder". With no handler that open
    // fails, and the second Ok answers the notice that names the folder.
    void aFolderThatCannotBeOpenedIsReported() {
        QVERIFY(QDir().mkpath(outFolder));
        MainWindowState main;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4Avi())));
        main.Area.EndUs = 1000000;
        main.SeekToStart();
        WriteSettings(outFolder, "1", "6");
        ShowDialog(main.Context(settingsFolder));
        // No program for folders on this desktop.
        QDesktopServices::unsetUrlHandler("file");
        answers = {Answer::Ok, Answer::Ok};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));
        QDesktopServices::setUrlHandler("file", this, "RecordOpened");
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].Mode, int(MessageNotice));
        QVERIFY2(shown[1].Text.contains(outFolder), qPrintable(shown[1].Text));
    }

    void aFullDiskSaysWhyAndKeepsTheDialogOpen_data() {
        QTest::addColumn<bool>("someFit");
        QTest::newRow("some pictures fit") << true;
        QTest::newRow("not one fits") << false;
    }

    void aFullDiskSaysWhyAndKeepsTheDialogOpen() {
        QFETCH(bool, someFit);
        // The 48 is passed as given. If the disk cannot be mounted the test is skipped rather than
        // failed.
        const fixtures::SmallDisk disk(scratch->filePath("disk").toStdString(), 48);
        if (!disk.Mounted())
            QSKIP("a file system of its own can only be mounted by root");
        if (!someFit) {
            // Filled up before the run, as far as it goes.
            QFile filler(QString::fromStdString(disk.Folder()) + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            // 65536 bytes of 'x', written as far as the space allows; the result of the write is
            // not checked.
            filler.write(QByteArray(64 * 1024, 'x'));
        }
        MainWindowState main;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4AviLong())));
        // 10 s at one picture per second makes 10 pictures, split between written and failed.
        main.Area.EndUs = 10000000;
        main.SeekToStart();
        // To the small disk's folder, with format index 0, JPEG.
        WriteSettings(QString::fromStdString(disk.Folder()), "1", "0");
        ShowDialog(main.Context(settingsFolder));
        answers = {Answer::No};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));

        QCOMPARE(shown.size(), 1);
        // LastResult must be set even though the run ended with failures.
        QVERIFY(form->LastResult());
        const ExportResult &result = *form->LastResult();
        QVERIFY(result.Failed > 0);
        QCOMPARE(result.Written > 0, someFit);
        QCOMPARE(result.Written + result.Failed, 10);
        // The reason is the system's own, as it came with the first picture that failed.
        QVERIFY2(shown[0].Text.contains("No space left on device"), qPrintable(shown[0].Text));
        // A run that wrote some pictures asks the closing question with the failure count; one
        // that wrote none shows a notice instead.
        if (someFit) {
            QCOMPARE(shown[0].Mode, int(MessageQuestion));
            QVERIFY2(shown[0].Text.contains(
                         QString("%1 of 10 pictures could not be written.").arg(result.Failed)),
                     qPrintable(shown[0].Text));
        } else {
            QCOMPARE(shown[0].Mode, int(MessageNotice));
            QVERIFY(shown[0].Text.startsWith("          Error! no picture could be written!"));
        }
        // Open still: another folder, and the same dialog finishes the job.
        QVERIFY(form->isVisible());
        QVERIFY(!form->Running());
        // Same dialog, new folder: the second run must write all 10 pictures.
        Child<QLineEdit>(form.get(), "Edit1")->setText(outFolder);
        answers = {Answer::No};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].Text, QString(FinishedText));
        QVERIFY(!form->isVisible());
        // The second run starts from the work area's start again, as the first did.
        const QStringList written = QDir(outFolder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(written.size(), 10);
        // Sorted by name, the first file holds frame 1 and the last holds frame 225.
        QCOMPARE(FrameInFile(outFolder + '/' + written.first()), 1);
        QCOMPARE(FrameInFile(outFolder + '/' + written.last()), 225);
    }

    void exportResizesAndAppliesTheEffect() {
        QVERIFY(QDir().mkpath(outFolder));
        MainWindowState main;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4AviLong())));
        main.Area.StartUs = 0;
        main.Area.EndUs = 2000000;
        // Overrides the size Open read, so the pictures must come out at 160 by 120.
        main.Width = 160;
        main.Height = 120;
        // GrayScale must make every written picture gray, which allGray checks.
        main.Effect = EffectKind::GrayScale;
        main.SeekToStart();
        ShowDialog(main.Context(settingsFolder));
        Click(Child<QRadioButton>(form.get(), "RadioButton2"));
        QTest::keyClicks(Child<QLineEdit>(form.get(), "Edit1"), outFolder);
        Pick(Child<QComboBox>(form.get(), "ComboBox1"), 6);
        // Cancel answers the closing question without opening the folder.
        answers = {Answer::Cancel}; // do not open the folder
        Click(Child<PictureButton>(form.get(), "BrioButton1"));

        QCOMPARE(opened.size(), 0);
        for (int i = 0; i < 2; ++i) {
            const QString file = outFolder + QString("/numbered-long%1.png").arg(i);
            const QImage picture(file);
            QCOMPARE(picture.size(), QSize(160, 120));
            QVERIFY(picture.allGray());
            // The second picture, at 1 s, holds frame 25.
            QCOMPARE(FrameInFile(file), i == 0 ? 1 : 25);
        }
        QCOMPARE(Setting("OutputOption"), QString("1"));
        // The typed folder and the "To Folder" choice are saved.
        QCOMPARE(Setting("OutputDir"), outFolder);
    }

    // Each case exports one picture and reads a single header byte that reflects the panel option,
    // such as bits per pixel at byte 28 of a BMP or the image type at byte 2 of a TGA.
    void panelOptionsReachTheFiles() {
        QVERIFY(QDir().mkpath(outFolder));
        MainWindowState main;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4Avi())));
        main.Area.EndUs = 1000000;
        WriteSettings(outFolder, "1", "0");
        const struct {
            const char *name;
            int format;
            std::function<void()> choose;
            const char *extension;
            // Offsets follow each format's own header layout; the value column is what the option
            // should put there.
            int offset; // of the header byte that shows the option
            int value;
        } cases[] = {
            {"BMP 16 colours", 1, [&] { Click(Child<QRadioButton>(form.get(), "bmp_16")); }, "bmp",
             28, 4},
            {"BMP black and white", 1, [&] { Click(Child<QRadioButton>(form.get(), "bmp_bw")); },
             "bmp", 28, 1},
            {"BMP true colour", 1, [&] { Click(Child<QRadioButton>(form.get(), "bmp_24")); }, "bmp",
             28, 24},
            {"TGA run-length", 3, [&] { Click(Child<QCheckBox>(form.get(), "tga_comession")); },
             "tga", 2, 10},
            {"TGA uncompressed", 3, [&] { Click(Child<QCheckBox>(form.get(), "tga_comession")); },
             "tga", 2, 2},
            {"icon 16 x 16", 7, [&] { Click(Child<QRadioButton>(form.get(), "ico_size_16")); },
             "ico", 6, 16},
            {"icon 64 x 64", 7, [&] { Click(Child<QRadioButton>(form.get(), "ico_size_64")); },
             "ico", 6, 64},
            // The RIFF chunk after the header names the bitstream: "VP8L" or "VP8 ".
            {"WebP lossless", 8, [&] { Click(Child<QCheckBox>(form.get(), "webp_lossless")); },
             "webp", 15, 'L'},
            {"WebP lossy again", 8, [&] { Click(Child<QCheckBox>(form.get(), "webp_lossless")); },
             "webp", 15, ' '},
        };
        // Cases share one dialog and toggle the same boxes: the second TGA click turns run-length
        // off again, and the second WebP click turns lossless off. Their order therefore matters.
        for (const auto &c : cases) {
            main.SeekToStart();
            ShowDialog(main.Context(settingsFolder));
            Pick(Child<QComboBox>(form.get(), "ComboBox1"), c.format);
            c.choose();
            // Cancel answers the closing question; no overwrite question comes, because each file
            // is removed after it is read.
            answers = {Answer::Cancel};
            Click(Child<PictureButton>(form.get(), "BrioButton1"));
            QFile f(outFolder + "/numbered0." + c.extension);
            QVERIFY2(f.open(QIODevice::ReadOnly), c.name);
            const QByteArray header = f.read(64);
            f.close();
            f.remove();
            // A file shorter than the offset fails by name, before the byte is read.
            QVERIFY2(header.size() > c.offset, c.name);
            QVERIFY2(uchar(header[c.offset]) == c.value,
                     qPrintable(QString("%1: %2").arg(c.name).arg(uchar(header[c.offset]))));
        }
    }

    // A capture writes with the parameters the last export's pictures were written with.
    void aRunLeavesItsWriterParametersForTheCapture() {
        // Two runs in turn; after each, the session's writer parameters must show the options of
        // that run.
        QVERIFY(QDir().mkpath(outFolder));
        MainWindowState main;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4Avi())));
        main.Area.EndUs = 1000000;
        WriteSettings(outFolder, "1", "0");
        // True colour before any run.
        QCOMPARE(main.Session.WriterParameters().Depth(), 24);
        const struct {
            const char *name;
            int format;
            std::function<void()> choose;
            // A predicate over the parameters left in the session after the case's run.
            std::function<bool(const PictureWriterParameters &)> left;
        } cases[] = {
            {"BMP 16 colours", 1, [&] { Click(Child<QRadioButton>(form.get(), "bmp_16")); },
             [](const PictureWriterParameters &p) { return p.Depth() == 4; }},
            {"TIFF with JPEG", 4, [&] { Pick(Child<QComboBox>(form.get(), "TIF_COMBOBOX1"), 2); },
             [](const PictureWriterParameters &p) {
                 // TIFF sets its own depth, true colour, over the BMP run's.
                 return p.Depth() == 24 && p.TiffCompressionKind == TiffCompression::Jpeg &&
                        p.TiffJpegQuality == 90;
             }},
        };
        // Cases run in order, so the TIFF case starts from the BMP run's 4-bit depth and must
        // replace it.
        for (const auto &c : cases) {
            main.SeekToStart();
            ShowDialog(main.Context(settingsFolder));
            Pick(Child<QComboBox>(form.get(), "ComboBox1"), c.format);
            c.choose();
            answers = {Answer::Cancel};
            Click(Child<PictureButton>(form.get(), "BrioButton1"));
            QVERIFY2(form->LastResult() && form->LastResult()->Written > 0, c.name);
            QVERIFY2(c.left(main.Session.WriterParameters()), c.name);
        }
    }

    // The first picture of a file as ImageMagick reads it, kept as a PNG beside it.
    QString AsPng(const QString &file) {
        // Any earlier PNG is removed first, so a failed conversion cannot leave a stale file that
        // passes. [0] asks for the first frame only.
        const QString png = file + ".png";
        QFile::remove(png);
        if (fixtures::RunProgram({"convert", (file + "[0]").toStdString(), "-alpha", "off",
                                  ("png24:" + png).toStdString()}) != 0)
            return {};
        return png;
    }

    // The frame lines of `webpmux -info`: "1: 160 120 no 0 0 500 none no 9876 lossless".
    QStringList WebpFrameLines(const QString &file) {
        // The program's output goes to a log file beside the WebP; any failure gives an empty list
        // and a frame-count mismatch.
        const QString log = file + ".info";
        if (fixtures::RunProgram({"webpmux", "-info", file.toStdString()}, log.toStdString()) != 0)
            return {};
        QFile info(log);
        if (!info.open(QIODevice::ReadOnly))
            return {};
        QStringList frames;
        // Frame lines start with a number and a colon. simplified() collapses the spaces, so
        // split(' ') yields the 11 fields of the sample line.
        for (const QString &line : QString::fromUtf8(info.readAll()).split('\n'))
            if (QRegularExpression("^\\s*\\d+:").match(line).hasMatch())
                frames << line.simplified();
        return frames;
    }

    // Two runs, at quality 1 and then 100, then the lossless box's hold on the quality controls.
    void webpQualitySliderAndLosslessBox() {
        QVERIFY(QDir().mkpath(outFolder));
        MainWindowState main;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4Avi())));
        main.Area.EndUs = 1000000;
        WriteSettings(outFolder, "1", "8");
        const QString file = outFolder + "/numbered0.webp";
        const struct {
            Qt::Key key;
            int quality;
        } ends[] = {{Qt::Key_Home, 1}, {Qt::Key_End, 100}};
        qint64 sizes[2] = {};
        for (int i = 0; i < 2; ++i) {
            main.SeekToStart();
            ShowDialog(main.Context(settingsFolder));
            QCOMPARE(VisiblePanel(), Child<QGroupBox>(form.get(), "webp_setup"));
            // The click gives the slider focus; the key then sets its value, whatever the click
            // did.
            Click(Child<QSlider>(form.get(), "webp_quality"));
            QTest::keyClick(Child<QSlider>(form.get(), "webp_quality"), ends[i].key);
            QCOMPARE(Child<QLabel>(form.get(), "webp_quality_label")->text(),
                     QString("Quality : %1").arg(ends[i].quality));
            answers = {Answer::Cancel};
            Click(Child<PictureButton>(form.get(), "BrioButton1"));
            sizes[i] = QFileInfo(file).size();
            QVERIFY(sizes[i] > 0);
            if (i == 0)
                QVERIFY(QFile::remove(file)); // no overwrite question in the next run
        }
        // The quality-100 file must be more than twice the size of the quality-1 file.
        QVERIFY2(sizes[1] > 2 * sizes[0],
                 qPrintable(QString("%1 vs %2").arg(sizes[1]).arg(sizes[0])));
        // The frame number must survive the lossy picture, read back through ImageMagick.
        QCOMPARE(FrameInFile(AsPng(file)), 1);

        // Lossless leaves the quality nothing to say, until it is unchecked again.
        ShowDialog(main.Context(settingsFolder));
        Click(Child<QCheckBox>(form.get(), "webp_lossless"));
        QVERIFY(!Child<QSlider>(form.get(), "webp_quality")->isEnabled());
        QVERIFY(!Child<QLabel>(form.get(), "webp_quality_label")->isEnabled());
        Click(Child<QCheckBox>(form.get(), "webp_lossless"));
        QVERIFY(Child<QSlider>(form.get(), "webp_quality")->isEnabled());
        QVERIFY(Child<QLabel>(form.get(), "webp_quality_label")->isEnabled());
        // Index 8, WebP, is what the runs above saved.
        QCOMPARE(Setting("OutputFormat"), QString("8"));
    }

    // At 2 pictures per second over 2 s the animation should have 4 frames.
    void animatedExportWritesOneWebp() {
        QVERIFY(QDir().mkpath(outFolder));
        MainWindowState main;
        main.Ips = 2;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4AviLong())));
        main.Area.StartUs = 0;
        main.Area.EndUs = 2000000;
        main.SeekToStart();
        WriteSettings(outFolder, "1", "5");
        form->FillFormatList(true);
        ShowDialog(main.Context(settingsFolder));
        // Index 1 in the animated list is "Animated WebP".
        Pick(Child<QComboBox>(form.get(), "ComboBox1"), 1);
        QCOMPARE(VisiblePanel(), Child<QGroupBox>(form.get(), "aniwebp_setup"));
        QCOMPARE(Child<QGroupBox>(form.get(), "aniwebp_setup")->pos(), QPoint(112, 158));
        QVERIFY(!Child<QLabel>(form.get(), "Label13")
                     ->isVisible()); // the hint lines speak of GIF colours only
        Pick(Child<QComboBox>(form.get(), "aniwebp_delay1"), 3); // "0.5 Sec."
        QCOMPARE(Child<QLineEdit>(form.get(), "aniwebp_delay")->text(), QString("0.5"));
        // End then "0" makes the box "0.50"; the run must still read it as 500 ms.
        QTest::keyClick(Child<QLineEdit>(form.get(), "aniwebp_delay"), Qt::Key_End);
        QTest::keyClicks(Child<QLineEdit>(form.get(), "aniwebp_delay"), "0");
        QCOMPARE(Child<QLineEdit>(form.get(), "aniwebp_delay")->text(), QString("0.50"));
        // Lossless disables the quality slider.
        Click(Child<QCheckBox>(form.get(), "aniwebp_lossless"));
        QVERIFY(!Child<QSlider>(form.get(), "aniwebp_quality")->isEnabled());
        answers = {Answer::Cancel};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));

        const QString webp = outFolder + "/numbered-long.webp";
        QVERIFY(QFile::exists(webp));
        QVERIFY(!QFile::exists(outFolder + "/numbered-long.gif"));
        const QStringList frames = WebpFrameLines(webp);
        // One frame line per picture, each with 11 fields.
        QCOMPARE(frames.size(), 4);
        for (const QString &frame : frames) {
            const QStringList f = frame.split(' ');
            QCOMPARE(f.size(), 11);
            QCOMPARE(f[6], QString("500")); // "0.50" read as the animated GIF reads it
            QCOMPARE(f[10], QString("lossless"));
        }
        QCOMPARE(FrameInFile(AsPng(webp)), 1);
        // The delay box is given back in shortest form; the animated list's choice is kept
        // under its own key and the serial list's index is left at its first format.
        QCOMPARE(Child<QLineEdit>(form.get(), "aniwebp_delay")->text(), QString("0.5"));
        // AnimationFormat holds the animated list's index, 1, and OutputFormat is left at 0.
        QCOMPARE(Setting("AnimationFormat"), QString("1"));
        QCOMPARE(Setting("OutputFormat"), QString("0"));

        form->FillFormatList(true);
        ShowDialog(main.Context(settingsFolder));
        // Showing again returns to Animated WebP and its panel.
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->currentIndex(), 1);
        QCOMPARE(VisiblePanel(), Child<QGroupBox>(form.get(), "aniwebp_setup"));
    }

    // The same 4-frame animation, written as a GIF with the 256-colour choice and a 0.50 delay.
    void animatedExportWritesOneGif() {
        QVERIFY(QDir().mkpath(outFolder));
        MainWindowState main;
        main.Ips = 2;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4AviLong())));
        main.Area.StartUs = 0;
        main.Area.EndUs = 2000000;
        main.SeekToStart();
        WriteSettings(outFolder, "1", "5");
        form->FillFormatList(true);
        ShowDialog(main.Context(settingsFolder));
        QCOMPARE(VisiblePanel(), Child<QGroupBox>(form.get(), "gif_setup"));
        Pick(Child<QComboBox>(form.get(), "ComboBox2"), 1); // "Windows 256 Colors"
        // Set directly, without keys; the box is expected to come back as "0.5" after the run.
        Child<QLineEdit>(form.get(), "ani_delay")->setText("0.50");
        answers = {Answer::Cancel};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));

        const QString gif = outFolder + "/numbered-long.gif";
        QVERIFY(QFile::exists(gif));
        QCOMPARE(FrameInFile(gif), 1);
        QCOMPARE(fixtures::RunProgram({"identify", gif.toStdString()},
                                      (outFolder + "/identify.txt").toStdString()),
                 0);
        QFile list(outFolder + "/identify.txt");
        QVERIFY(list.open(QIODevice::ReadOnly));
        // identify prints one line per frame, so "GIF " should appear 4 times.
        QCOMPARE(list.readAll().count("GIF "), 4);
        // The delay box is given back in shortest form, and the saved format is the
        // animated list's only entry.
        QCOMPARE(Child<QLineEdit>(form.get(), "ani_delay")->text(), QString("0.5"));
        QCOMPARE(Setting("OutputFormat"), QString("0"));
    }

    // A file already holding "keep me" sits at the second picture's name before a 3-picture run.
    // No must keep it, and Cancel answers the closing question.
    void declinedOverwriteKeepsTheFile() {
        QVERIFY(QDir().mkpath(outFolder));
        const QString kept = outFolder + "/numbered-long1.jpg";
        {
            QFile f(kept);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        MainWindowState main;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4AviLong())));
        main.Area.EndUs = 3000000;
        main.SeekToStart();
        WriteSettings(outFolder, "1", "0");
        ShowDialog(main.Context(settingsFolder));
        answers = {Answer::No, Answer::Cancel};
        // The dialog gets its activation back when the question closes; the run must go on
        // as the same run, its start button still only a cancel button.
        bool runningAfterQuestion = false;
        bool reactivated = false;
        // Acts once the first question has been answered and closed while the dialog is still up.
        // The dialog is reactivated a single time, and the run's state is watched on later ticks.
        duringRun = [&] {
            if (shown.size() != 1 || message->isVisible() || !form->isVisible())
                return;
            if (!reactivated) {
                // What a window manager does once the question has gone.
                reactivated = true;
                form->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(form.get()));
            }
            // Latches true once Running() is seen after the question, even if the run ends on the
            // next tick.
            runningAfterQuestion = runningAfterQuestion || form->Running();
        };
        Click(Child<PictureButton>(form.get(), "BrioButton1"));
        QVERIFY(runningAfterQuestion);
        // The bar reaches 3 of 3, the kept file included.
        QCOMPARE(Child<QProgressBar>(form.get(), "Gauge1")->maximum(), 3);
        QCOMPARE(Child<QProgressBar>(form.get(), "Gauge1")->value(), 3);

        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].Mode, int(MessageOverwrite));
        QCOMPARE(shown[0].Text,
                 QString("numbered-long1.jpg\ralready exist,overwrite currently file?"));
        // The short name is shown whole, so no hint is set.
        QVERIFY(shown[0].Hint.isEmpty());
        QCOMPARE(shown[1].Mode, int(MessageQuestion));
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
        QCOMPARE(FrameInFile(outFolder + "/numbered-long0.jpg"), 1);
        // The pictures on both sides of the kept file hold frames 1 and 50.
        QCOMPARE(FrameInFile(outFolder + "/numbered-long2.jpg"), 50);
    }

    void longNamesAreCutWithTheFullNameAsHint() {
        QVERIFY(QDir().mkpath(outFolder));
        const QString base = "a-video-with-a-rather-long-name-indeed";
        const QString video = outFolder + '/' + base + ".avi";
        QVERIFY(QFile::copy(QString::fromStdString(fixtures::Mpeg4Avi()), video));
        // 38 characters of base and "0.png" make 43, so the question must cut the name.
        const QString existing = outFolder + '/' + base + "0.png"; // 43 characters
        QVERIFY(QFile(existing).open(QIODevice::WriteOnly));
        MainWindowState main;
        QVERIFY(main.Open(video));
        main.Area.EndUs = 1000000;
        main.SeekToStart();
        // Option "0", the original folder, so pictures go beside the copied video in outFolder.
        WriteSettings("", "0", "6");
        ShowDialog(main.Context(settingsFolder));
        // Cancel at the overwrite question is expected to end the run with no further window.
        answers = {Answer::Cancel};
        Click(Child<PictureButton>(form.get(), "BrioButton1"));
        QCOMPARE(shown.size(), 1);
        const QString name = base + "0.png";
        // The first 40 characters plus "..." in the text, and the whole name in the hint.
        QCOMPARE(shown[0].Text, name.left(40) + "...\ralready exist,overwrite currently file?");
        QCOMPARE(shown[0].Hint, name);
        // The tooltip is expected to be cleared once the window has closed.
        QVERIFY(message->findChild<QLabel *>("Label1")->toolTip().isEmpty());
    }

    void stopMidwaySaysHowManyWereWrittenAndWhere_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("the start button, a stop button meanwhile") << "BrioButton1";
        QTest::newRow("the close button") << "BrioButton2";
    }

    void stopMidwaySaysHowManyWereWrittenAndWhere() {
        QFETCH(QString, button);
        QVERIFY(QDir().mkpath(outFolder));
        MainWindowState main;
        // 5 pictures per second over 12 s gives the 60 named in the stopped message.
        main.Ips = 5;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4AviLong())));
        main.Area.EndUs = 12000000;
        main.SeekToStart();
        WriteSettings(outFolder, "1", "6");
        ShowDialog(main.Context(settingsFolder));
        QCOMPARE(Child<PictureButton>(form.get(), "BrioButton1")->Picture(), Skin::StartButton());
        bool pressed = false;
        bool readsStop = false;
        int writtenAtPress = 0;
        duringRun = [&] {
            // Presses once the third picture, numbered with two digits here, exists on disk.
            if (!pressed && QFile::exists(outFolder + "/numbered-long02.png")) {
                pressed = true;
                // The count at the press gives the upper bound checked after the run.
                writtenAtPress = QDir(outFolder).entryList({"*.png"}).size();
                // The start button says what a press on it does now.
                readsStop = Child<PictureButton>(form.get(), "BrioButton1")->Picture() ==
                            Skin::StopButton();
                // The QString returned by qPrintable lives until the end of the call, so the name
                // stays valid throughout it.
                Click(Child<PictureButton>(form.get(), qPrintable(button)));
            }
        };
        // Ok answers the stopped run's question with "open the folder".
        answers = {Answer::Ok}; // open the folder
        Click(Child<PictureButton>(form.get(), "BrioButton1"));

        QVERIFY(pressed);
        QVERIFY(readsStop);
        QCOMPARE(Child<PictureButton>(form.get(), "BrioButton1")->Picture(), Skin::StartButton());
        QVERIFY(!form->isVisible());
        const int written = QDir(outFolder).entryList({"*.png"}).size();
        // No completion question: the summary of a stopped run, with the offer to look.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].Mode, int(MessageQuestion));
        QCOMPARE(shown[0].Text, QString("                 Generation process stopped!\r         "
                                        "%1 of 60 pictures written to %2.\r         Do you want "
                                        "to open destination folder?")
                                    .arg(written)
                                    .arg(outFolder));
        QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(outFolder + '/')}));
        // What was already handed to the workers is still written: at most a queue and a
        // picture in each worker's hands, and the one being taken when the press came.
        const int workers = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
        // At least three pictures, since 02 existed at the press. For example, with 4 hardware
        // threads and 3 written at the press, at most 3 + 8 + 1 = 12.
        QVERIFY2(
            written >= 3 && written <= writtenAtPress + 2 * workers + 1,
            qPrintable(QString("%1 written, %2 at the press").arg(written).arg(writtenAtPress)));
        QVERIFY(form->LastResult());
        QCOMPARE(form->LastResult()->Outcome, ExportOutcome::Cancelled);
        QCOMPARE(form->LastResult()->Written, written);
        // The test expects Running() to stay true after a stopped run until the next showing.
        QVERIFY(form->Running()); // until the dialog is next activated
        // A cancelled run saves the settings too.
        QCOMPARE(Setting("OutputFormat"), QString("6"));

        // Showing the dialog again makes it ready for a new run.
        duringRun = nullptr;
        // A new showing must clear Running().
        ShowDialog(main.Context(settingsFolder));
        QVERIFY(!form->Running());
    }

    // ShowFor blocks in its own modal loop, so the click must be scheduled first and run inside
    // that loop.
    void startFromTheRunButtonsModalShowing() {
        QVERIFY(QDir().mkpath(outFolder));
        MainWindowState main;
        QVERIFY(main.Open(QString::fromStdString(fixtures::Mpeg4Avi())));
        main.Area.EndUs = 1000000;
        main.SeekToStart();
        WriteSettings(outFolder, "1", "6");
        answers = {Answer::Cancel};
        // Waits for the dialog to become active, presses start, and closes the dialog with -1 if
        // it is still open, so ShowFor always returns.
        QTimer::singleShot(0, this, [&] {
            if (QTest::qWaitForWindowActive(form.get()))
                Click(Child<PictureButton>(form.get(), "BrioButton1"));
            // A dialog that never came up must not hang the test.
            if (form->isVisible())
                form->done(-1);
        });
        const int result = form->ShowFor(main.Context(settingsFolder));
        // Accepted is the expected result after a completed run.
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(QFile::exists(outFolder + "/numbered0.png"));
    }

    // Three pictures are saved beside the test program: the JPEG panel, the icon panel, and the
    // animated list with a saved folder.
    void screenshots() {
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QVERIFY(QDir().mkpath(folder));
        ShowDialog();
        QVERIFY(form->grab().save(folder + "/export-dialog-jpeg.png"));
        Pick(Child<QComboBox>(form.get(), "ComboBox1"), 7);
        QVERIFY(form->grab().save(folder + "/export-dialog-icon.png"));
        // Hidden before the list is refilled and the settings rewritten, so the next showing reads
        // them.
        form->hide();
        form->FillFormatList(true);
        WriteSettings("/home/user/Pictures", "1", "0");
        ShowDialog();
        QVERIFY(form->grab().save(folder + "/export-dialog-gif.png"));
    }
};

QTEST_MAIN(ExportDialogUiTest)
#include "ExportDialogUiTest.moc"
