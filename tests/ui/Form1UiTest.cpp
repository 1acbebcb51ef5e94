/*
 * Drives the main window TForm1 through its own widgets with Qt Test, checking its layout and
 * defaults, what opening good, bad and audio-only files does to the info labels and player
 * buttons, the linked output-size fields, the export count, the effect picker and a full export
 * through the run dialog. Each test builds its own form, mostly through the support header's
 * helpers. Messages, file dialogs and modal dialogs are answered by helpers armed before the click
 * or call that raises them, since those calls block until answered. The global RUN_FORM is pointed
 * at a local dialog only for the tests that need it and cleared before that dialog is destroyed.
 */
#include "MainWindowTestSupport.h"

#include "ui/BrioButton.h"
#include "ui/EffectPicker.h"
#include "ui/RunForm.h"
#include "ui/Skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

using namespace mainwindow;

class Form1UiTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    // The order here is the order of every expected list below: duration, frame count, size,
    // aspect, rate and work-area length.
    static QStringList Facts(const TForm1 &f) {
        return {f.duration_info->text(), f.frame_info->text(), f.size_info->text(),
                f.aspect_info->text(),   f.fps_info->text(),   f.work_info->text()};
    }

    // True only when all six player buttons are enabled; OPEN_BUTTON is left out because it stays
    // enabled whether or not an open succeeds.
    static bool PlaybackButtonsEnabled(const TForm1 &f) {
        for (TBrioButton *b : {f.PLAY_BUTTON, f.PAUSE_BUTTON, f.STOP_BUTTON, f.PREV_BUTTON,
                               f.NEXT_BUTTON, f.CAP_BUTTON})
            if (!b->isEnabled())
                return false;
        return true;
    }

  private slots:
    // Runs once before any test, so every form is built with these settings.
    void initTestCase() {
        // Points HOME at the temporary folder so nothing a form reads or writes under the home
        // folder touches the real one.
        qputenv("HOME", home.path().toUtf8());
        // Removes any documents-folder override from the environment, so that location cannot come
        // from outside the test.
        qunsetenv("XDG_DOCUMENTS_DIR");
        QApplication::setApplicationDisplayName("Stillreel");
    }

    // Each rectangle is x, y, width and height. A mismatch reports the control's objectName, so a
    // failure names the control that moved.
    void controlsStandWhereTheWindowPlacesThem() {
        TForm1 form(nullptr);
        const struct {
            QWidget *Control;
            QRect At;
        } places[] = {
            {form.OPEN_BUTTON, {380, 49, 67, 31}},   {form.path, {99, 54, 265, 21}},
            {form.Panel3, {21, 87, 478, 318}},       {form.PLAY_BUTTON, {26, 419, 34, 31}},
            {form.CAP_BUTTON, {226, 419, 34, 31}},   {form.PaintBox1, {274, 427, 219, 15}},
            {form.Panel1, {274, 408, 11, 18}},       {form.Panel2, {481, 408, 11, 18}},
            {form.SpeedButton1, {274, 444, 30, 16}}, {form.SpeedButton2, {392, 444, 30, 16}},
            {form.SH_EDIT, {305, 444, 18, 17}},      {form.ES_EDIT, {473, 444, 18, 17}},
            {form.ComboBox2, {592, 159, 172, 20}},   {form.pic_width, {625, 191, 46, 20}},
            {form.pic_height, {717, 191, 46, 20}},   {form.CheckBox5, {593, 224, 173, 18}},
            {form.ComboBox1, {658, 249, 105, 20}},   {form.IPS, {521, 308, 46, 20}},
            {form.BrioButton1, {680, 422, 66, 25}},  {form.RUN_BUTTON, {649, 474, 93, 44}},
            {form.HELP_BUTTON, {8, 496, 67, 21}},    {form.HOME_BUTTON, {89, 496, 67, 21}},
            {form.BrioButton4, {610, 3, 30, 23}},    {form.EXIT_BUTTON, {731, 2, 45, 21}},
        };
        for (const auto &p : places)
            QVERIFY2(p.Control->geometry() == p.At, qPrintable(p.Control->objectName()));
        QCOMPARE(form.path->placeholderText(),
                 QString("Please click 'Open' button to load your video."));
        QCOMPARE(form.ComboBox1->currentText(), QString("Sharpen"));
        QCOMPARE(form.ComboBox2->currentText(), QString("Original Size"));
        QVERIFY(form.RadioButton1->isChecked());
        QCOMPARE(form.IPS->value(), 1.0);
        QCOMPARE(form.Label11->text(), QString("None"));
        QVERIFY(form.work_image->isHidden());
        QCOMPARE(form.PREV_BUTTON->toolTip(), QString("Previous frame"));
        QCOMPARE(form.Panel2->toolTip(), QString("End"));
    }

    // The long fixture is 12 s at 25 fps, so 300 frames. With the default 1 image per second the
    // export total is 12, and the work area ends at 12,000,000 microseconds.
    void openingFillsTheFactsAndEnablesThePlayer() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        QCOMPARE(Facts(*form), QStringList({"00:00:12:000", "300", "320 x 240", "1.33 : 1",
                                            "25 FPS", "00:00:12:000"}));
        QCOMPARE(form->path->text(), QString::fromStdString(fixtures::Mpeg4AviLong()));
        QCOMPARE(form->total_info->text(), QString("Total:12 Frames."));
        QCOMPARE(form->WorkArea.EndUs, 12000000);
        QCOMPARE(form->pic_width->value(), 320);
        QCOMPARE(form->pic_height->value(), 240);
        QCOMPARE(form->CheckBox5->text(), QString("  Constrain Proportion  1.33 : 1"));
        QCOMPARE(form->SS_EDIT->text(), QString("00"));
        QCOMPARE(form->ES_EDIT->text(), QString("12"));
        QVERIFY(PlaybackButtonsEnabled(*form));
        QVERIFY(form->OPEN_BUTTON->isEnabled());
        QVERIFY(form->work_image->isVisible());
        QCOMPARE(form->Panel1->x(), 274);
        QCOMPARE(form->Panel2->x(), 481);
        // The work-area bar runs from Panel1's right edge (274 + 11 = 285) to Panel2's right edge
        // (481 + 11 = 492), a width of 207.
        QCOMPARE(form->work_image->geometry(), QRect(285, 415, 207, 4));
        QCOMPARE(ShownFrame(*form), 0);
        // The preview is the picture fitted into the display, black beside it.
        const TDibRaster &shown = form->DisplayPicture();
        // 478 is the width of Panel3, the display area.
        QCOMPARE(shown.Width, 478);
        // 320 x 240 fits as 424 x 318 from x = 27; the bottom rows show the colour gradient.
        const uint8_t *row = shown.Row(20);
        // Rows are 4 bytes per pixel. x = 10 lies left of 27 and x = 460 lies past 27 + 424 = 451,
        // so both must be black border.
        QCOMPARE(row[4 * 10] + row[4 * 10 + 1] + row[4 * 10 + 2], 0);
        QCOMPARE(row[4 * 460] + row[4 * 460 + 1] + row[4 * 460 + 2], 0);
        // Counts the pixels in the fitted span whose three colour bytes are not all zero; every
        // one of the 424 must be lit.
        int lit = 0;
        for (int x = 27; x < 27 + 424; ++x)
            lit += row[4 * x] + row[4 * x + 1] + row[4 * x + 2] > 0;
        QCOMPARE(lit, 424);
    }

    // Each name doubles as the failure message, so a wrong rate points at its case.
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
            QCOMPARE(form->fps_info->text(), QString(c.Fps));
        }
    }

    // Both cases expect the same notice, empty labels, disabled player buttons and zero frames. So
    // any unreadable input must clear the earlier video's state, not just leave it in place.
    void unrecognisedFilesTakeTheFailurePath() {
        const struct {
            const char *Name;
            std::string File;
        } cases[] = {
            {"random bytes", fixtures::RandomBytes()},
            {"empty file", fixtures::ZeroByte()},
        };
        for (const auto &c : cases) {
            // A good video first, so the failure has something to clear.
            auto form = OpenedForm(fixtures::Mpeg4Avi());
            QVERIFY(form);
            QString notice;
            // Armed before the call, because the notice is shown inside OpenVideoFile; notice
            // receives its text.
            AnswerMessage(&notice);
            form->OpenVideoFile(QString::fromStdString(c.File));
            QCOMPARE(notice, QString("       Can not be recognize the video format!"));
            QVERIFY2(form->path->text().isEmpty(), c.Name);
            QCOMPARE(Facts(*form), QStringList({"", "", "", "", "", ""}));
            for (TBrioButton *b : {form->PLAY_BUTTON, form->PAUSE_BUTTON, form->STOP_BUTTON,
                                   form->PREV_BUTTON, form->NEXT_BUTTON, form->CAP_BUTTON})
                QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
            QVERIFY(form->OPEN_BUTTON->isEnabled());
            QCOMPARE(form->VideoInfo.TotalFrames, 0);
            // Space finds nothing to play.
            QTest::keyClick(form->windowHandle(), Qt::Key_Space);
            QVERIFY(form->PlaybackState.Stopped);
        }
    }

    // The dialog helper answers with the short fixture and records the filter list and the filter
    // chosen first. The "50" below shows that the chosen file really opened.
    void openButtonOffersTheMediaFiltersWithAllMediaChosen() {
        auto form = MakeForm();
        QVERIFY(form);
        QStringList filters;
        QString preselected;
        ChooseInFileDialog(QString::fromStdString(fixtures::Mpeg4Avi()), {}, &filters,
                           &preselected);
        QTest::mouseClick(form->OPEN_BUTTON, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(filters.size(), 8);
        QVERIFY(filters[0].startsWith("AVI *.avi"));
        QVERIFY(filters[7].startsWith("Other Media *.*"));
        QVERIFY(preselected.startsWith("All Media"));
        QVERIFY(preselected.contains("*.mkv"));
        QCOMPARE(form->frame_info->text(), QString("50"));

        // Cancelling keeps what was open.
        ChooseInFileDialog(QString());
        QTest::mouseClick(form->OPEN_BUTTON, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(form->frame_info->text(), QString("50"));
        QVERIFY(form->OPEN_BUTTON->isEnabled());
    }

    // An empty folder as LibAVFolder makes the libraries unloadable. The open keeps the file name
    // but never reaches the state that enables the player.
    void missingLibrariesAskForAReinstall() {
        auto form = MakeForm();
        QVERIFY(form);
        QTemporaryDir empty;
        form->LibAVFolder = empty.path();
        QString text;
        AnswerMessageBox(&text);
        form->OpenVideoFile(QString::fromStdString(fixtures::Mpeg4Avi()));
        QCOMPARE(text, QString("Launch error, please reinstall."));
        QVERIFY(!form->path->text().isEmpty()); // the name stays
        QVERIFY(!form->PLAY_BUTTON->isEnabled());
        QVERIFY(form->OPEN_BUTTON->isEnabled());
    }

    // With the 320 x 240 video the ratio is 4 : 3. 640 wide gives 640 × 3/4 = 480 high, and index
    // 1 marks the size as no longer the original.
    void constrainedOutputSize() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // Typing a width keeps the proportions and makes the size the user's own.
        form->pic_width->setFocus();
        form->pic_width->selectAll();
        QTest::keyClicks(form->pic_width, "640");
        QCOMPARE(form->pic_width->value(), 640);
        QCOMPARE(form->pic_height->value(), 480);
        QCOMPARE(form->ComboBox2->currentIndex(), 1);
        form->pic_height->setFocus();
        form->pic_height->selectAll();
        QTest::keyClicks(form->pic_height, "100");
        // 100 high gives 100 × 4/3 = 133.3, shown as 133.
        QCOMPARE(form->pic_width->value(), 133);

        // Unchecked, the two sides move on their own; checked again, the present sides
        // make the new ratio.
        QTest::mouseClick(form->CheckBox5, Qt::LeftButton, {}, QPoint(5, 9));
        QVERIFY(!form->ConstrainProportion);
        QCOMPARE(form->CheckBox5->text(), QString("  Constrain Proportion"));
        // With the box unchecked, width 200 leaves the height at the 100 typed before.
        form->pic_width->setValue(200);
        QCOMPARE(form->pic_height->value(), 100);
        QTest::mouseClick(form->CheckBox5, Qt::LeftButton, {}, QPoint(5, 9));
        // Rechecking takes the ratio from the present sides: 200 / 100 = 2.0, shown as "2 : 1".
        QCOMPARE(form->ConstrainRatio, 2.0);
        QCOMPARE(form->CheckBox5->text(), QString("  Constrain Proportion  2 : 1"));

        // "Original Size" brings the video's size back and keeps the box's state.
        form->ComboBox2->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // test emits it itself to run the form's handler.
        emit form->ComboBox2->activated(0);
        QCOMPARE(form->pic_width->value(), 320);
        QCOMPARE(form->pic_height->value(), 240);
        QVERIFY(form->CheckBox5->isChecked());
        QVERIFY(form->ConstrainProportion);
        QCOMPARE(form->CheckBox5->text(), QString("  Constrain Proportion  1.33 : 1"));
    }

    // The total is images per second times the work-area seconds: 2.5 × 12 = 30. With no video the
    // length is zero, so any rate gives 0.
    void imagesPerSecondCountsTheExport() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        form->IPS->setValue(2.5);
        QCOMPARE(form->total_info->text(), QString("Total:30 Frames."));
        QCOMPARE(form->WorkArea.ExportCount, 30);
        // Without a video as well.
        TForm1 empty(nullptr);
        empty.IPS->setValue(3);
        QCOMPARE(empty.total_info->text(), QString("Total:0 Frames."));
    }

    void runWithoutAVideoAsksForOne() {
        auto form = MakeForm();
        QVERIFY(form);
        QString text;
        AnswerMessageBox(&text);
        QTest::mouseClick(form->RUN_BUTTON, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(text, QString("Please input video file."));
    }

    // A file with no video stream still opens and shows -1 x -1 and 1 FPS, but Run refuses it just
    // as when nothing is loaded.
    void aFileWithoutVideoOpensButCannotBeRun() {
        auto form = MakeForm();
        QVERIFY(form);
        form->OpenVideoFile(QString::fromStdString(fixtures::AudioOnly()));
        QCOMPARE(form->size_info->text(), QString("-1 x -1"));
        QCOMPARE(form->fps_info->text(), QString("1 FPS"));
        QVERIFY(!form->path->text().isEmpty());
        QString text;
        AnswerMessageBox(&text);
        QTest::mouseClick(form->RUN_BUTTON, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(text, QString("Please input video file."));
    }

    // The start is set directly to 4 s. At 0 images per second Run must do nothing, so the shown
    // frame stays 0.
    void runSeeksToTheWorkAreaStart() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        form->WorkArea.StartUs = 4000000;
        form->IPS->setValue(0);
        // Nothing at 0 images per second.
        QTest::mouseClick(form->RUN_BUTTON, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(ShownFrame(*form), 0);
        form->IPS->setValue(1);
        QTest::mouseClick(form->RUN_BUTTON, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(form->SS_EDIT->text(), QString("04"));
        // 4 s × 25 fps = frame index 100.
        QCOMPARE(form->PlaybackState.FrameIndex, 100);
        // The picture after the first one at or after the start.
        QCOMPARE(ShownFrame(*form), 101);
    }

    void effectButtonOpensThePickerAndItsChoiceReachesThePreview() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        // The picker is owned by the form and attached before the click, so BrioButton1 has a
        // picker to show.
        TForm3 picker(form.get());
        form->AttachEffectPicker(&picker);
        // A copy, because DisplayPicture returns a reference whose contents the chosen effect will
        // change.
        const TDibRaster before = form->DisplayPicture();
        QTest::mouseClick(form->BrioButton1, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(picker.isVisible());
        QVERIFY(!form->BrioButton1->isEnabled());
        QVERIFY(PickerDocked);
        // Docked: the picker follows the main window, 2 pixels inside its right edge.
        form->move(form->pos() + QPoint(-30, 12));
        // right() is the last pixel column, so right() + 1 is the outer edge. QTRY_COMPARE polls
        // because the window move and the picker's follow-up are handled through the event loop.
        QTRY_COMPARE(picker.pos(),
                     QPoint(form->frameGeometry().right() + 1 - 2, form->frameGeometry().top()));

        // Button 4 must yield the name "Invert", icon 4 and a closed picker, with BrioButton1
        // enabled again.
        QTest::mouseClick(picker.EffectButtons[4], Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(!picker.isVisible());
        QCOMPARE(form->Label11->text(), QString("Invert"));
        QVERIFY(form->BrioButton1->isEnabled());
        QCOMPARE(form->effects_Image->Picture(), Skin::EffectIcon(4));
        // The same picture, inverted, every byte.
        const TDibRaster &after = form->DisplayPicture();
        // Samples every 9th row and every 7th column from 30 to 439. Only the byte at offset 1 of
        // each 4-byte pixel is compared, and it must equal 255 minus the byte before.
        for (int y = 0; y < after.Height; y += 9)
            for (int x = 30; x < 440; x += 7)
                QCOMPARE(int(after.Row(y)[4 * x + 1]), 255 - before.Row(y)[4 * x + 1]);
    }

    void kindOfOutputFillsTheExportFormats() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        TRUN_FORM run;
        // The form fills the dialog reached through the global RUN_FORM, so it points at this
        // local one and is cleared before the local goes away.
        RUN_FORM = &run;
        // RadioButton2 gives the two animated formats and RadioButton1 the nine still formats, so
        // the list is rebuilt on each switch, not appended to.
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton, {}, QPoint(5, 9));
        QCOMPARE(run.ComboBox1->count(), 2);
        QCOMPARE(run.ComboBox1->itemText(0), QString("Animation GIF (*.gif)"));
        QCOMPARE(run.ComboBox1->itemText(1), QString("Animated WebP"));
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton, {}, QPoint(5, 9));
        QCOMPARE(run.ComboBox1->count(), 9);
        QCOMPARE(run.ComboBox1->itemText(7), QString("Windows Icon (*.ico)"));
        QCOMPARE(run.ComboBox1->itemText(8), QString("WebP (*.webp)"));
        RUN_FORM = nullptr;
    }

    void runExportsTheWorkAreaThroughTheDialog() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        TRUN_FORM run;
        RUN_FORM = &run;
        QTemporaryDir folder;
        form->SS_EDIT->setText("02");
        form->ES_EDIT->setText("05");
        form->IPS->setValue(1);
        // Seconds 2 to 5 at 1 image per second: (5 − 2) × 1 = 3.
        QCOMPARE(form->total_info->text(), QString("Total:3 Frames."));
        QString finished;
        bool shown = false;
        // The callback runs once the form shows a TRUN_FORM modally, and sets shown. It fills in
        // the dialog and presses its button, so RUN_BUTTON's click below returns only after the
        // export.
        WhenModal<TRUN_FORM>(
            [&](TRUN_FORM *d) {
                QCOMPARE(d->ComboBox1->count(), 9);
                QTest::mouseClick(d->RadioButton2, Qt::LeftButton, {}, QPoint(5, 8));
                d->Edit1->setText(folder.path());
                d->ComboBox1->setCurrentIndex(6); // PNG
                // The completion question: do not open the folder.
                AnswerMessage(&finished, false);
                QTest::mouseClick(d->BrioButton1, Qt::LeftButton, {}, QPoint(40, 40));
            },
            &shown);
        QTest::mouseClick(form->RUN_BUTTON, Qt::LeftButton, {}, QPoint(10, 10));
        RUN_FORM = nullptr;
        QVERIFY(shown);
        QVERIFY2(finished.contains("Generation process finish!"), qPrintable(finished));
        // Sorted by name, so the frame numbers below must rise in that order.
        const QStringList files = QDir(folder.path()).entryList({"*.png"}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 3);
        // One picture a second from 2 s: frames 50, 75 and 100, or the ones just after.
        int previous = -1;
        for (const QString &f : files) {
            QImage image(folder.path() + '/' + f);
            QCOMPARE(image.size(), QSize(320, 240));
            // Rows are copied bottom-up into a 24-bit raster with the first and third bytes
            // swapped. This rebuilds the layout ReadFrameNumber reads from.
            image = image.convertToFormat(QImage::Format_RGB888);
            TDibRaster r;
            r.Allocate(image.width(), image.height(), 24);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const uchar *in = image.constScanLine(y) + 3 * x;
                    uint8_t *out = r.Row(image.height() - 1 - y) + 3 * x;
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                }
            const int frame = fixtures::ReadFrameNumber(r);
            // Frames 50, 75 and 100 or up to a second after them; the bounds 50 to 127 cover the
            // whole spread.
            QVERIFY2(frame >= 50 && frame <= 127, qPrintable(f + ' ' + QString::number(frame)));
            QVERIFY(frame > previous);
            previous = frame;
        }
    }

    void typingIntoTheNameBoxPointsToTheOpenButton() {
        auto form = MakeForm();
        QVERIFY(form);
        // The window must be active before the key click, or the key would not reach the focused
        // name box.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->path->setFocus();
        QString text;
        AnswerMessageBox(&text);
        // Typing must only raise the hint; the name box stays empty.
        QTest::keyClick(form->path, Qt::Key_A);
        QCOMPARE(text, QString("Please click 'Open' button to load your video."));
        QVERIFY(form->path->text().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because Q_OBJECT sits in a .cpp file.
QTEST_MAIN(Form1UiTest)
#include "Form1UiTest.moc"
