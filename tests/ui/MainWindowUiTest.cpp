/*
 * Drives a real main window through Qt Test: where its controls stand, the facts and preview a
 * fixture video fills in, refusals of files that are no video, the open dialog's filters and
 * remembered folder, the size and rate controls, the effect picker, the export dialog, drops and
 * links. Most slots build a fresh window with MakeForm or OpenedForm, which give each test slot
 * its own settings folder. Modal windows are answered by watches armed before the click that opens
 * them, since that click returns only once the modal loop ends. A few slots build
 * MainWindow(nullptr), with no decoder and never shown, for layout and defaults.
 */
#include "MainWindowTestSupport.h"
#include "TextBoxFit.h"
#include "fixtures/ChildByName.h"

#include "app/ExportSettings.h"
#include "app/ProfileFile.h"
#include "platform/VideoFileTypes.h"
#include "ui/EffectPicker.h"
#include "ui/ExportDialog.h"
#include "ui/PictureButton.h"
#include "ui/Skin.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>

using namespace mainwindow;

// Stands in for the desktop's program for an address, keeping what it was given.
class LinkRecorder : public QObject {
    Q_OBJECT
  public:
    // The URLs in the order the handler passed them; the link test expects exactly one.
    QList<QUrl> Opened;
  public slots:
    // Called by name through QDesktopServices::setUrlHandler, so it has to stay a slot that takes
    // a const QUrl reference.
    void Open(const QUrl &url) { Opened << url; }
};

namespace {

// Presses the left button at (10, 10) in the widget's own coordinates, further in than
// ClickInside.
void Click(QWidget *w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10));
}

} // namespace

