#include "ActWhen.h"
#include "MainWindowTestSupport.h"

#include "ui/PictureButton.h"
#include "video/Timing.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

using namespace mainwindow;

namespace {

void Click(PictureButton *b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
}

// Types over a time field's text, key by key, as a user who has selected it does.
void Type(QLineEdit *field, const char *text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

QString StartGroup(const MainWindow &f) {
    return Child<QLineEdit>(f, "SH_EDIT")->text() + ':' + Child<QLineEdit>(f, "SM_EDIT")->text() +
           ':' + Child<QLineEdit>(f, "SS_EDIT")->text();
}

QString EndGroup(const MainWindow &f) {
    return Child<QLineEdit>(f, "EH_EDIT")->text() + ':' + Child<QLineEdit>(f, "EM_EDIT")->text() +
           ':' + Child<QLineEdit>(f, "ES_EDIT")->text();
}

// The rightmost column of the bar that the played band's stamps have changed.
int RightmostStamped(const MainWindow &f) {
    const QImage bar = Child<PositionBar>(f, "PaintBox1")->Picture();
    for (int x = bar.width() - 1; x >= 0; --x)
        if (bar.pixel(x, 7) != Child<PositionBar>(f, "PaintBox1")->Groove().pixel(x, 7))
            return x;
    return -1;
}

// Drags a marker by dx pixels with mouse events: a press on the marker, moves that the
// marker keeps receiving while the button is held, and the release.
void DragMarker(HoverImage *marker, int dx) {
    const QPoint start(5, 5);
    const QPoint pressedAt = marker->mapToGlobal(start);
    QTest::mousePress(marker, Qt::LeftButton, {}, start);
    const int steps = std::max(1, std::abs(dx) / 20);
    for (int i = 1; i <= steps; ++i) {
        const QPoint global = pressedAt + QPoint(dx * i / steps, 0);
        const QPoint local = marker->mapFromGlobal(global);
        QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(marker, &move);
    }
    QTest::mouseRelease(marker, Qt::LeftButton, {},
                        marker->mapFromGlobal(pressedAt + QPoint(dx, 0)));
}

// The same drag as a user makes it: events to the window, which finds the control under
// the pointer by itself.
void DragOnWindow(MainWindow &form, QPoint from, int dx) {
    QWindow *window = form.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    const int steps = std::max(1, std::abs(dx) / 4);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + QPoint(dx * i / steps, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

} // namespace

class TimelineUiTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;

  private slots:
    void initTestCase() {
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
    }

    void nextAndPreviousStepThroughTheFrames() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        QCOMPARE(ShownFrame(*form), 0);
        for (int n = 1; n <= 3; ++n) {
            Click(Child<PictureButton>(*form, "NEXT_BUTTON"));
            QCOMPARE(ShownFrame(*form), n);
        }
        QCOMPARE(StartGroup(*form), QString("00:00:00"));
        QCOMPARE(form->Session.Playback().FrameIndex, 3);

        // Within the first 0.8 s the step back does nothing.
        Click(Child<PictureButton>(*form, "PREV_BUTTON"));
        QCOMPARE(ShownFrame(*form), 3);

        // From 5.0 s back to just after 4.2 s.
        QTest::mouseClick(Child<PositionBar>(*form, "PaintBox1"), Qt::LeftButton, {},
                          QPoint(6 + static_cast<int>(FrameIndexToBarPixels(125, 300)), 7));
        QCOMPARE(ShownFrame(*form), 126); // at 5.04 s
        Click(Child<PictureButton>(*form, "PREV_BUTTON"));
        // 4.24 s is frame 106; the picture after it is shown.
        QCOMPARE(ShownFrame(*form), 107);
        QCOMPARE(StartGroup(*form), QString("00:00:04"));
        QCOMPARE(EndGroup(*form), QString("00:00:12"));
        QCOMPARE(form->Session.Playback().FrameIndex, 106);
    }

    void barClicksLandOnTheirFrame() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        const struct {
            int X;
            int64_t FrameIndex;
            const char *Start;
        } cases[] = {
            {6 + 69, 100, "00:00:04"}, // 69 / (207 / 300) = 100
            {6 + 138, 200, "00:00:08"},
            {6 + 20, 29, "00:00:01"}, // Round(28.99)
        };
        for (const auto &c : cases) {
            QTest::mouseClick(Child<PositionBar>(*form, "PaintBox1"), Qt::LeftButton, {},
                              QPoint(c.X, 7));
            QCOMPARE(form->Session.Playback().FrameIndex, c.FrameIndex);
            // The seek shows the picture after the first one at or after the time.
            QCOMPARE(ShownFrame(*form), static_cast<int>(c.FrameIndex) + 1);
            QCOMPARE(StartGroup(*form), QString(c.Start));
            // e + 1 stamps of 17 pixels from x = 6: the last one ends at 6 + e + 16.
            QCOMPARE(RightmostStamped(*form),
                     6 + static_cast<int>(FrameIndexToBarPixels(c.FrameIndex, 300)) + 16);
        }
        // Left of the bar's start nothing happens.
        QTest::mouseClick(Child<PositionBar>(*form, "PaintBox1"), Qt::LeftButton, {}, QPoint(3, 7));
        QCOMPARE(form->Session.Playback().FrameIndex, 29);
    }

