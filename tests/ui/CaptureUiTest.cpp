/*
 * Drives picture capture from the main window. Clicking CAP_BUTTON opens a save dialog, and the
 * picture on screen is written in the chosen format, with the chosen size, resize filter and
 * effect. Each click blocks inside a modal dialog or message box, so its answer is set up before
 * the click with ChooseInFileDialog, WhenModal, AnswerMessage or AnswerMessageBox. Written files
 * are read back with ReadIndependently and the external convert and exiftool commands, not with
 * the program's own reader. ReadFrameNumber recovers the frame number from the pixels read back.
 */
#include "ActWhen.h"
#include "MainWindowTestSupport.h"

#include "ui/PictureButton.h"
#include "ui/PicturePreview.h"
#include "video/Timing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

using namespace mainwindow;

namespace {

// The answer must be queued before the click, because the click does not return until the dialog
// closes. Point 10,10 lies inside the button.
void Capture(MainWindow &form, const QString &fileName, const QString &filter = {}) {
    ChooseInFileDialog(fileName, filter);
    QTest::mouseClick(Child<PictureButton>(form, "CAP_BUTTON"), Qt::LeftButton, {}, QPoint(10, 10));
}

} // namespace

// home and out last for the whole test object and are deleted with it. All tests write into out,
// so each uses its own file names.
class CaptureUiTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QTemporaryDir out;

  private slots:
    // Runs before every test. The home folder becomes a temporary one and XDG_DOCUMENTS_DIR is
    // cleared, so the home and documents folders the program sees belong to the test.
    void initTestCase() {
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
    }

    // Records the offered filters and the preselected one, then cancels because no file name is
    // given.
    void saveDialogOffersTheFormatsWithTiffChosen() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        QStringList filters;
        QString preselected;
        ChooseInFileDialog(QString(), {}, &filters, &preselected);
        QTest::mouseClick(Child<PictureButton>(*form, "CAP_BUTTON"), Qt::LeftButton, {},
                          QPoint(10, 10));
        // 16 filters in a fixed order: index 0 is JPEG, 6 is OS/2 BMP, 14 is DCX and 15 is WebP.
        QCOMPARE(filters.size(), 16);
        QCOMPARE(filters[0], QString("JPEG Bitmap (JPG) (*.jpg)"));
        QCOMPARE(filters[6], QString("OS/2 Bitmap (BMP) (*.bmp)"));
        QCOMPARE(filters[14], QString("Multipage PCX (DCX) (*.dcx)"));
        QCOMPARE(filters[15], QString("WebP (WEBP) (*.webp)"));
        QCOMPARE(preselected, QString("TIFF Bitmap (TIF) (*.tif)"));
        // This relies on the slot order: no earlier test has written into the shared out folder
        // yet.
        QVERIFY(QDir(out.path()).isEmpty()); // cancelled: nothing written
    }

    void saveDialogPreviewsTheSelectedPicture() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        QTemporaryDir pictures;
        // A wide red picture and a tall blue one, written by another program; a file that is
        // not a picture at all.
        const QString red = pictures.path() + "/red.tif";
        const QString blue = pictures.path() + "/blue.png";
        const QString text = pictures.path() + "/notes.tif";
        // The convert command must be on PATH and exit with 0 to make the solid-colour test
        // pictures.
        QCOMPARE(QProcess::execute("convert", {"-size", "300x100", "xc:#d01010", red}), 0);
        QCOMPARE(QProcess::execute("convert", {"-size", "40x80", "xc:#1010d0", blue}), 0);
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        const QString tiff = "TIFF Bitmap (TIF) (*.tif)";
        const QString png = "Portable Network Graphics (PNG) (*.png)";
        const struct {
            const char *Name;
            QString File;
            QString Filter;
            bool Typed; // typed into the name box, or clicked in the list
            const char *Caption;
            QRgb Centre;
        } cases[] = {
            {"wide TIFF", red, tiff, false, "300 x 100", qRgb(0xd0, 0x10, 0x10)},
            {"tall PNG", blue, png, true, "40 x 80", qRgb(0x10, 0x10, 0xd0)},
            {"not a picture", text, tiff, false, "No preview", 0},
        };
        // Problems are collected rather than asserted inside the callback. The callback must
        // always reach reject(), or the click on CAP_BUTTON would never return.
        QStringList faults;
        bool shown = false;
        WhenModal<QFileDialog>(
            [&](QFileDialog *d) {
                auto *preview = d->findChild<PicturePreview *>();
                if (!preview || !preview->isVisible()) {
                    faults << "no preview";
                    d->reject();
                    return;
                }
                d->setDirectory(pictures.path());
                auto *list = d->findChild<QListView *>("listView");
                for (const auto &c : cases) {
                    // Switching the filter makes files of that type show in the list.
                    d->selectNameFilter(c.Filter);
                    // The list fills in the background; the file is picked once it is listed.
                    const bool listed = QTest::qWaitFor(
                        [&] { return list && list->model()->rowCount(list->rootIndex()) > 0; });
                    if (!listed)
                        faults << QString(c.Name) + " never listed";
                    const QString fileName = QFileInfo(c.File).fileName();
                    if (c.Typed) {
                        auto *name = d->findChild<QLineEdit *>("fileNameEdit");
                        name->clear();
                        QTest::keyClicks(name, fileName);
                    } else {
                        const QModelIndexList found =
                            list->model()->match(list->model()->index(0, 0, list->rootIndex()),
                                                 Qt::DisplayRole, fileName, 1, Qt::MatchExactly);
                        // A file not in the list cannot be clicked, so its preview checks are
                        // skipped.
                        if (found.isEmpty()) {
                            faults << QString(c.Name) + " not in the list";
                            continue;
                        }
                        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                          list->visualRect(found.first()).center());
                    }
                    // The preview updates asynchronously, so its caption is awaited rather than
                    // read at once.
                    if (!QTest::qWaitFor([&] { return preview->Caption->text() == c.Caption; }))
                        faults << QString("%1 shows %2").arg(c.Name, preview->Caption->text());
                    const QPixmap picture = preview->Picture->pixmap();
                    if (c.Centre == 0) {
                        if (!picture.isNull())
                            faults << QString(c.Name) + " shows a picture";
                        continue;
                    }
                    const QImage image = picture.toImage();
                    // Scaled to fit, the proportions kept.
                    const QSize size =
                        QString(c.Caption) == "300 x 100" ? QSize(160, 53) : QSize(40, 80);
                    if (image.size() != size ||
                        image.pixel(image.width() / 2, image.height() / 2) != c.Centre)
                        faults << QString(c.Name) + " shows another picture";
                }
                // Closes the dialog without saving, so the click returns.
                d->reject();
            },
            &shown);
        QTest::mouseClick(Child<PictureButton>(*form, "CAP_BUTTON"), Qt::LeftButton, {},
                          QPoint(10, 10));
        // Proves the dialog opened and the callback ran.
        QVERIFY(shown);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    void capturesThePictureOnScreenInEachFormat() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // To frame 101 and a user-defined size.
        QTest::mouseClick(Child<PositionBar>(*form, "PaintBox1"), Qt::LeftButton, {},
                          QPoint(6 + 69, 7));
        QCOMPARE(ShownFrame(*form), 101);
        Child<QComboBox>(*form, "ComboBox2")->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's pick
        // would send it.
        emit Child<QComboBox>(*form, "ComboBox2")->activated(1);
        Child<QSpinBox>(*form, "pic_width")->setValue(480); // constrained: 360 high
        QCOMPARE(Child<QSpinBox>(*form, "pic_height")->value(), 360);

        // All 13 extensions are written from the same frame, and each file must read back as
        // 480x360 showing frame 101.
        const char *const extensions[] = {"jpg", "gif", "tif", "pcx", "png", "bmp", "tga",
                                          "ppm", "pgm", "jp2", "j2k", "dcx", "webp"};
        for (const char *ext : extensions) {
            const QString file = out.path() + "/frame." + ext;
            Capture(*form, file);
            QVERIFY2(QFile::exists(file), ext);
            const TDibRaster back = ReadIndependently(file, home.path());
            QCOMPARE(back.Width, 480);
            QCOMPARE(back.Height, 360);
            QVERIFY2(fixtures::ReadFrameNumber(back) == 101, ext);
        }
        // The frame holder is emptied after each capture.
        QVERIFY(form->Session.FramePicture().IsEmpty());
    }

    // The file says which picture it holds: the time and frame it records are those of the
    // picture written, read back by another reader, wherever the user had moved.
    void recordsTheTimeAndFrameOfThePictureWritten() {
        const auto click = [](MainWindow &f, const char *button) {
            QTest::mouseClick(Child<PictureButton>(f, button), Qt::LeftButton, {}, QPoint(10, 10));
        };
        // Turns a frame number into a click on the bar, 6 pixels past its left edge.
        const auto barClick = [](MainWindow &f, int frame) {
            QTest::mouseClick(Child<PositionBar>(f, "PaintBox1"), Qt::LeftButton, {},
                              QPoint(6 + static_cast<int>(FrameIndexToBarPixels(frame, 300)), 7));
        };
        const struct {
            const char *Name;
            std::function<void(MainWindow &)> Move;
        } cases[] = {
            {"right after opening", [](MainWindow &) {}},
            {"after a step", [&](MainWindow &f) { click(f, "NEXT_BUTTON"); }},
            {"after a seek", [&](MainWindow &f) { barClick(f, 100); }},
            {"after a step back",
             [&](MainWindow &f) {
                 barClick(f, 125);
                 click(f, "PREV_BUTTON");
             }},
            {"after play and pause",
             [&](MainWindow &f) {
                 // Created before PLAY is clicked, so its timer is already running inside the play
                 // loop. It pauses once the shown frame is past 3.
                 ActWhen pause([&] { return ShownFrame(f) > 3; },
                               [&] { click(f, "PAUSE_BUTTON"); });
                 click(f, "PLAY_BUTTON"); // returns once paused
             }},
        };
        for (const auto &c : cases) {
            // A fresh window for each case, so every move starts from the freshly opened state.
            auto form = OpenedForm(fixtures::Mpeg4AviLong());
            QVERIFY2(form, c.Name);
            c.Move(*form);
            const QString file = out.path() + "/recorded.png";
            // Removing the file from the previous case keeps the overwrite question from
            // appearing.
            QFile::remove(file);
            Capture(*form, file);
            const int frame = fixtures::ReadFrameNumber(ReadIndependently(file, home.path()));
            QVERIFY2(frame >= 0, c.Name);
            QCOMPARE(frame, ShownFrame(*form));
            QProcess exif;
            exif.start("exiftool", {"-s3", "-Description", file});
            QVERIFY(exif.waitForFinished(60000));
            // Pictures stand 40 ms apart.
            const int ms = frame * 40;
            const QString expected =
                QString("%1, 00:00:%2.%3, frame %4")
                    .arg(QFileInfo(QString::fromStdString(fixtures::Mpeg4AviLong())).fileName())
                    .arg(ms / 1000, 2, 10, QChar('0'))
                    .arg(ms % 1000, 3, 10, QChar('0'))
                    .arg(frame);
            QCOMPARE(QString::fromUtf8(exif.readAllStandardOutput()).trimmed(), expected);
        }
    }

    void resizesWithTheChosenFilterAndAppliesTheEffect() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        // setChecked does not emit clicked, so the click signal is sent by hand as well.
        Child<QComboBox>(*form, "ComboBox1")->setCurrentIndex(2); // Sawtooth
        Child<QCheckBox>(*form, "CheckBox5")->setChecked(false);
        emit Child<QCheckBox>(*form, "CheckBox5")->clicked(false);
        Child<QSpinBox>(*form, "pic_width")->setValue(160);
        Child<QSpinBox>(*form, "pic_height")->setValue(100);
        const QString plain = out.path() + "/plain.bmp";
        // The same frame is written once plain and once with the invert effect, at the same size.
        Capture(*form, plain);
        form->SetEffect(EffectKind::Invert);
        const QString inverted = out.path() + "/inverted.bmp";
        Capture(*form, inverted);
        const TDibRaster a = ReadIndependently(plain, home.path());
        const TDibRaster b = ReadIndependently(inverted, home.path());
        // The height set above is kept at 100 instead of being derived from the width.
        QCOMPARE(a.Width, 160);
        QCOMPARE(a.Height, 100);
        QCOMPARE(b.Width, 160);
        // Samples every 7th row and every 5th byte of each 3-byte-per-pixel row. Each inverted
        // byte is 255 minus the plain one, for example 40 becomes 215.
        for (int y = 0; y < a.Height; y += 7)
            for (int x = 0; x < a.Width * 3; x += 5)
                QCOMPARE(int(b.Row(y)[x]), 255 - a.Row(y)[x]);
    }

    void os2FilterWritesTheOs2Layout() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        const struct {
            const char *Name;
            const char *Filter;
            quint32 HeaderSize;
        } cases[] = {
            {"os2.bmp", "OS/2 Bitmap (BMP) (*.bmp)", 12},
            {"windows.bmp", "Windows Bitmap (BMP) (*.bmp)", 40},
        };
        for (const auto &c : cases) {
            const QString file = out.path() + '/' + c.Name;
            Capture(*form, file, c.Filter);
            QFile f(file);
            QVERIFY2(f.open(QIODevice::ReadOnly), c.Name);
            const QByteArray head = f.read(18);
            QCOMPARE(head.left(2), QByteArray("BM"));
            // A BMP's 14-byte file header is followed by the info header, whose first field is its
            // own size, little-endian. That size is 12 for the OS/2 layout and 40 for the Windows
            // one.
            QCOMPARE(quint32(uchar(head[14]) | uchar(head[15]) << 8), c.HeaderSize);
            QCOMPARE(ReadIndependently(file, home.path()).Width, 320);
        }
    }

    void overwriteQuestionGuardsAnExistingFile() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        // 41 characters plus ".png" make a 45-character name, longer than the 40 characters the
        // question shows.
        const QString name = QString(41, 'n') + ".png"; // 45 characters
        const QString file = out.path() + '/' + name;
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        QString question;
        AnswerMessage(&question, false);
        Capture(*form, file);
        // The name is cut to 40 characters and "...", then a carriage return separates it from the
        // question.
        QCOMPARE(question, QString(40, 'n') + "...\ralready exist,overwrite currently file?");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Answering No leaves the existing file's bytes as they were.
            QCOMPARE(f.readAll(), QByteArray("keep me"));
        }
        AnswerMessage(nullptr, true);
        Capture(*form, file);
        // Answering Yes replaces it with a real 320-wide picture.
        QCOMPARE(ReadIndependently(file, home.path()).Width, 320);
    }

    void saveDialogStartsInTheFolderUsedLast() {
        QTemporaryDir pictures;
        {
            auto form = OpenedForm(fixtures::Mpeg4Avi());
            QVERIFY(form);
            // The first window saves into pictures and is deleted at the end of this block, before
            // the second one opens.
            Capture(*form, pictures.path() + "/first.png");
            QVERIFY(QFile::exists(pictures.path() + "/first.png"));
        }
        // The next run, and the open dialog's folder apart from it.
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        QString startFolder, startName;
        WhenModal<QFileDialog>([&](QFileDialog *d) {
            startFolder = d->directory().absolutePath();
            startName = d->findChild<QLineEdit *>("fileNameEdit")->text();
            d->reject();
        });
        QTest::mouseClick(Child<PictureButton>(*form, "CAP_BUTTON"), Qt::LeftButton, {},
                          QPoint(10, 10));
        // The second window's dialog opens in the folder used last, with an empty name box.
        QCOMPARE(startFolder, pictures.path());
        QCOMPARE(startName, QString());
    }

    void anUnknownFormatIsReportedAndWritesNothing() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        const QString file = out.path() + "/frame.xyz";
        QString notice;
        AnswerMessage(&notice);
        Capture(*form, file);
        // The notice must name the file and say its type is unknown.
        QVERIFY2(notice.contains("frame.xyz") && notice.contains("unknown"), qPrintable(notice));
        QVERIFY(!QFile::exists(file));
    }

    void noDecodedPictureReportsTheDecoderError() {
        // The container opens but holds no video: the player is enabled, yet nothing was
        // ever decoded.
        auto form = MakeForm();
        QVERIFY(form);
        form->OpenVideoFile(QString::fromStdString(fixtures::AudioOnly()));
        QVERIFY(Child<PictureButton>(*form, "CAP_BUTTON")->isEnabled());
        QVERIFY(!form->Session.Decoder().PictureReady());
        const auto before = QDir(out.path()).entryList(QDir::Files).size();
        QString text;
        AnswerMessageBox(&text);
        QTest::mouseClick(Child<PictureButton>(*form, "CAP_BUTTON"), Qt::LeftButton, {},
                          QPoint(10, 10));
        // The text is the fixed prefix followed by a non-empty decoder message.
        QVERIFY2(text.startsWith("***ReadFrame failed: "), qPrintable(text));
        QVERIFY(text.size() > int(std::strlen("***ReadFrame failed: ")));
        // No file was added to the out folder.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), before);
    }

    void unwritableDestinationIsReported() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        // A folder no one can create files in, not even the superuser.
        const QString file = "/proc/stillreel-capture.png";
        QString notice;
        AnswerMessage(&notice);
        Capture(*form, file);
        QVERIFY2(!notice.isEmpty(), "no notice");
        // A notice was shown and no file was created.
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_MAIN(CaptureUiTest)
#include "CaptureUiTest.moc"