// Each slot makes its own windows; the temporary home folder, set once in initTestCase, is shared
// by all of them.
class MainWindowUiTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    // The six fact labels in display order, so a whole window's facts compare as one list. On a
    // window with no video all six are empty.
    static QStringList Facts(const MainWindow &f) {
        return {Child<QLabel>(f, "duration_info")->text(), Child<QLabel>(f, "frame_info")->text(),
                Child<QLabel>(f, "size_info")->text(),     Child<QLabel>(f, "aspect_info")->text(),
                Child<QLabel>(f, "fps_info")->text(),      Child<QLabel>(f, "work_info")->text()};
    }

    // True only when all six player buttons, capture included, are enabled; any one disabled makes
    // it false.
    static bool PlaybackButtonsEnabled(const MainWindow &f) {
        for (PictureButton *b :
             {Child<PictureButton>(f, "PLAY_BUTTON"), Child<PictureButton>(f, "PAUSE_BUTTON"),
              Child<PictureButton>(f, "STOP_BUTTON"), Child<PictureButton>(f, "PREV_BUTTON"),
              Child<PictureButton>(f, "NEXT_BUTTON"), Child<PictureButton>(f, "CAP_BUTTON")})
            if (!b->isEnabled())
                return false;
        return true;
    }

  private slots:
    void initTestCase() {
        // The home folder and the documents folder setting are pointed away from the user's own
        // before any window is made. Any folder derived from them then falls inside the temporary
        // folder.
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
        QApplication::setApplicationDisplayName("Stillreel");
    }

    void controlsStandWhereTheWindowPlacesThem() {
        // Built without a decoder and never shown, so geometry and defaults are those the
        // constructor sets.
        MainWindow form(nullptr);
        const struct {
            QWidget *Control;
            QRect At;
        } places[] = {
            {Child<PictureButton>(form, "OPEN_BUTTON"), {380, 49, 67, 31}},
            {Child<QLineEdit>(form, "path"), {99, 54, 265, 21}},
            {Child<QFrame>(form, "Panel3"), {21, 87, 478, 318}},
            {Child<PictureButton>(form, "PLAY_BUTTON"), {26, 419, 34, 31}},
            {Child<PictureButton>(form, "CAP_BUTTON"), {226, 419, 34, 31}},
            {Child<PositionBar>(form, "PaintBox1"), {274, 427, 219, 15}},
            {Child<HoverImage>(form, "Panel1"), {274, 408, 11, 18}},
            {Child<HoverImage>(form, "Panel2"), {481, 408, 11, 18}},
            {Child<QToolButton>(form, "SpeedButton1"), {274, 444, 30, 16}},
            {Child<QToolButton>(form, "SpeedButton2"), {392, 444, 30, 16}},
            {Child<QLineEdit>(form, "SH_EDIT"), {305, 444, 20, 17}},
            {Child<QLineEdit>(form, "ES_EDIT"), {477, 444, 20, 17}},
            {Child<QComboBox>(form, "ComboBox2"), {592, 159, 172, 20}},
            {Child<QSpinBox>(form, "pic_width"), {600, 191, 58, 20}},
            {Child<QSpinBox>(form, "pic_height"), {706, 191, 58, 20}},
            {Child<QCheckBox>(form, "CheckBox5"), {593, 224, 173, 18}},
            {Child<QComboBox>(form, "ComboBox1"), {658, 249, 105, 20}},
            {Child<QDoubleSpinBox>(form, "IPS"), {521, 296, 74, 20}},
            {Child<PictureButton>(form, "BrioButton1"), {680, 422, 66, 25}},
            {Child<PictureButton>(form, "RUN_BUTTON"), {649, 474, 93, 44}},
            {Child<PictureButton>(form, "HELP_BUTTON"), {8, 496, 67, 21}},
            {Child<PictureButton>(form, "HOME_BUTTON"), {89, 496, 67, 21}},
            {Child<PictureButton>(form, "BrioButton4"), {610, 3, 30, 23}},
            {Child<PictureButton>(form, "EXIT_BUTTON"), {731, 2, 45, 21}},
        };
        // Exact rectangles in the window's coordinates; a failing control is named by its object
        // name.
        for (const auto &p : places)
            QVERIFY2(p.Control->geometry() == p.At, qPrintable(p.Control->objectName()));
        QCOMPARE(Child<QLineEdit>(form, "path")->placeholderText(),
                 QString("Please click 'Open' button to load your video."));
        // A fresh window's defaults: ComboBox1 on Sharpen, Original Size, RadioButton1 checked,
        // one image a second, and None as the effect label.
        QCOMPARE(Child<QComboBox>(form, "ComboBox1")->currentText(), QString("Sharpen"));
        QCOMPARE(Child<QComboBox>(form, "ComboBox2")->currentText(), QString("Original Size"));
        QVERIFY(Child<QRadioButton>(form, "RadioButton1")->isChecked());
        QCOMPARE(Child<QDoubleSpinBox>(form, "IPS")->value(), 1.0);
        QCOMPARE(Child<QLabel>(form, "Label11")->text(), QString("None"));
        // The work area bar stays hidden until a video is open; the opening test finds it visible
        // afterwards.
        QVERIFY(Child<QFrame>(form, "work_image")->isHidden());
        QCOMPARE(Child<PictureButton>(form, "PREV_BUTTON")->toolTip(), QString("Previous frame"));
        QCOMPARE(Child<HoverImage>(form, "Panel2")->toolTip(), QString("End"));
    }

    void openingFillsTheFactsAndEnablesThePlayer() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // The fixture is 12 s of 320 × 240 at 25 frames a second, 300 frames. The work area starts
        // as the whole video, so its length equals the duration.
        QCOMPARE(Facts(*form), QStringList({"00:00:12:000", "300", "320 x 240", "1.33 : 1",
                                            "25 FPS", "00:00:12:000"}));
        QCOMPARE(Child<QLineEdit>(*form, "path")->text(),
                 QString::fromStdString(fixtures::Mpeg4AviLong()));
        // The count is the work area's length times the images per second: 12 s × 1.0 = 12.
        QCOMPARE(Child<QLabel>(*form, "total_info")->text(), QString("Total:12 Frames."));
        // Work area times are in microseconds, so 12 s is 12,000,000.
        QCOMPARE(form->Session.Area().EndUs, 12000000);
        QCOMPARE(Child<QSpinBox>(*form, "pic_width")->value(), 320);
        QCOMPARE(Child<QSpinBox>(*form, "pic_height")->value(), 240);
        QCOMPARE(Child<QCheckBox>(*form, "CheckBox5")->text(),
                 QString("  Constrain Proportion  1.33 : 1"));
        // The start and end edits show whole seconds in two digits: 00 and 12.
        QCOMPARE(Child<QLineEdit>(*form, "SS_EDIT")->text(), QString("00"));
        QCOMPARE(Child<QLineEdit>(*form, "ES_EDIT")->text(), QString("12"));
        QVERIFY(PlaybackButtonsEnabled(*form));
        QVERIFY(Child<PictureButton>(*form, "OPEN_BUTTON")->isEnabled());
        QVERIFY(Child<QFrame>(*form, "work_image")->isVisible());
        QCOMPARE(Child<HoverImage>(*form, "Panel1")->x(), 274);
        QCOMPARE(Child<HoverImage>(*form, "Panel2")->x(), 481);
        // The work bar starts at x = 285, the right edge of Panel1 (274 + 11), and is 207 pixels
        // wide.
        QCOMPARE(Child<QFrame>(*form, "work_image")->geometry(), QRect(285, 415, 207, 4));
        QCOMPARE(ShownFrame(*form), 0);
        // The preview is the picture fitted into the display, black beside it.
        const TDibRaster &shown = form->DisplayPicture();
        // The display raster is as wide as Panel3, 478 pixels, with 4 bytes a pixel.
        QCOMPARE(shown.Width, 478);
        // 320 x 240 fits as 424 x 318 from x = 27; the bottom rows show the colour gradient.
        const uint8_t *row = shown.Row(20);
        // Pixels x = 10 and x = 460 lie in the black bands on either side of 27..450, so all three
        // channels add to zero.
        QCOMPARE(row[4 * 10] + row[4 * 10 + 1] + row[4 * 10 + 2], 0);
        QCOMPARE(row[4 * 460] + row[4 * 460 + 1] + row[4 * 460 + 2], 0);
        int lit = 0;
        for (int x = 27; x < 27 + 424; ++x)
            lit += row[4 * x] + row[4 * x + 1] + row[4 * x + 2] > 0;
        // All 424 pixels from x = 27 have some channel above zero, so the picture fills the fitted
        // width without a gap.
        QCOMPARE(lit, 424);
    }

    // The rate label shows whole frames a second. 30000/1001 = 29.97 is cut to 29, and the 60 fps
    // fixture is shown as 25.
    void otherRatesAndSizes() {
        const struct {
            const char *Name;
            std::string Video;
            const char *Fps;
        } cases[] = {
            {"30000/1001 truncates to 29", fixtures::Rate2997(), "29 FPS"},
            {"60 becomes 25", fixtures::Rate60(), "25 FPS"},
        };
        for (const auto &c : cases) {
            auto form = OpenedForm(c.Video);
            QVERIFY2(form, c.Name);
            QCOMPARE(Child<QLabel>(*form, "fps_info")->text(), QString(c.Fps));
        }
    }

    // A file that is no video, however it comes, leaves the window as it was: the open
    // video's name, facts, work area, picture and buttons, and the video still captures.
    void aFileThatIsNoVideoLeavesTheWindowAsItWas() {
        // Four inputs that are no video: text under a video's name, a zero-byte file, a folder
        // with a video's name, and a path never created.
        QTemporaryDir scratch;
        const QString text = scratch.path() + "/notes.mp4";
        const QString empty = scratch.path() + "/empty.mp4";
        const QString folder = scratch.path() + "/clips.mp4";
        const QString missing = scratch.path() + "/gone.mp4";
        // Only the text and the empty file are written. The folder is made next, and the missing
        // path is left alone.
        for (const auto &[name, content] :
             {std::pair{text, QByteArray("milk, bread\n")}, std::pair{empty, QByteArray()}}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QVERIFY(QDir().mkdir(folder));
        // Each notice is this fixed opening followed by the case's own reason.
        const QString unrecognised = "       Can not be recognize the video format!\r";
        enum class Way { Argument, Drop, OpenButton };
        const struct {
            const char *Name;
            QString File;
            Way By;
            const char *Why;
        } cases[] = {
            {"text named .mp4, chosen in the open dialog", text, Way::OpenButton,
             "The file is not a video."},
            {"text named .mp4, dropped", text, Way::Drop, "The file is not a video."},
            {"empty file, dropped", empty, Way::Drop, "The file is empty."},
            {"empty file, named on the command line", empty, Way::Argument, "The file is empty."},
            {"folder, named on the command line", folder, Way::Argument,
             "This is a folder, not a video."},
            {"missing file, named on the command line", missing, Way::Argument,
             "There is no such file."},
        };

        // A good video is opened first, so each refusal is checked against a window that already
        // holds one.
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // A work area and a picture of the user's own.
        Child<QLineEdit>(*form, "SS_EDIT")->setText("02");
        // Moving the start to 2 s shows frame 51. At 25 frames a second, 2 s is frame 50, and the
        // preview shows the picture after the first one at or after the start, as the run test
        // also finds.
        QCOMPARE(ShownFrame(*form), 51);
        const QString path = Child<QLineEdit>(*form, "path")->text();
        const QStringList facts = Facts(*form);
        // The name, facts, work area, buttons and picture are captured once and must survive every
        // case in turn.
        for (const auto &c : cases) {
            QString notice;
            // Armed before the attempt: the notice is modal, so the attempt does not return until
            // the watch presses its Ok.
            AnswerMessage(&notice);
            if (c.By == Way::Argument) {
                form->OpenVideoFile(c.File);
            } else if (c.By == Way::OpenButton) {
                // The dialog watch must be armed before the click, which only returns once the
                // dialog's modal loop ends.
                ChooseInFileDialog(c.File);
                Click(Child<PictureButton>(*form, "OPEN_BUTTON"));
            } else {
                // Over the preview, which passes drops on to its window.
                QMimeData data;
                // A single local file URL, the one kind of drop the window takes, so the refusal
                // comes from the file itself.
                data.setUrls({QUrl::fromLocalFile(c.File)});
                const QPoint at(200, 150);
                // The enter event must be accepted first, as a real drag needs before any drop.
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(Child<HoverImage>(*form, "display"), &enter);
                QVERIFY2(enter.isAccepted(), c.Name);
                QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(Child<HoverImage>(*form, "display"), &drop);
            }
            // QTRY waits up to its timeout, so a notice that shows after the event returns is
            // still caught.
            QTRY_VERIFY2(!notice.isEmpty(), c.Name);
            QCOMPARE(notice, unrecognised + c.Why);
            QCOMPARE(Child<QLineEdit>(*form, "path")->text(), path);
            QCOMPARE(Facts(*form), facts);
            QVERIFY2(PlaybackButtonsEnabled(*form), c.Name);
            QVERIFY(Child<PictureButton>(*form, "OPEN_BUTTON")->isEnabled());
            // Still 2,000,000 µs, the 2 s start set before the cases.
            QCOMPARE(form->Session.Area().StartUs, 2000000);
            QCOMPARE(Child<QLineEdit>(*form, "SS_EDIT")->text(), QString("02"));
            QCOMPARE(ShownFrame(*form), 51);
        }

        // The old video goes on: a step and a capture of the picture on screen.
        Click(Child<PictureButton>(*form, "NEXT_BUTTON"));
        // The old video still plays after the refusals: one step moves the preview from 51 to 52.
        QCOMPARE(ShownFrame(*form), 52);
        const QString still = scratch.path() + "/still.png";
        ChooseInFileDialog(still);
        Click(Child<PictureButton>(*form, "CAP_BUTTON"));
        // The frame number read back from the saved still must be 52, the frame on screen.
        QCOMPARE(fixtures::ReadFrameNumber(ReadIndependently(still, scratch.path())), 52);

        // Without a video open before, the window stays empty.
        auto fresh = MakeForm();
        // A second window that never held a video. The same refusal must leave its path and facts
        // empty and its player off.
        QVERIFY(fresh);
        QString notice;
        AnswerMessage(&notice);
        fresh->OpenVideoFile(text);
        QCOMPARE(notice, unrecognised + "The file is not a video.");
        QVERIFY(Child<QLineEdit>(*fresh, "path")->text().isEmpty());
        QCOMPARE(Facts(*fresh), QStringList({"", "", "", "", "", ""}));
        QVERIFY(!Child<PictureButton>(*fresh, "PLAY_BUTTON")->isEnabled());
        // Space on a window without a video must not start playback.
        QTest::keyClick(fresh->windowHandle(), Qt::Key_Space);
        QVERIFY(fresh->Session.Playback().Stopped);
    }

    // The watch copies the dialog's filters and its preselected one before it chooses the file.
    void openButtonOffersTheMediaFiltersWithAllMediaChosen() {
        auto form = MakeForm();
        QVERIFY(form);
        QStringList filters;
        QString preselected;
        ChooseInFileDialog(QString::fromStdString(fixtures::Mpeg4Avi()), {}, &filters,
                           &preselected);
        QTest::mouseClick(Child<PictureButton>(*form, "OPEN_BUTTON"), Qt::LeftButton, {},
                          QPoint(10, 10));
        // Eight filters: AVI first, and a catch-all for any file last.
        QCOMPARE(filters.size(), 8);
        QVERIFY(filters[0].startsWith("AVI *.avi"));
        QVERIFY(filters[7].startsWith("Other Media *.*"));
        QVERIFY(preselected.startsWith("All Media"));
        // Every kind the program opens by a drop is also one the dialog shows.
        const QStringList shown =
            preselected.mid(preselected.indexOf('(') + 1).chopped(1).split(' ', Qt::SkipEmptyParts);
        // The patterns are the text between the first '(' and the closing ')' of the preselected
        // filter, split on spaces, so each entry looks like "*.avi".
        for (const VideoFileType &type : kVideoFileTypes)
            QVERIFY2(shown.contains(QString("*.") + type.Extension), type.Extension);
        // The chosen fixture has 50 frames, which shows it was opened.
        QCOMPARE(Child<QLabel>(*form, "frame_info")->text(), QString("50"));

        // Cancelling keeps what was open.
        ChooseInFileDialog(QString());
        // An empty name makes the watch reject the dialog. The count stays 50 and Open stays
        // enabled.
        QTest::mouseClick(Child<PictureButton>(*form, "OPEN_BUTTON"), Qt::LeftButton, {},
                          QPoint(10, 10));
        QCOMPARE(Child<QLabel>(*form, "frame_info")->text(), QString("50"));
        QVERIFY(Child<PictureButton>(*form, "OPEN_BUTTON")->isEnabled());
    }

    void openDialogStartsAfreshInTheFolderUsedLast() {
        QTemporaryDir videos;
        const QString video = videos.path() + "/clip.avi";
        QVERIFY(QFile::copy(QString::fromStdString(fixtures::Mpeg4Avi()), video));
        {
            // This window lives only in the inner block, so it is destroyed before the next is
            // made, as one run of the program ends before the next. Both use one settings folder
            // because they belong to one test slot.
            auto form = MakeForm();
            QVERIFY(form);
            ChooseInFileDialog(video);
            Click(Child<PictureButton>(*form, "OPEN_BUTTON"));
            // The OpenFolder key must then hold the folder of the chosen file, without the file's
            // name.
            QCOMPARE(Child<QLineEdit>(*form, "path")->text(), video);
            // Kept for the next run, beside the export's keys.
            QCOMPARE(ReadProfileString(SetupIniPath(form->SettingsFolder), SetupSection,
                                       "OpenFolder", "-"),
                     videos.path());
        }
        // The next run: the dialog starts there, its name box empty; a name typed in is the
        // whole name; the completion list goes with the dialog.
        auto form = MakeForm();
        QVERIFY(form);
        QString startFolder, startName;
        QLineEdit *name = nullptr;
        bool listShown = false;
        // The watch records where the dialog starts and what its name box holds. It then types a
        // name in two pieces to see the completion list open and close.
        WhenModal<QFileDialog>([&](QFileDialog *d) {
            startFolder = d->directory().absolutePath();
            name = d->findChild<QLineEdit *>("fileNameEdit");
            startName = name->text();
            // Completion needs the folder's entries, so typing waits until the dialog's list view
            // has rows under its root.
            const bool listed = QTest::qWaitFor([&] {
                return d->findChild<QListView *>("listView")
                           ->model()
                           ->rowCount(d->findChild<QListView *>("listView")->rootIndex()) > 0;
            });
            QTest::keyClicks(name, "cl");
            // The popup must appear after "cl", the start of clip.avi; listShown stays false if
            // the folder never listed.
            listShown =
                listed && QTest::qWaitFor([&] { return name->completer()->popup()->isVisible(); });
            // Typed onto "cl", this makes clip.avi, which must be taken as the whole name.
            QTest::keyClicks(name, "ip.avi");
            static_cast<QDialog *>(d)->accept();
        });
        Click(Child<PictureButton>(*form, "OPEN_BUTTON"));
        QCOMPARE(startFolder, videos.path());
        QCOMPARE(startName, QString());
        QCOMPARE(Child<QLineEdit>(*form, "path")->text(), video);
        QVERIFY(listShown);
        // Closing the dialog must not leave the completion popup showing.
        QVERIFY(!name->completer()->popup()->isVisible());

        // A folder that has gone since is not where the next run's dialog starts.
        QVERIFY(videos.remove());
        // Same slot, so the same settings folder still names the removed folder.
        form = MakeForm();
        QVERIFY(form);
        WhenModal<QFileDialog>([&](QFileDialog *d) {
            startFolder = d->directory().absolutePath();
            d->reject();
        });
        Click(Child<PictureButton>(*form, "OPEN_BUTTON"));
        // The dialog starts somewhere else; the test does not pin where.
        QVERIFY(startFolder != videos.path());
    }

    void missingLibrariesAskForAReinstall() {
        auto form = MakeForm();
        QVERIFY(form);
        QTemporaryDir empty;
        // An empty folder in place of the libraries' folder makes the open fail at launch.
        form->LibAVFolder = empty.path();
        QString text;
        AnswerMessageBox(&text);
        form->OpenVideoFile(QString::fromStdString(fixtures::Mpeg4Avi()));
        QCOMPARE(text, QString("Launch error, please reinstall."));
        QVERIFY(!Child<QLineEdit>(*form, "path")->text().isEmpty()); // the name stays
        // Without a decoder the player stays off, while Open stays usable for another try.
        QVERIFY(!Child<PictureButton>(*form, "PLAY_BUTTON")->isEnabled());
        QVERIFY(Child<PictureButton>(*form, "OPEN_BUTTON")->isEnabled());
    }

    void constrainedOutputSize() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // Typing a width keeps the proportions and makes the size the user's own.
        Child<QSpinBox>(*form, "pic_width")->setFocus();
        Child<QSpinBox>(*form, "pic_width")->selectAll();
        QTest::keyClicks(Child<QSpinBox>(*form, "pic_width"), "640");
        // With the box checked at 4 : 3, typing 640 gives 640 × 3 / 4 = 480 for the height.
        QCOMPARE(Child<QSpinBox>(*form, "pic_width")->value(), 640);
        QCOMPARE(Child<QSpinBox>(*form, "pic_height")->value(), 480);
        // Editing a side moves the size list from Original Size, index 0, to index 1.
        QCOMPARE(Child<QComboBox>(*form, "ComboBox2")->currentIndex(), 1);
        Child<QSpinBox>(*form, "pic_height")->setFocus();
        Child<QSpinBox>(*form, "pic_height")->selectAll();
        QTest::keyClicks(Child<QSpinBox>(*form, "pic_height"), "100");
        // Typing 100 as the height gives 100 × 4 / 3 = 133.3, shown as 133.
        QCOMPARE(Child<QSpinBox>(*form, "pic_width")->value(), 133);

        // Unchecked, the two sides move on their own; checked again, the present sides
        // make the new ratio.
        QTest::mouseClick(Child<QCheckBox>(*form, "CheckBox5"), Qt::LeftButton, {}, QPoint(5, 9));
        // A click at (5, 9) unticks the box, and its caption loses the ratio.
        QVERIFY(!form->Session.ConstrainProportion());
        QCOMPARE(Child<QCheckBox>(*form, "CheckBox5")->text(), QString("  Constrain Proportion"));
        Child<QSpinBox>(*form, "pic_width")->setValue(200);
        // The height keeps its 100 while the width goes to 200.
        QCOMPARE(Child<QSpinBox>(*form, "pic_height")->value(), 100);
        QTest::mouseClick(Child<QCheckBox>(*form, "CheckBox5"), Qt::LeftButton, {}, QPoint(5, 9));
        // Ticked again, the ratio is taken from the sides as they are: 200 / 100 = 2, shown as "2
        // : 1".
        QCOMPARE(form->Session.ConstrainRatio(), 2.0);
        QCOMPARE(Child<QCheckBox>(*form, "CheckBox5")->text(),
                 QString("  Constrain Proportion  2 : 1"));

        // "Original Size" brings the video's size back and keeps the box's state.
        Child<QComboBox>(*form, "ComboBox2")->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the signal is sent by hand to run the
        // handler a user's pick would run.
        emit Child<QComboBox>(*form, "ComboBox2")->activated(0);
        QCOMPARE(Child<QSpinBox>(*form, "pic_width")->value(), 320);
        QCOMPARE(Child<QSpinBox>(*form, "pic_height")->value(), 240);
        // The box stays ticked, and the ratio goes back to the video's 1.33.
        QVERIFY(Child<QCheckBox>(*form, "CheckBox5")->isChecked());
        QVERIFY(form->Session.ConstrainProportion());
        QCOMPARE(Child<QCheckBox>(*form, "CheckBox5")->text(),
                 QString("  Constrain Proportion  1.33 : 1"));
    }

    void videoFactsStandInTheirRows() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // Row by row, left to right, each value right of its caption.
        const struct {
            QLabel *Value;
            const char *Caption;
            int Row;
            int Column;
        } facts[] = {
            {Child<QLabel>(*form, "duration_info"), "Duration:", 78, 0},
            {Child<QLabel>(*form, "frame_info"), "Total frames:", 78, 1},
            {Child<QLabel>(*form, "size_info"), "Size:", 94, 0},
            {Child<QLabel>(*form, "aspect_info"), "Aspect:", 94, 1},
            {Child<QLabel>(*form, "fps_info"), "Frame Rate:", 110, 0},
            {Child<QLabel>(*form, "work_info"), "Work Area:", 110, 1},
        };
        // The columns split at the x of frame_info, the first value in the right column. Each
        // value must lie on the side its Column says.
        const int columnSplit = facts[1].Value->x();
        for (const auto &f : facts) {
            QCOMPARE(f.Value->y(), f.Row);
            QCOMPARE(f.Value->x() >= columnSplit, f.Column == 1);
            // Each caption is found by its value's object name with "_caption" added.
            QLabel *caption =
                form->findChild<QLabel *>(QString(f.Value->objectName()) + "_caption");
            QVERIFY2(caption, f.Caption);
            QCOMPARE(caption->text(), QString(f.Caption));
            QCOMPARE(caption->y(), f.Row);
            QVERIFY(caption->geometry().right() < f.Value->x());
            // A caption ends left of its value, less than 20 pixels away, on the same row.
            QVERIFY(f.Value->x() - caption->geometry().right() < 20);
        }
    }

    void everyCaptionFitsItsPlace() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // The longest texts the facts and the count take in ordinary use.
        Child<QDoubleSpinBox>(*form, "IPS")->setValue(2.5);
        // Images per second of 2.5 make the count 12 × 2.5 = 30, and the rate label is set to "25
        // FPS".
        Child<QLabel>(*form, "fps_info")->setText("25 FPS");
        // Problems are gathered and reported together, so one run names every misfit rather than
        // only the first.
        QStringList faults;
        QList<QPair<QRect, QString>> texts;
        // Only labels placed directly in the window, visible and holding text, are measured.
        for (QLabel *l : form->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            if (!l->isVisible() || l->text().isEmpty())
                continue;
            const QFontMetrics fm(l->font());
            // The room is the label's contents rectangle, less its indent on the left.
            QRect room = l->contentsRect();
            if (l->indent() > 0)
                room.setLeft(room.left() + l->indent());
            const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
            // The needed rectangle is measured at the room's width with the label's alignment and
            // word wrap. The 1000 pixels of height let wrapped text grow freely.
            const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 1000), flags, l->text());
            // The needed size is placed in the room as the alignment places it, then moved by the
            // label's position into window coordinates. This lets the texts of different labels be
            // compared.
            const QRect shown =
                QStyle::alignedRect(Qt::LeftToRight, l->alignment(), need.size(), room)
                    .translated(l->pos());
            // Labels without an object name are reported by their text.
            const QString name = l->objectName().isEmpty() ? l->text() : l->objectName();
            if (need.width() > room.width() || need.height() > room.height())
                faults << QString("%1 needs %2 x %3 in %4 x %5")
                              .arg(name)
                              .arg(need.width())
                              .arg(need.height())
                              .arg(room.width())
                              .arg(room.height());
            // The whole shown text must fit inside one skin panel; straddling two counts as
            // running off.
            bool onAPanel = false;
            for (const QRect &panel : Skin::MainPanels())
                onAPanel = onAPanel || panel.contains(shown);
            if (!onAPanel)
                faults << name + " runs off its panel";
            // Each text is compared only with those measured before it, so each overlapping pair
            // is reported once.
            for (const auto &other : texts)
                if (other.first.intersects(shown))
                    faults << name + " runs into " + other.second;
            texts << qMakePair(shown, name);
        }
        for (QWidget *w : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Every other visible direct child except MAIN_IMAGE must stay clear of all the texts.
            if (qobject_cast<QLabel *>(w) || w == Child<HoverImage>(*form, "MAIN_IMAGE") ||
                !w->isVisible())
                continue;
            for (const auto &text : texts)
                if (text.first.intersects(w->geometry()))
                    faults << text.second + " runs under " + w->objectName();
        }
        // Buttons other than tool buttons must be at least as wide as their size hint.
        for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
            if (!qobject_cast<QToolButton *>(b) && b->sizeHint().width() > b->width())
                faults << QString("%1 needs %2 pixels in %3")
                              .arg(b->objectName())
                              .arg(b->sizeHint().width())
                              .arg(b->width());
        // Each value CutValues returns is reported as cut.
        for (const QString &cut : textboxfit::CutValues(form.get()))
            faults << "cut " + cut;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    void spinEditsStepByTheirArrows() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // Free sides, so each box moves alone.
        QTest::mouseClick(Child<QCheckBox>(*form, "CheckBox5"), Qt::LeftButton, {}, QPoint(5, 9));
        // Expected values: width 320 + 2 = 322, then − 1 = 321; height 240 − 3 = 237. Images per
        // second move by 0.5, from 1.00 to 1.50, then three steps down to 0.00.
        const struct {
            const char *Name;
            QAbstractSpinBox *Box;
            bool Up;
            int Clicks;
            const char *Shows;
        } cases[] = {
            {"width up", Child<QSpinBox>(*form, "pic_width"), true, 2, "322"},
            {"width down", Child<QSpinBox>(*form, "pic_width"), false, 1, "321"},
            {"height down", Child<QSpinBox>(*form, "pic_height"), false, 3, "237"},
            {"images per second up", Child<QDoubleSpinBox>(*form, "IPS"), true, 1, "1.50"},
            {"images per second down", Child<QDoubleSpinBox>(*form, "IPS"), false, 3, "0.00"},
        };
        for (const auto &c : cases) {
            // The arrows are the right end of the box, up above down.
            const QPoint arrow(c.Box->width() - 5, c.Up ? 4 : c.Box->height() - 4);
            for (int i = 0; i < c.Clicks; ++i)
                QTest::mouseClick(c.Box, Qt::LeftButton, {}, arrow);
            // The shown text is compared, so the rate box's two decimals count: "1.50", not "1.5".
            QVERIFY2(c.Box->text() == c.Shows, qPrintable(QString(c.Name) + ": " + c.Box->text()));
        }
        // The count follows the stepped value.
        QCOMPARE(Child<QLabel>(*form, "total_info")->text(), QString("Total:0 Frames."));
    }

    void imagesPerSecondCountsTheExport() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // 12 s × 2.5 = 30 pictures, both in the label and in the work area's count.
        Child<QDoubleSpinBox>(*form, "IPS")->setValue(2.5);
        QCOMPARE(Child<QLabel>(*form, "total_info")->text(), QString("Total:30 Frames."));
        QCOMPARE(form->Session.Area().ExportCount, 30);
        // Without a video as well.
        MainWindow empty(nullptr);
        // Without a video the count is 0 whatever the rate.
        Child<QDoubleSpinBox>(empty, "IPS")->setValue(3);
        QCOMPARE(Child<QLabel>(empty, "total_info")->text(), QString("Total:0 Frames."));
    }

    void runWithoutAVideoAsksForOne() {
        auto form = MakeForm();
        QVERIFY(form);
        QString text;
        // Armed before the click because the message box is modal.
        AnswerMessageBox(&text);
        QTest::mouseClick(Child<PictureButton>(*form, "RUN_BUTTON"), Qt::LeftButton, {},
                          QPoint(10, 10));
        QCOMPARE(text, QString("Please input video file."));
    }

    void aFileWithoutVideoOpensButCannotBeRun() {
        auto form = MakeForm();
        QVERIFY(form);
        // The audio-only fixture opens: its path stays, and the facts show a size of -1 × -1 and 1
        // FPS. Yet Run refuses it, as it refuses an empty window.
        form->OpenVideoFile(QString::fromStdString(fixtures::AudioOnly()));
        QCOMPARE(Child<QLabel>(*form, "size_info")->text(), QString("-1 x -1"));
        QCOMPARE(Child<QLabel>(*form, "fps_info")->text(), QString("1 FPS"));
        QVERIFY(!Child<QLineEdit>(*form, "path")->text().isEmpty());
        QString text;
        AnswerMessageBox(&text);
        QTest::mouseClick(Child<PictureButton>(*form, "RUN_BUTTON"), Qt::LeftButton, {},
                          QPoint(10, 10));
        QCOMPARE(text, QString("Please input video file."));
    }

    void runSeeksToTheWorkAreaStart() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // The start is set directly on the session, 4 s in microseconds, without going through the
        // edit.
        form->Session.Area().StartUs = 4000000;
        Child<QDoubleSpinBox>(*form, "IPS")->setValue(0);
        // Nothing at 0 images per second, and the user hears why.
        QString notice;
        AnswerMessage(&notice);
        QTest::mouseClick(Child<PictureButton>(*form, "RUN_BUTTON"), Qt::LeftButton, {},
                          QPoint(10, 10));
        QVERIFY2(notice.startsWith("Images Per Second is 0"), qPrintable(notice));
        // The refused run leaves the preview on frame 0.
        QCOMPARE(ShownFrame(*form), 0);
        Child<QDoubleSpinBox>(*form, "IPS")->setValue(1);
        QTest::mouseClick(Child<PictureButton>(*form, "RUN_BUTTON"), Qt::LeftButton, {},
                          QPoint(10, 10));
        QCOMPARE(Child<QLineEdit>(*form, "SS_EDIT")->text(), QString("04"));
        // At 25 frames a second, 4 s is frame index 100, and the start edit reads 04.
        QCOMPARE(form->Session.Playback().FrameIndex, 100);
        // The picture after the first one at or after the start.
        QCOMPARE(ShownFrame(*form), 101);
    }

    void effectButtonOpensThePickerAndItsChoiceReachesThePreview() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        // Made as a child of the form and attached before the effect button is pressed.
        EffectPicker picker(form.get());
        form->AttachEffectPicker(&picker);
        // A copy of the preview before any effect, kept for the byte comparison at the end.
        const TDibRaster before = form->DisplayPicture();
        QTest::mouseClick(Child<PictureButton>(*form, "BrioButton1"), Qt::LeftButton, {},
                          QPoint(10, 10));
        QVERIFY(picker.isVisible());
        // The effect button stays disabled while the picker is open, and PickerDocked reports it
        // docked.
        QVERIFY(!Child<PictureButton>(*form, "BrioButton1")->isEnabled());
        QVERIFY(PickerDocked);
        // Docked: the picker follows the main window, 2 pixels inside its right edge.
        form->move(form->pos() + QPoint(-30, 12));
        // The picker's left edge sits at right() + 1 - 2 of the frame, and its top matches the
        // frame's. QTRY allows for the move arriving after the call.
        QTRY_COMPARE(picker.pos(),
                     QPoint(form->frameGeometry().right() + 1 - 2, form->frameGeometry().top()));

        // The fifth effect button, index 4, chooses Invert; pressing it closes the picker.
        QTest::mouseClick(picker.EffectButtons[4], Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(!picker.isVisible());
        QCOMPARE(Child<QLabel>(*form, "Label11")->text(), QString("Invert"));
        QVERIFY(form->Effect() == EffectKind::Invert);
        QVERIFY(Child<PictureButton>(*form, "BrioButton1")->isEnabled());
        QCOMPARE(Child<HoverImage>(*form, "effects_Image")->Picture(),
                 Skin::EffectIcon(EffectKind::Invert));
        // The same picture, inverted, every byte.
        const TDibRaster &after = form->DisplayPicture();
        // Every ninth row and every seventh column from x = 30 to 439 are sampled, green byte
        // only, at 4 bytes a pixel.
        for (int y = 0; y < after.Height; y += 9)
            for (int x = 30; x < 440; x += 7)
                QCOMPARE(int(after.Row(y)[4 * x + 1]), 255 - before.Row(y)[4 * x + 1]);
    }

    void kindOfOutputFillsTheExportFormats() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        ExportDialog run;
        // Attached so the dialog's format list follows the main window's kind of output.
        form->AttachExportDialog(&run);
        const QComboBox *formats = Child<QComboBox>(&run, "ComboBox1");
        QTest::mouseClick(Child<QRadioButton>(*form, "RadioButton2"), Qt::LeftButton, {},
                          QPoint(5, 9));
        // The animated kind gives two formats, GIF and animated WebP.
        QCOMPARE(formats->count(), 2);
        QCOMPARE(formats->itemText(0), QString("Animation GIF (*.gif)"));
        QCOMPARE(formats->itemText(1), QString("Animated WebP"));
        QTest::mouseClick(Child<QRadioButton>(*form, "RadioButton1"), Qt::LeftButton, {},
                          QPoint(5, 9));
        // The still kind gives nine, with icon and WebP last.
        QCOMPARE(formats->count(), 9);
        QCOMPARE(formats->itemText(7), QString("Windows Icon (*.ico)"));
        QCOMPARE(formats->itemText(8), QString("WebP (*.webp)"));
    }

    void runExportsTheWorkAreaThroughTheDialog() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        ExportDialog run;
        form->AttachExportDialog(&run);
        QTemporaryDir folder;
        Child<QLineEdit>(*form, "SS_EDIT")->setText("02");
        Child<QLineEdit>(*form, "ES_EDIT")->setText("05");
        Child<QDoubleSpinBox>(*form, "IPS")->setValue(1);
        // 02 to 05 is 3 s, so at one a second that is 3 pictures.
        QCOMPARE(Child<QLabel>(*form, "total_info")->text(), QString("Total:3 Frames."));
        QString finished;
        bool shown = false;
        // The export dialog is modal. This watch makes its choices from inside the dialog's loop
        // and presses BrioButton1 there.
        WhenModal<ExportDialog>(
            [&](ExportDialog *d) {
                auto *formats = Child<QComboBox>(d, "ComboBox1");
                // Nine formats, since the main window's kind is still RadioButton1.
                QCOMPARE(formats->count(), 9);
                QTest::mouseClick(Child<QRadioButton>(d, "RadioButton2"), Qt::LeftButton, {},
                                  QPoint(5, 8));
                Child<QLineEdit>(d, "Edit1")->setText(folder.path());
                // Index 6 is PNG, so the export writes the .png files counted below.
                formats->setCurrentIndex(6); // PNG
                // The completion question: do not open the folder.
                AnswerMessage(&finished, false);
                // The completion notice's watch is armed just before, with ok false, so it presses
                // cancel_button.
                QTest::mouseClick(Child<PictureButton>(d, "BrioButton1"), Qt::LeftButton, {},
                                  QPoint(40, 40));
            },
            &shown);
        QTest::mouseClick(Child<PictureButton>(*form, "RUN_BUTTON"), Qt::LeftButton, {},
                          QPoint(10, 10));
        // shown proves the dialog came up; finished holds the completion notice's text.
        QVERIFY(shown);
        QVERIFY2(finished.contains("Generation process finish!"), qPrintable(finished));
        // Sorted by name, so the numbered files come in export order.
        const QStringList files = QDir(folder.path()).entryList({"*.png"}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 3);
        // One picture a second from 2 s: frames 50, 75 and 100, or the ones just after.
        int previous = -1;
        for (const QString &f : files) {
            QImage image(folder.path() + '/' + f);
            // Written at the size the main window holds, the video's 320 × 240.
            QCOMPARE(image.size(), QSize(320, 240));
            image = image.convertToFormat(QImage::Format_RGB888);
            TDibRaster r;
            r.Allocate(image.width(), image.height(), 24);
            // Turned into a bottom-up raster with blue first, the layout ReadIndependently also
            // builds, so ReadFrameNumber can read it.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const uchar *in = image.constScanLine(y) + 3 * x;
                    uint8_t *out = r.Row(image.height() - 1 - y) + 3 * x;
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                }
            const int frame = fixtures::ReadFrameNumber(r);
            // Each frame lies in 50..127 and rises from file to file.
            QVERIFY2(frame >= 50 && frame <= 127, qPrintable(f + ' ' + QString::number(frame)));
            QVERIFY(frame > previous);
            previous = frame;
        }
    }

    void aDroppedLocalVideoOpensAndOtherDropsAreIgnored() {
        const QString video = QString::fromStdString(fixtures::Mpeg4Avi());
        // Each call makes a new QMimeData; the loop owns it through a unique_ptr.
        const auto urls = [](QList<QUrl> list) {
            auto *data = new QMimeData;
            data->setUrls(list);
            return data;
        };
        const auto text = [] {
            auto *data = new QMimeData;
            data->setText("/not/a/file/but/text.avi");
            return data;
        };
        // Only a single local video is taken. A web address, a folder, two files and plain text
        // are all refused at the drag enter.
        const struct {
            const char *Name;
            std::function<QMimeData *()> Data;
            bool Opens;
        } cases[] = {
            {"a local video", [&] { return urls({QUrl::fromLocalFile(video)}); }, true},
            {"a web address",
             [&] { return urls({QUrl("https://www.tessaline.example/clip.avi")}); }, false},
            {"a folder", [&] { return urls({QUrl::fromLocalFile(home.path())}); }, false},
            {"two files",
             [&] {
                 return urls({QUrl::fromLocalFile(video), QUrl::fromLocalFile(video)});
             },
             false},
            {"text", text, false},
        };
        for (const auto &c : cases) {
            // A new window for each case, so a refused drop is checked on an empty window.
            auto form = MakeForm();
            QVERIFY(form);
            std::unique_ptr<QMimeData> data(c.Data());
            // Over the preview, which passes drops on to its window.
            const QPoint at(200, 150);
            QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
            QApplication::sendEvent(Child<HoverImage>(*form, "display"), &enter);
            QVERIFY2(enter.isAccepted() == c.Opens, c.Name);
            // The drop is sent only after an accepted enter, as a real drag would send it.
            if (enter.isAccepted()) {
                QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, {});
                QApplication::sendEvent(Child<HoverImage>(*form, "display"), &drop);
            }
            // A short wait gives anything a refused drop might start time to happen before the
            // window is read.
            QTest::qWait(100);
            if (c.Opens) {
                QTRY_COMPARE(Child<QLabel>(*form, "frame_info")->text(), QString("50"));
                QCOMPARE(Child<QLineEdit>(*form, "path")->text(), video);
            } else {
                // The frame count and the path stay empty.
                QVERIFY2(Child<QLabel>(*form, "frame_info")->text().isEmpty(), c.Name);
                QVERIFY2(Child<QLineEdit>(*form, "path")->text().isEmpty(), c.Name);
            }
        }
    }

    void linksThatCannotBeOpenedSayWhy() {
        auto form = MakeForm();
        QVERIFY(form);
        // The test's platform has no program for web pages or mail; the help file is not
        // installed beside the test.
        const struct {
            const char *Name;
            std::function<void()> Press;
            const char *Says;
        } cases[] = {
            {"help", [&] { Click(Child<PictureButton>(*form, "HELP_BUTTON")); }, "help file"},
            {"home page", [&] { Click(Child<PictureButton>(*form, "HOME_BUTTON")); },
             "https://www.tessaline.example/"},
            {"social page", [&] { Click(Child<PictureButton>(*form, "BrioButton4")); },
             "tessaline.example/social/"},
            {"support mail", [&] { Child<QAction>(*form, "ProductInfo1")->trigger(); },
             "support@tessaline.example"},
            {"news page", [&] { Child<QAction>(*form, "CheckUpdate1")->trigger(); },
             "tessaline.example/news/"},
        };
        // Each press shows a notice naming what could not be opened, and the watch answers it with
        // Ok.
        for (const auto &c : cases) {
            QString notice;
            AnswerMessage(&notice);
            c.Press();
            QVERIFY2(notice.contains(c.Says), qPrintable(QString(c.Name) + ": " + notice));
        }
        // With a program for web pages, the page goes to it and nothing is said.
        LinkRecorder recorder;
        // Addresses starting with https now go to recorder.Open instead of the desktop.
        QDesktopServices::setUrlHandler("https", &recorder, "Open");
        bool asked = false;
        // A watch for a message window that should not appear; if one does, it is closed and
        // noted.
        const QPointer<QTimer> watch = WhenModal<MessageWindow>([&](MessageWindow *f) {
            asked = true;
            f->close();
        });
        Click(Child<PictureButton>(*form, "HOME_BUTTON"));
        // 100 ms for a notice to show up if one were coming.
        QTest::qWait(100);
        delete watch.data(); // it must not outlive `asked`
        // Removed again so no later window sends https addresses to the recorder, which ends with
        // this slot.
        QDesktopServices::unsetUrlHandler("https");
        QVERIFY(!asked);
        // Exactly the home page, once.
        QCOMPARE(recorder.Opened, (QList<QUrl>{QUrl("https://www.tessaline.example/")}));
    }

    void typingIntoTheNameBoxPointsToTheOpenButton() {
        auto form = MakeForm();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        Child<QLineEdit>(*form, "path")->setFocus();
        QString text;
        AnswerMessageBox(&text);
        // A single key in the name box brings up a message box pointing to Open.
        QTest::keyClick(Child<QLineEdit>(*form, "path"), Qt::Key_A);
        QCOMPARE(text, QString("Please click 'Open' button to load your video."));
        // The typed letter never reaches the box.
        QVERIFY(Child<QLineEdit>(*form, "path")->text().isEmpty());
    }
};

// QTEST_MAIN builds the application and runs every private slot. The .moc include is needed
// because Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(MainWindowUiTest)
#include "MainWindowUiTest.moc"