    void playThenPause() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        bool playing = false;
        bool timer = false;
        // Paused from inside the play loop once it has shown a few pictures and its timer
        // has written the position of the picture on screen into the start group.
        ActWhen pause(
            [&] { return ShownFrame(*form) > 2 && form->Session.Playback().FrameIndex > 0; },
            [&] {
                playing = !form->Session.Playback().Stopped;
                timer = Child<QTimer>(*form, "Timer1")->isActive();
                Click(Child<PictureButton>(*form, "PAUSE_BUTTON"));
            });
        Click(Child<PictureButton>(*form, "PLAY_BUTTON")); // returns once paused
        QVERIFY(pause.Fired());
        QVERIFY(playing);
        QVERIFY(timer);
        QVERIFY(form->Session.Playback().Stopped);
        QVERIFY(!Child<QTimer>(*form, "Timer1")->isActive());
        const int reached = ShownFrame(*form);
        // A click on the preview plays from the picture on screen; the next one pauses.
        ActWhen clickAgain([&] { return ShownFrame(*form) > reached; },
                           [&] {
                               QTest::mouseClick(Child<HoverImage>(*form, "display"),
                                                 Qt::LeftButton, {}, QPoint(200, 150));
                           });
        QTest::mouseClick(Child<HoverImage>(*form, "display"), Qt::LeftButton, {},
                          QPoint(200, 150));
        QVERIFY(clickAgain.Fired());
        QVERIFY(form->Session.Playback().Stopped);
        QVERIFY(ShownFrame(*form) > reached);
    }

    void eachSpacePressTogglesPlaybackOnce() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QWindow *window = form->windowHandle();
        const struct {
            const char *Name;
            QWidget *Focus;
        } focused[] = {
            {"the video name box", Child<QLineEdit>(*form, "path")},
            {"the width box", Child<QSpinBox>(*form, "pic_width")},
            {"images per second", Child<QDoubleSpinBox>(*form, "IPS")},
            {"a time edit", Child<QLineEdit>(*form, "SH_EDIT")},
            {"the window itself", form.get()},
        };
        const struct {
            const char *Name;
            std::function<void()> Stop;
        } stops[] = {
            {"Space again", [&] { QTest::keyClick(window, Qt::Key_Space); }},
            {"the pause button", [&] { Click(Child<PictureButton>(*form, "PAUSE_BUTTON")); }},
        };
        for (const auto &f : focused)
            for (const auto &s : stops) {
                const QString name = QString("%1, stopped by %2").arg(f.Name, s.Name);
                f.Focus->setFocus();
                QVERIFY2(QApplication::focusWidget() == f.Focus, qPrintable(name));
                const int before = ShownFrame(*form);
                bool playing = false;
                int shownAtStop = -1;
                // Should a press toggle twice, playback would run on to the end: a guard
                // pauses again and again, so a fault shows as a failed check, not a long wait.
                QTimer guard;
                guard.setInterval(50);
                connect(&guard, &QTimer::timeout, form.get(),
                        [&] { Click(Child<PictureButton>(*form, "PAUSE_BUTTON")); });
                ActWhen stop([&] { return ShownFrame(*form) > before; },
                             [&] {
                                 playing = !form->Session.Playback().Stopped;
                                 shownAtStop = ShownFrame(*form);
                                 s.Stop();
                                 guard.start();
                             });
                QTest::keyClick(window, Qt::Key_Space); // returns once playback has ended
                QCoreApplication::processEvents();      // and anything the stop queued
                guard.stop();
                QVERIFY2(stop.Fired(), qPrintable(name));
                QVERIFY2(playing, qPrintable(name));
                QVERIFY2(form->Session.Playback().Stopped, qPrintable(name));
                // Nothing played on after the stop: a loop started again shows a picture
                // before it waits for anything.
                QVERIFY2(ShownFrame(*form) == shownAtStop, qPrintable(name));
            }
    }

    void onlyTheLeftButtonPlaysFromThePreview() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        const struct {
            Qt::MouseButton Button;
            bool Plays;
        } cases[] = {{Qt::RightButton, false}, {Qt::MiddleButton, false}, {Qt::LeftButton, true}};
        for (const auto &c : cases) {
            const int before = ShownFrame(*form);
            // Whatever a click starts is paused again once it has shown a picture. A click
            // that plays runs the play loop before it returns.
            ActWhen pause(
                [&] { return !form->Session.Playback().Stopped && ShownFrame(*form) > before; },
                [&] { Click(Child<PictureButton>(*form, "PAUSE_BUTTON")); });
            QTest::mouseClick(Child<HoverImage>(*form, "display"), c.Button, {}, QPoint(200, 150));
            QCoreApplication::processEvents();
            QVERIFY(form->Session.Playback().Stopped);
            QCOMPARE(pause.Fired(), c.Plays);
            QCOMPARE(ShownFrame(*form) > before, c.Plays);
        }
    }

    void playEndsAtTheWorkAreaEnd() {
        auto form = OpenedForm(fixtures::Mpeg4Avi());
        QVERIFY(form);
        Child<QLineEdit>(*form, "ES_EDIT")->setText("01"); // end at 1 s
        QCOMPARE(form->Session.Area().EndUs, 1000000);
        Click(Child<PictureButton>(*form, "STOP_BUTTON"));
        QCOMPARE(ShownFrame(*form), 1);
        Click(Child<PictureButton>(*form, "PLAY_BUTTON"));
        QVERIFY(form->Session.Playback().Stopped);
        // The first picture at or after the end stays on screen.
        QCOMPARE(ShownFrame(*form), 25);
    }

    void stopReturnsToTheWorkAreaStart() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        Child<QLineEdit>(*form, "SS_EDIT")->setText("06");
        QCOMPARE(form->Session.Area().StartUs, 6000000);
        Click(Child<PictureButton>(*form, "NEXT_BUTTON"));
        Click(Child<PictureButton>(*form, "NEXT_BUTTON"));
        Click(Child<PictureButton>(*form, "STOP_BUTTON"));
        QCOMPARE(form->Session.Playback().PositionUs, 6000000);
        QCOMPARE(ShownFrame(*form), 151);
        QCOMPARE(StartGroup(*form), QString("00:00:06"));
    }

    void timeEditsSetTheWorkArea() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        Child<QDoubleSpinBox>(*form, "IPS")->setValue(2.5);
        // One character does nothing.
        Child<QLineEdit>(*form, "SS_EDIT")->setText("3");
        QCOMPARE(form->Session.Area().StartUs, 0);
        Child<QLineEdit>(*form, "SS_EDIT")->setText("02");
        QCOMPARE(form->Session.Area().StartUs, 2000000);
        QCOMPARE(form->Session.Playback().PositionUs, 2000000);
        QCOMPARE(ShownFrame(*form), 51);
        QCOMPARE(Child<HoverImage>(*form, "Panel1")->x(), 274 + 34); // Round(50 x 207 / 300)
        QCOMPARE(Child<QLabel>(*form, "work_info")->text(), QString("00:00:10:000"));
        QCOMPARE(Child<QLabel>(*form, "total_info")->text(), QString("Total:25 Frames."));

        Child<QLineEdit>(*form, "ES_EDIT")->setText("08");
        QCOMPARE(form->Session.Area().EndUs, 8000000);
        QCOMPARE(ShownFrame(*form), 201);
        QCOMPARE(Child<HoverImage>(*form, "Panel2")->x(), 274 + 138);
        QCOMPARE(Child<QFrame>(*form, "work_image")->geometry(),
                 QRect(274 + 34 + 11, 415, 138 - 34, 4));
        QCOMPARE(Child<QLabel>(*form, "work_info")->text(), QString("00:00:06:000"));

        // A start at or after the end, or an end at or before the start, changes nothing, and
        // the group shows the time still in force.
        Type(Child<QLineEdit>(*form, "SS_EDIT"), "09");
        QCOMPARE(form->Session.Area().StartUs, 2000000);
        QCOMPARE(StartGroup(*form), QString("00:00:02"));
        Type(Child<QLineEdit>(*form, "ES_EDIT"), "01");
        QCOMPARE(form->Session.Area().EndUs, 8000000);
        QCOMPARE(EndGroup(*form), QString("00:00:08"));
    }

    // The 12 s video opens with the work area 00:00:00 to 00:00:12.
    void typedTimesAreKeptInsideTheVideo() {
        const struct {
            const char *Name;
            const char *Field;
            const char *Typed;
            int64_t StartUs, EndUs;
            const char *Start, *End;
            int EndMarker;
        } cases[] = {
            {"end seconds past the video", "ES_EDIT", "45", 0, 12000000, "00:00:00", "00:00:12",
             481},
            {"end minutes past the video", "EM_EDIT", "02", 0, 12000000, "00:00:00", "00:00:12",
             481},
            {"end hours past the video", "EH_EDIT", "99", 0, 12000000, "00:00:00", "00:00:12", 481},
            {"end inside the video", "ES_EDIT", "07", 0, 7000000, "00:00:00", "00:00:07",
             274 + 121}, // Round(175 x 207 / 300)
            {"end at the start refused", "ES_EDIT", "00", 0, 12000000, "00:00:00", "00:00:12", 481},
            {"start past the video refused", "SS_EDIT", "45", 0, 12000000, "00:00:00", "00:00:12",
             481},
            {"start minutes past the video refused", "SM_EDIT", "05", 0, 12000000, "00:00:00",
             "00:00:12", 481},
            {"start before the video", "SS_EDIT", "-5", 0, 12000000, "00:00:00", "00:00:12", 481},
            {"start inside the video", "SS_EDIT", "05", 5000000, 12000000, "00:00:05", "00:00:12",
             481},
        };
        for (const auto &c : cases) {
            auto form = OpenedForm(fixtures::Mpeg4AviLong());
            QVERIFY2(form, c.Name);
            Type(Child<QLineEdit>(*form, c.Field), c.Typed);
            QVERIFY2(form->Session.Area().StartUs == c.StartUs, c.Name);
            QVERIFY2(form->Session.Area().EndUs == c.EndUs, c.Name);
            QCOMPARE(StartGroup(*form), QString(c.Start));
            QCOMPARE(EndGroup(*form), QString(c.End));
            QVERIFY2(Child<HoverImage>(*form, "Panel2")->x() == c.EndMarker, c.Name);
            // The counts follow the work area in force, at one picture a second.
            QCOMPARE(Child<QLabel>(*form, "work_info")->text(),
                     QString::fromStdString(TimeText(c.EndUs - c.StartUs)));
            QCOMPARE(Child<QLabel>(*form, "total_info")->text(),
                     QString("Total:%1 Frames.").arg((c.EndUs - c.StartUs) / 1000000));
        }
    }

    void startAndEndButtonsTakeThePictureOnScreen() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        QTest::mouseClick(Child<PositionBar>(*form, "PaintBox1"), Qt::LeftButton, {},
                          QPoint(6 + 69, 7)); // frame 101
        const int64_t shown = form->Session.Decoder().FrameTime();
        QTest::mouseClick(Child<QToolButton>(*form, "SpeedButton1"), Qt::LeftButton);
        QCOMPARE(form->Session.Area().StartUs, shown);
        QCOMPARE(Child<HoverImage>(*form, "Panel1")->x(),
                 274 + form->Session.MarkerPixelsFor(shown));
        // "End" at or before the start changes nothing but the position.
        QTest::mouseClick(Child<QToolButton>(*form, "SpeedButton2"), Qt::LeftButton);
        QCOMPARE(form->Session.Area().EndUs, 12000000);
        for (int i = 0; i < 10; ++i)
            QTest::mouseClick(Child<PictureButton>(*form, "NEXT_BUTTON"), Qt::LeftButton, {},
                              QPoint(10, 10));
        const int64_t later = form->Session.Decoder().FrameTime();
        QTest::mouseClick(Child<QToolButton>(*form, "SpeedButton2"), Qt::LeftButton);
        QCOMPARE(form->Session.Area().EndUs, later);
        QCOMPARE(Child<QLineEdit>(*form, "ES_EDIT")->text(), QString("04"));
        QCOMPARE(Child<QFrame>(*form, "work_image")->x(),
                 Child<HoverImage>(*form, "Panel1")->x() + 11);
        QCOMPARE(Child<QFrame>(*form, "work_image")->width(),
                 Child<HoverImage>(*form, "Panel2")->x() - Child<HoverImage>(*form, "Panel1")->x());
    }

    void draggingTheMarkers() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // Start marker 69 pixels right: frame 100, 4 s.
        DragMarker(Child<HoverImage>(*form, "Panel1"), 69);
        QCOMPARE(Child<HoverImage>(*form, "Panel1")->x(), 274 + 69);
        QCOMPARE(form->Session.Area().StartUs, 4000000);
        QCOMPARE(form->Session.Playback().PositionUs, 4000000);
        QCOMPARE(ShownFrame(*form), 101);
        QCOMPARE(StartGroup(*form), QString("00:00:04"));
        QCOMPARE(Child<QFrame>(*form, "work_image")->geometry(),
                 QRect(274 + 69 + 11, 415, 207 - 69, 4));
        QVERIFY(!Child<WorkAreaBar>(*form, "WorkAreaBar")->Dragging());
        QVERIFY(!Child<TimeEditGroup>(*form, "StartTimes")->signalsBlocked());
        QVERIFY(!Child<TimeEditGroup>(*form, "EndTimes")->signalsBlocked());

        // The end marker cannot pass the start marker.
        DragMarker(Child<HoverImage>(*form, "Panel2"), -300);
        QCOMPARE(Child<HoverImage>(*form, "Panel2")->x(), 274 + 70);
        // Back to the far right: the end is the frame-rounded end, below the duration.
        DragMarker(Child<HoverImage>(*form, "Panel2"), 400);
        QCOMPARE(Child<HoverImage>(*form, "Panel2")->x(), 481);
        QCOMPARE(form->Session.Area().EndUs, 12000000 - 1);
        // The start marker to the far left means 1 microsecond.
        DragMarker(Child<HoverImage>(*form, "Panel1"), -400);
        QCOMPARE(Child<HoverImage>(*form, "Panel1")->x(), 274);
        QCOMPARE(form->Session.Area().StartUs, 1);
    }

    void aPressOnAnyRowOfAMarkerDragsIt() {
        auto form = OpenedForm(fixtures::Mpeg4AviLong());
        QVERIFY(form);
        // The top of the pennant, the rows beside the work-area bar and its point.
        const int rows[] = {1, 5, 7, 8, 10, 11, 16};
        const struct {
            const char *Name;
            HoverImage *Marker;
            int Dx;
        } markers[] = {
            {"start", Child<HoverImage>(*form, "Panel1"), 8},
            {"end", Child<HoverImage>(*form, "Panel2"), -8},
        };
        for (const auto &m : markers)
            for (int row : rows) {
                const QString name = QString("%1 marker, row %2").arg(m.Name).arg(row);
                const int before = m.Marker->x();
                const QPoint at = m.Marker->geometry().topLeft() + QPoint(5, row);
                QVERIFY2(form->childAt(at) == m.Marker, qPrintable(name));
                DragOnWindow(*form, at, m.Dx);
                QVERIFY2(m.Marker->x() == before + m.Dx, qPrintable(name));
                QVERIFY2(!Child<WorkAreaBar>(*form, "WorkAreaBar")->Dragging(), qPrintable(name));
            }
        // Each drag was committed: 7 steps of 8 pixels are 56 pixels, frame 81 of 300 (3.24 s)
        // from the left and frame 219 (8.76 s) from the right.
        QCOMPARE(form->Session.Area().StartUs, 3240000);
        QCOMPARE(form->Session.Area().EndUs, 8760000);
    }

    void markersIgnoreDragsWithoutAVideo() {
        auto form = MakeForm();
        QVERIFY(form);
        DragMarker(Child<HoverImage>(*form, "Panel1"), 50);
        QCOMPARE(Child<HoverImage>(*form, "Panel1")->x(), 274);
        QVERIFY(!Child<WorkAreaBar>(*form, "WorkAreaBar")->Dragging());
    }
};

QTEST_MAIN(TimelineUiTest)
#include "TimelineUiTest.moc"
