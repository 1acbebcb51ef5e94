/*
 * Tests the skinned message window: its frameless masked shape, which buttons each mode shows and
 * where, the cells of the skin's button strip they draw, and how each click sets the shared Result
 * flags. Each slot gets a new MessageWindow from init, published through SharedMessageWindow; that
 * is how AskQuestion, ShowNotice and the overwrite questions end up on the same window that
 * Later's checks inspect. The window runs modally, so checks cannot run after the call that shows
 * it. RunModal and Later therefore queue them on a zero-delay timer that fires inside the modal
 * event loop, and close the window if the check did not.
 */
#include "export/OutputNaming.h"
#include "ui/ExportDialogHost.h"
#include "ui/HoverImage.h"
#include "ui/MessageAsk.h"
#include "ui/MessageWindow.h"
#include "ui/PictureButton.h"
#include "ui/Skin.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Cuts one 75×29 cell out of the skin's button strip, with row as the band's y and cellX as its x;
// buttonsDrawTheirRowsOfTheStrip shows 0 as the resting look, 75 as hovered and 150 as pressed.
QImage Cell(int row, int cellX) {
    return Skin::MessageButtons().copy(cellX, row, 75, 29);
}

// Pixel-for-pixel comparison of the picture the button holds now with that cell.
bool Shows(const HoverImage *button, int row, int cellX) {
    return button->Picture() == Cell(row, cellX);
}

} // namespace

class MessageWindowUiTest : public QObject {
    Q_OBJECT

    MessageWindow *form = nullptr;

    // Finds children by object name; findChild gives null when no child has that name and type.
    HoverImage *Image(const char *name) const { return form->findChild<HoverImage *>(name); }
    HoverImage *OkButton() const { return Image("OK_button"); }
    HoverImage *YesAllButton() const { return Image("YESALL_button"); }
    HoverImage *NoButton() const { return Image("NO_button"); }
    HoverImage *CancelButton() const { return Image("cancel_button"); }
    HoverImage *Background() const { return Image("Image1"); }
    QLabel *Message() const { return form->findChild<QLabel *>("Label1"); }
    PictureButton *CloseButton() const { return form->findChild<PictureButton *>("BrioButton2"); }

    // Runs the window modally and does `act` once it is up.
    void RunModal(int mode, const QString &text, std::function<void()> act) {
        // These globals are set before exec so the window comes up in this mode with this text.
        MessageMode = mode;
        MessageText = text;
        bool acted = false;
        // With a zero delay and form as context, the lambda runs once exec's loop starts; it first
        // waits until the window is actually mapped, so the checks see real geometry and
        // visibility.
        QTimer::singleShot(0, form, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(form));
            act();
            acted = true;
            // A test that did not close the window must not hang the run.
            if (form->isVisible())
                form->close();
        });
        // exec blocks until the window closes, which is why the lambda may capture the locals by
        // reference.
        form->exec();
        // A failing QVERIFY inside the lambda returns from the lambda alone, so acted stays false
        // and the failure is reported here too.
        QVERIFY(acted);
    }

    // Does `act` once the window is up, and closes it should `act` not have.
    void Later(std::function<void()> act) {
        // act is copied because Later returns at once; the timer fires later, inside the modal
        // loop of whatever call the test makes next, and waits up to 5000 ms for the window to
        // show.
        QTimer::singleShot(0, form, [this, act] {
            if (QTest::qWaitFor([this] { return form->isVisible(); }, 5000))
                act();
            if (form->isVisible())
                form->close();
        });
    }

  private slots:
    void init() {
        form = new MessageWindow;
        SharedMessageWindow = form;
    }
    void cleanup() {
        // The shared pointer is cleared before the delete so nothing reaches the freed window
        // through it.
        SharedMessageWindow = nullptr;
        delete form;
    }

    void windowShapeAndContents() {
        QCOMPARE(form->size(), QSize(363, 197));
        QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
        // The mask leaves out row 0, column 0 and the corners: (1, 1) and the last pixel (362,
        // 196) fall outside, while points one pixel in from each edge's middle fall inside.
        const QRegion region = form->mask();
        QVERIFY(!region.contains(QPoint(100, 0))); // top row cut off
        QVERIFY(!region.contains(QPoint(0, 100))); // left column cut off
        QVERIFY(!region.contains(QPoint(1, 1)));   // rounded corner
        QVERIFY(!region.contains(QPoint(362, 196)));
        QVERIFY(region.contains(QPoint(1, 100)));
        QVERIFY(region.contains(QPoint(100, 1)));
        QVERIFY(region.contains(QPoint(362, 100)));
        QVERIFY(region.contains(QPoint(100, 196)));
        QCOMPARE(Message()->pos(), QPoint(56, 70));
        QCOMPARE(CloseButton()->geometry(), QRect(306, 1, 45, 19));
        QCOMPARE(Background()->geometry(), QRect(0, 0, 363, 197));
        // Checked in the first slot, before any RunModal has set the mode.
        QCOMPARE(MessageMode, 0);
    }

    void modesShowTheirButtonsInPlace() {
        struct Case {
            int mode;
            std::vector<std::pair<HoverImage *, int>> shown;
        };
        // Pointers are taken once, before any run, so the window must keep the same four
        // HoverImage children across modes and only change their visibility and place. Mode 2's x
        // values step by 75, one button width, so its four buttons touch.
        const Case cases[] = {
            {0, {{OkButton(), 96}, {CancelButton(), 192}}},
            {1, {{OkButton(), 142}}},
            {2,
             {{OkButton(), 32}, {YesAllButton(), 107}, {NoButton(), 182}, {CancelButton(), 257}}},
        };
        for (const Case &c : cases) {
            RunModal(c.mode, "text", [&] {
                int visible = 0;
                for (HoverImage *b : {OkButton(), YesAllButton(), NoButton(), CancelButton()})
                    visible += b->isVisible() ? 1 : 0;
                // Counting every visible button catches a mode that shows an extra one, not just a
                // missing one.
                QCOMPARE(visible, int(c.shown.size()));
                for (auto [button, x] : c.shown) {
                    QVERIFY(button->isVisible());
                    QCOMPARE(button->geometry(), QRect(x, 148, 75, 29));
                }
            });
        }
    }

    void buttonsDrawTheirRowsOfTheStrip() {
        RunModal(2, "text", [&] {
            QVERIFY(Shows(OkButton(), Skin::OkRow, 0));
            QVERIFY(Shows(CancelButton(), Skin::CancelRow, 0));
            QVERIFY(Shows(YesAllButton(), Skin::YesAllRow, 0));
            QVERIFY(Shows(NoButton(), Skin::NoRow, 0));
            QTest::mouseMove(NoButton(), QPoint(30, 10));
            // QTRY because the hover picture may only change once the move event has been handled.
            QTRY_VERIFY(Shows(NoButton(), Skin::NoRow, 75));
            QTest::mousePress(NoButton(), Qt::LeftButton, {}, QPoint(30, 10));
            QVERIFY(Shows(NoButton(), Skin::NoRow, 150));
            // The pointer leaves before the release, so the release lands off the No button.
            QTest::mouseMove(Background(), QPoint(20, 40));
            QTest::mouseRelease(NoButton(), Qt::LeftButton, {}, QPoint(30, 10));
        });
    }

    void answers() {
        struct Case {
            const char *name;
            std::function<QWidget *()> target;
            bool ok, yesToAll, cancel;
        };
        // Yes all answers Ok and YesToAll together; No and the close button leave all three flags
        // false.
        const Case cases[] = {
            {"Ok", [&] { return OkButton(); }, true, false, false},
            {"Yes all", [&] { return YesAllButton(); }, true, true, false},
            {"No", [&] { return NoButton(); }, false, false, false},
            {"Cancel", [&] { return CancelButton(); }, false, false, true},
            {"close button", [&] { return CloseButton(); }, false, false, false},
        };
        for (const Case &c : cases) {
            // Left-overs of an earlier answer never leak into this one.
            ResultOk = ResultYesToAll = ResultCancel = true;
            RunModal(2, "file.jpg\ralready exist,overwrite currently file?", [&] {
                // Showing the window clears the flags set at 153.
                QVERIFY(!ResultOk && !ResultYesToAll && !ResultCancel);
                QTest::mouseClick(c.target(), Qt::LeftButton, {}, QPoint(10, 10));
            });
            QVERIFY2(!form->isVisible(), c.name);
            QVERIFY2(ResultOk == c.ok, c.name);
            QVERIFY2(ResultYesToAll == c.yesToAll, c.name);
            QVERIFY2(ResultCancel == c.cancel, c.name);
        }
    }

    void releaseOffTheButtonStillAnswers() {
        RunModal(0, "question", [&] {
            QTest::mousePress(CancelButton(), Qt::LeftButton, {}, QPoint(10, 10));
            // A release 150 px left of and 80 px above the press still answers Cancel; a
            // PictureButton's own OnClick needs the release inside (see
            // onClickOnlyForACompletedLeftClick).
            QTest::mouseRelease(CancelButton(), Qt::LeftButton, {}, QPoint(-150, -80));
        });
        QVERIFY(ResultCancel);
        QVERIFY(!ResultOk);
    }

    void rightButtonDoesNothing() {
        bool stillOpen = false;
        RunModal(1, "notice", [&] {
            QTest::mouseClick(OkButton(), Qt::RightButton, {}, QPoint(10, 10));
            // The pointer now rests on the button, so either the resting or the hovered cell is
            // acceptable.
            QVERIFY(Shows(OkButton(), Skin::OkRow, 0) || Shows(OkButton(), Skin::OkRow, 75));
            QVERIFY(!ResultOk);
            stillOpen = form->isVisible();
            QTest::mouseClick(OkButton(), Qt::MiddleButton, {}, QPoint(10, 10));
        });
        QVERIFY(stillOpen);
        // The middle click answered Ok and closed the window, while the right click did neither.
        QVERIFY(ResultOk); // any button but the right one answers
    }

    void carriageReturnStartsANewLine() {
        RunModal(1, "first line\rsecond line", [&] {
            QCOMPARE(Message()->text(), QString("first line\nsecond line"));
            // At least two lines' height, with 4 px of slack.
            QVERIFY(Message()->height() > 2 * Message()->fontMetrics().height() - 4);
        });
    }

    void longTextsWrapWithinTheWindow() {
        const struct {
            const char *Name;
            QString Text;
            int Lines; // at least
        } cases[] = {
            {"a reason with a path in it",
             "Error! no picture could be written! Cannot create /home/someone/Videos/my clip "
             "\u00c4\u00d6\u00fc \u00e900.png: Permission denied",
             3},
            {"a path without spaces",
             "/home/someone/a-folder-with-a-rather-long-name/another-one-below-it/"
             "holiday-at-the-seaside-2026-clip-0001.jpg",
             3},
            {"a short question keeps its lines and leading spaces",
             "                 Generation process finish!\r         Do you want to open "
             "destination folder?",
             2},
        };
        for (const auto &c : cases) {
            RunModal(1, c.Text, [&] {
                const QLabel *label = Message();
                // Checks that each line fits: it must end at least 10 px short of the window's
                // right edge.
                const QStringList lines = label->text().split('\n');
                QVERIFY2(lines.size() >= c.Lines, c.Name);
                const QFontMetrics fm(label->font());
                for (const QString &line : lines)
                    QVERIFY2(label->x() + fm.horizontalAdvance(line) <= form->width() - 10,
                             qPrintable(QString("%1: %2").arg(c.Name, line)));
                // Nothing lost but the spaces a line was broken at.
                QString joined = label->text();
                joined.remove('\n').remove(' ');
                QString expected = c.Text;
                expected.remove('\r').remove(' ');
                QVERIFY2(joined == expected, c.Name);
                // Below the title bar, above the buttons, every line shown.
                QVERIFY2(label->y() >= Skin::TitleBarHeight, c.Name);
                QVERIFY2(label->geometry().bottom() < OkButton()->y(), c.Name);
                QVERIFY2(label->height() >= lines.size() * fm.lineSpacing() - 2, c.Name);
            });
        }
        // Leading spaces centre the program's own texts; they stay.
        QVERIFY(Message()->text().startsWith("                 Generation"));
        QVERIFY(Message()->text().contains("\n         Do you want"));
    }

    void reactivationClearsTheFlagsAndRedrawsTheButtons() {
        QWidget other;
        other.resize(100, 100);
        RunModal(0, "question", [&] {
            // A button left looking pressed, as after a press that went elsewhere.
            OkButton()->setPicture(Cell(Skin::OkRow, 150));
            ResultOk = ResultYesToAll = ResultCancel = true;
            other.show();
            other.activateWindow();
            QTRY_VERIFY(other.isActiveWindow());
            // Getting activation back clears the flags and puts every button back on its resting
            // cell, as 251 and 252 check.
            form->activateWindow();
            QTRY_VERIFY(form->isActiveWindow());
            QVERIFY(!ResultOk && !ResultYesToAll && !ResultCancel);
            QVERIFY(Shows(OkButton(), Skin::OkRow, 0));
            QVERIFY(OkButton()->isVisible() && CancelButton()->isVisible());
        });
    }

    void dragByTheBackgroundMovesTheWindow() {
        RunModal(1, "notice", [&] {
            const QPoint before = form->pos();
            QTest::mousePress(Background(), Qt::LeftButton, {}, QPoint(100, 40));
            // Built by hand so the move reports the left button as held, which a drag needs. The
            // window then moves by the pointer's offset from the press, (30, 20).
            QMouseEvent move(QEvent::MouseMove, QPointF(130, 60),
                             Background()->mapToGlobal(QPointF(130, 60)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(Background(), &move);
            QTest::mouseRelease(Background(), Qt::LeftButton, {}, QPoint(130, 60));
            QCOMPARE(form->pos(), before + QPoint(30, 20));
            QVERIFY(form->isVisible());
        });
    }

    void askCentresOverTheCallerByIntegerHalves() {
        QWidget caller;
        caller.setGeometry(101, 53, 401, 301);
        QPoint seen;
        Later([&] {
            seen = form->pos();
            QTest::mouseClick(OkButton(), Qt::LeftButton, {}, QPoint(5, 5));
        });
        // AskQuestion answers true for Ok and uses mode 0.
        QVERIFY(AskQuestion(&caller, "go on?"));
        // 101 + 401 div 2 - 363 div 2, 53 + 301 div 2 - 197 div 2
        QCOMPARE(seen, QPoint(101 + 200 - 181, 53 + 150 - 98));
        QCOMPARE(MessageMode, 0);
    }

    void noticeAndQuestionAnswers() {
        Later([&] {
            // ShowNotice uses mode 1, which has only the Ok button.
            QCOMPARE(MessageMode, 1);
            QVERIFY(OkButton()->isVisible() && !CancelButton()->isVisible());
            QTest::mouseClick(OkButton(), Qt::LeftButton, {}, QPoint(5, 5));
        });
        ShowNotice(nullptr, "          Please select output folder!");
        Later([&] { QTest::mouseClick(CloseButton(), Qt::LeftButton, {}, QPoint(5, 5)); });
        // Closing a question with the close button answers false.
        QVERIFY(!AskQuestion(nullptr, "open the folder?"));
    }

    // The export's overwrite question, as its host in the export dialog asks it.
    void exportOverwriteShortensLongNamesAndMapsEveryAnswer() {
        QWidget dialog;
        QProgressBar gauge;
        ExportDialogHost host(dialog, gauge);
        // 37 + 4 = 41 characters, one more than name40's 40.
        const QString name41 = QString(37, 'a') + ".jpg"; // 41 characters
        const QString name40 = QString(36, 'b') + ".jpg";

        QString text, hint;
        Later([&] {
            QCOMPARE(MessageMode, int(MessageOverwrite));
            text = Message()->text();
            hint = Message()->toolTip();
            QTest::mouseClick(YesAllButton(), Qt::LeftButton, {}, QPoint(5, 5));
        });
        QVERIFY(host.AskOverwrite(MakeOverwriteQuestion(("/out/" + name41).toStdString())) ==
                OverwriteAnswer::YesToAll);
        // The folder is dropped. A name over 40 characters is cut to its first 40 ("…a.jp") with
        // "..." added, and the full name goes into the tool tip.
        QCOMPARE(text, QString(37, 'a') + ".jp...\nalready exist,overwrite currently file?");
        QCOMPARE(hint, name41);
        QCOMPARE(Message()->toolTip(), QString()); // switched off again
        // The tool tip goes once the answer is in, but ResultYesToAll stays set after AskOverwrite
        // returns.
        QVERIFY(ResultYesToAll);                   // kept until the next question

        struct Case {
            const char *name;
            std::function<QWidget *()> target;
            OverwriteAnswer answer;
        };
        // Ok maps to Yes; the close button answers No, the same as the No button.
        const Case cases[] = {
            {"Ok", [&] { return OkButton(); }, OverwriteAnswer::Yes},
            {"No", [&] { return NoButton(); }, OverwriteAnswer::No},
            {"Cancel", [&] { return CancelButton(); }, OverwriteAnswer::Cancel},
            {"close button", [&] { return CloseButton(); }, OverwriteAnswer::No},
        };
        for (const Case &c : cases) {
            QString shown;
            Later([&] {
                shown = Message()->text();
                QCOMPARE(Message()->toolTip(), QString());
                QTest::mouseClick(c.target(), Qt::LeftButton, {}, QPoint(5, 5));
            });
            QVERIFY2(host.AskOverwrite(MakeOverwriteQuestion(("/out/" + name40).toStdString())) ==
                         c.answer,
                     c.name);
            // A name of exactly 40 characters is shown whole and gets no tool tip.
            QCOMPARE(shown, name40 + "\nalready exist,overwrite currently file?");
        }
    }

    // A capture asks the same question, named the same way, with Ok and Cancel.
    void captureOverwriteNamesTheFileAsTheExportDoes() {
        const QString name41 = QString(37, 'c') + ".png";
        QString text, hint;
        Later([&] {
            // The capture question uses MessageQuestion (Ok and Cancel) rather than the export's
            // MessageOverwrite.
            QCOMPARE(MessageMode, int(MessageQuestion));
            text = Message()->text();
            hint = Message()->toolTip();
            QTest::mouseClick(OkButton(), Qt::LeftButton, {}, QPoint(5, 5));
        });
        QVERIFY(AskCaptureOverwrite(nullptr, "/out/" + name41));
        // The same 40-character cut as the export: 37 'c' plus ".pn", then "...".
        QCOMPARE(text, QString(37, 'c') + ".pn...\nalready exist,overwrite currently file?");
        QCOMPARE(hint, name41);
        Later([&] { QTest::mouseClick(CancelButton(), Qt::LeftButton, {}, QPoint(5, 5)); });
        // Cancel answers false.
        QVERIFY(!AskCaptureOverwrite(nullptr, "/out/short.png"));
    }
};

QTEST_MAIN(MessageWindowUiTest)
#include "MessageWindowUiTest.moc"
