/*
 * Qt Test cases for application start-up and the main window's first behaviour. They cover window
 * creation order, the modal splash followed by the main window, a video named on the command line,
 * and the main window's initial state and centring. Space and Escape handling, closing during
 * playback and about-window placement are also tested. HOME points at a temporary directory, so
 * the settings folder is created there. Steps that need a running loop are queued as zero-delay
 * lambdas, or given to ActWhen objects that pair a condition with an action and report through
 * Fired() whether it ran.
 */
#include "ActWhen.h"
#include "MainWindowTestSupport.h"
#include "fixtures/VideoFixtures.h"
#include "ui/AboutWindow.h"
#include "ui/EffectPicker.h"
#include "ui/ExportDialog.h"
#include "ui/HoverImage.h"
#include "ui/LogoFlash.h"
#include "ui/MainWindow.h"
#include "ui/MessageWindow.h"
#include "ui/PictureButton.h"
#include "ui/Startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Integer halving of both sizes; e.g. a 1920×1080 screen at the origin and a 790×530 window give
// (960 - 395, 540 - 265) = (565, 275).
QPoint ScreenCentreFor(const QWidget &w) {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    return {s.left() + s.width() / 2 - w.width() / 2, s.top() + s.height() / 2 - w.height() / 2};
}

// Records the state a key finds when it reaches a control.
class KeyWitness : public QObject {
  public:
    // Keeps a reference, so the form must outlive the witness, as it does in the test below.
    KeyWitness(MainWindow &form) : Form(form) {}
    bool AbortSeekSeen = false;
    int Keys = 0;

  protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::KeyPress) {
            ++Keys;
            // Overwritten on every press, so it reflects the most recent key that reached the
            // control.
            AbortSeekSeen = Form.Session.Playback().AbortSeek;
        }
        // Returning false lets every event continue to the control as usual.
        return false;
    }

  private:
    MainWindow &Form;
};

} // namespace

class StartupUiTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    // A main window with a video opened the way its open button opens one.
    std::unique_ptr<MainWindow> FormWithVideo() {
        // The window takes ownership of the decoder.
        auto form = std::make_unique<MainWindow>(std::make_unique<FFmpegDecoder>());
        // Set before the open so the decoder finds its libraries.
        form->LibAVFolder = QString::fromStdString(fixtures::LibAVFolder());
        form->show();
        form->activateWindow();
        form->OpenVideoFile(QString::fromStdString(fixtures::Mpeg4AviLong()));
        // 300 is the long fixture's frame count; any other value means the open failed, and
        // callers check for nullptr.
        if (form->Session.Info().TotalFrames != 300)
            return nullptr;
        return form;
    }

  private slots:
    void initTestCase() {
        // The settings folder goes under a documents folder of our own.
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DOCUMENTS_DIR");
        InitialiseApplication();
    }

    void startUpInOrder() {
        // The factory is a callable, so the app decides when to build its decoder.
        StillreelApp app([] { return std::make_unique<FFmpegDecoder>(); });
        app.CreateWindows();
        QCOMPARE(QApplication::applicationDisplayName(), QString("Stillreel"));
        QCOMPARE(app.CreationOrder(), QStringList({"Form1", "RUN_FORM", "about_form", "logo_flash",
                                                   "sure_Form", "Form3"}));
        // Finds a top-level widget by objectName, or nullptr when none exists.
        const auto window = [](const char *name) -> QWidget * {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == name)
                    return w;
            return nullptr;
        };
        QWidget *exportDialog = window("RUN_FORM");
        QWidget *picker = window("Form3");
        QVERIFY(app.Window() && exportDialog && window("about_form") && window("logo_flash") &&
                SharedMessageWindow && picker);
        QVERIFY(!exportDialog->isVisible());
        QVERIFY(!picker->isVisible());
        // The cast succeeds only if the factory's decoder reached the main window.
        QVERIFY(dynamic_cast<FFmpegDecoder *>(&app.Window()->Session.Decoder()));
        QCOMPARE(app.Window()->windowTitle(), QString("Stillreel"));
        QVERIFY(!app.Window()->isVisible());

        QPointer<LogoFlash> splash = qobject_cast<LogoFlash *>(window("logo_flash"));
        bool modal = false;
        QPoint splashAt;
        // Queued before ShowSplash(), whose modal loop runs it.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(splash && splash->isVisible());
            // Read inside the splash's loop; the check below proves the splash was shown modally.
            modal = QApplication::activeModalWidget() == splash;
            splashAt = splash->pos();
            QVERIFY(!app.Window()->isVisible());
            // Hurry it along: the press jumps to the hold, the release starts the fade-out.
            QTest::mouseClick(splash->findChild<QWidget *>("Image1"), Qt::LeftButton, {},
                              QPoint(20, 20));
        });
        // Returns only after the click's fade-out has run and the splash has closed.
        app.ShowSplash();
        QVERIFY(modal);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Same arithmetic as ScreenCentreFor, using the splash's 430×239 size.
        QCOMPARE(splashAt, QPoint(screen.left() + screen.width() / 2 - 430 / 2,
                                  screen.top() + screen.height() / 2 - 239 / 2));
        // QPointer becomes null once the widget it tracks is destroyed.
        QVERIFY(splash.isNull()); // destroyed once it has closed
        QCOMPARE(window("logo_flash"), nullptr);

        QPoint mainAt;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(app.Window()->isVisible());
            mainAt = app.Window()->pos();
            // The exit button ends the loop that Run() starts.
            QTest::mouseClick(Child<PictureButton>(*app.Window(), "EXIT_BUTTON"), Qt::LeftButton,
                              {}, QPoint(10, 10));
        });
        // After the loop, the main window must have released its resources and dropped its
        // decoder.
        QCOMPARE(app.Run(), 0); // the message loop ends with the main window
        QCOMPARE(mainAt, ScreenCentreFor(*app.Window()));
        QVERIFY(app.Window()->ResourcesReleased());
        QVERIFY(!app.Window()->Session.HasDecoder());
    }

    void aVideoNamedOnTheCommandLineOpensAtStart() {
        const QString video = QString::fromStdString(fixtures::Mpeg4Avi());
        const struct {
            const char *Name;
            QStringList Arguments;
            QString Opens;
        } cases[] = {
            {"a video", {"Stillreel", video}, video},
            {"after an option", {"Stillreel", "-style", video}, video},
            {"nothing named", {"Stillreel"}, QString()},
        };
        for (const auto &c : cases) {
            StillreelApp app([] { return std::make_unique<FFmpegDecoder>(); });
            // The argument list includes the program name; a video after "-style" is still taken
            // as the file to open, and the program name alone leaves FileToOpen empty.
            app.TakeArguments(c.Arguments);
            QCOMPARE(app.FileToOpen(), c.Opens);
            app.CreateWindows();
            app.Window()->LibAVFolder = QString::fromStdString(fixtures::LibAVFolder());
            QString shownPath;
            QString frames;
            QTimer::singleShot(0, [&] {
                // This runs before the open that the start-up queues as its message loop
                // begins; a video it opens is in once the window shows its frames.
                if (!c.Opens.isEmpty())
                    [&] {
                        // Allows up to 60 s for the open and first decode.
                        QTRY_VERIFY_WITH_TIMEOUT(
                            !Child<QLabel>(*app.Window(), "frame_info")->text().isEmpty(), 60000);
                    }();
                // Queued after that open: with nothing named, nothing has opened by then.
                QTimer::singleShot(0, [&] {
                    shownPath = Child<QLineEdit>(*app.Window(), "path")->text();
                    frames = Child<QLabel>(*app.Window(), "frame_info")->text();
                    QTest::mouseClick(Child<PictureButton>(*app.Window(), "EXIT_BUTTON"),
                                      Qt::LeftButton, {}, QPoint(10, 10));
                });
            });
            QCOMPARE(app.Run(), 0);
            QCOMPARE(shownPath, c.Opens);
            // An opened video shows "50" in frame_info; with nothing named the label stays empty.
            QCOMPARE(frames, QString(c.Opens.isEmpty() ? "" : "50"));
        }
    }

    void mainWindowAtCreation() {
        MainWindow form(std::make_unique<FFmpegDecoder>());
        QCOMPARE(form.size(), QSize(790, 530));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        // The mask leaves out these left and top edge points and the bottom-right corner, but
        // keeps the right edge.
        QVERIFY(!form.mask().contains(QPoint(0, 200)));
        QVERIFY(!form.mask().contains(QPoint(400, 0)));
        QVERIFY(form.mask().contains(QPoint(789, 200)));
        QVERIFY(!form.mask().contains(QPoint(789, 529)));
        // Matches the HOME directory set in initTestCase.
        const QString folder = home.path() + "/Documents/Tessaline/Stillreel/";
        QCOMPARE(form.SettingsFolder, folder);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(form.Session.Info().TotalFrames, 0);
        QVERIFY(form.Session.Playback().Stopped);
        QVERIFY(form.Session.ConstrainProportion());
        QCOMPARE(form.Session.ConstrainRatio(), 0.0);
        QVERIFY(form.Session.HasDecoder());
        // The transport and capture buttons stay disabled until a video opens.
        for (PictureButton *b :
             {Child<PictureButton>(form, "PLAY_BUTTON"), Child<PictureButton>(form, "PAUSE_BUTTON"),
              Child<PictureButton>(form, "STOP_BUTTON"), Child<PictureButton>(form, "PREV_BUTTON"),
              Child<PictureButton>(form, "NEXT_BUTTON"), Child<PictureButton>(form, "CAP_BUTTON")})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    }

    void mainWindowCentresItselfEachTimeItIsShown() {
        // No decoder is needed to check placement.
        MainWindow form(nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.pos(), ScreenCentreFor(form));
        form.hide();
        // Moving the window while hidden and showing it again proves it re-centres on every show,
        // not only the first.
        form.move(3, 7);
        form.show();
        QCOMPARE(form.pos(), ScreenCentreFor(form));
    }

    void spaceBeforeAnyVideoDoesNothing() {
        MainWindow form(std::make_unique<FFmpegDecoder>());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Sent to the window handle, so it goes to whichever widget has focus.
        QTest::keyClick(form.windowHandle(), Qt::Key_Space);
        QVERIFY(form.Session.Playback().Stopped);
        QVERIFY(!Child<QTimer>(form, "Timer1")->isActive());
    }

    void firstSpaceStartsPlaybackSecondPausesIt() {
        auto form = FormWithVideo();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Focus in the path editor, so Space must pass through a text control to toggle playback.
        Child<QLineEdit>(*form, "path")->setFocus();
        const int64_t start = form->Session.Playback().DecodePositionUs;
        bool playing = false;
        bool timerRunning = false;
        // The second Space comes once the loop the first one started has decoded on.
        ActWhen second([&] { return form->Session.Playback().DecodePositionUs > start; },
                       [&] {
                           playing = !form->Session.Playback().Stopped;
                           timerRunning = Child<QTimer>(*form, "Timer1")->isActive();
                           QTest::keyClick(Child<QLineEdit>(*form, "path"), Qt::Key_Space);
                       });
        // Returns once the second Space has paused the loop it started.
        QTest::keyClick(Child<QLineEdit>(*form, "path"), Qt::Key_Space);
        QVERIFY(second.Fired());
        QVERIFY(playing);
        QVERIFY(timerRunning);
        QVERIFY(form->Session.Playback().Stopped);
        QVERIFY(!Child<QTimer>(*form, "Timer1")->isActive());
        // The decoder stays where playback paused: the clock counts the pictures shown.
        QCOMPARE(form->Session.Playback().DecodePositionUs,
                 form->Session.Decoder().FrameTime() + 40000);
    }

    void spaceWorksWhileThePlayButtonsAreDisabled() {
        auto form = FormWithVideo();
        QVERIFY(form);
        // With both buttons disabled, Space still has to toggle playback, so it cannot depend on
        // them.
        Child<PictureButton>(*form, "PLAY_BUTTON")->setEnabled(false);
        Child<PictureButton>(*form, "PAUSE_BUTTON")->setEnabled(false);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Pauses through the controller as soon as playback is running, so the key click below
        // returns.
        ActWhen pause([&] { return !form->Session.Playback().Stopped; },
                      [&] { Child<PlaybackController>(*form, "PlaybackController")->Pause(); });
        // Through the window, as the keyboard delivers it, to whichever control has the focus.
        QTest::keyClick(form->windowHandle(), Qt::Key_Space);
        QVERIFY(pause.Fired()); // playback ran
        QVERIFY(form->Session.Playback().Stopped);
    }

    void escapeHeldSetsAbortSeekUntilReleased() {
        MainWindow form(nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Child<QLineEdit>(form, "path")->setFocus();
        KeyWitness witness(form);
        Child<QLineEdit>(form, "path")->installEventFilter(&witness);
        // A press without a release: AbortSeek must stay set for as long as the key is held.
        QTest::keyPress(Child<QLineEdit>(form, "path"), Qt::Key_Escape);
        QVERIFY(form.Session.Playback().AbortSeek);
        QCOMPARE(witness.Keys, 1);
        QVERIFY(witness.AbortSeekSeen); // the window saw the key before the control did
        // A held key repeats as release and press pairs marked as repeats.
        QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        // Sent directly with the autorepeat flag; such a release must not clear AbortSeek.
        QApplication::sendEvent(Child<QLineEdit>(form, "path"), &repeatUp);
        QVERIFY(form.Session.Playback().AbortSeek);
        QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(Child<QLineEdit>(form, "path"), &repeatDown);
        QVERIFY(form.Session.Playback().AbortSeek);
        // Only a real, non-repeat release clears the flag.
        QTest::keyRelease(Child<QLineEdit>(form, "path"), Qt::Key_Escape);
        QVERIFY(!form.Session.Playback().AbortSeek);
    }

    void closingDuringPlaybackEndsItAndReleasesOnlyAfterTheLoop() {
        auto form = FormWithVideo();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Starts true, so the check fails if the action never ran.
        bool releasedInsideLoop = true;
        bool closed = false;
        // Closed from inside the play loop once it has shown a picture of its own.
        const int before = fixtures::ReadFrameNumber(form->Session.PreviewBitmap());
        ActWhen close(
            [&] {
                return !form->Session.Playback().Stopped &&
                       fixtures::ReadFrameNumber(form->Session.PreviewBitmap()) > before;
            },
            [&] {
                closed = form->close();
                // Read right after close(), while the play loop is still running; resources must
                // not yet be released.
                releasedInsideLoop = form->ResourcesReleased() || !form->Session.HasDecoder();
            });
        // Returns only after the play loop has ended.
        QTest::keyClick(form->windowHandle(), Qt::Key_Space);
        QVERIFY(closed);
        QVERIFY(!releasedInsideLoop);
        QVERIFY(form->Session.Playback().Stopped);
        QVERIFY(!Child<QTimer>(*form, "Timer1")->isActive());
        QVERIFY(form->ResourcesReleased());
        QVERIFY(!form->Session.HasDecoder());
        // Space after the close finds nothing to play.
        Child<PlaybackController>(*form, "PlaybackController")->Play();
        QVERIFY(form->Session.Playback().Stopped);
    }

    void aboutFromTheMenuCentresOverTheMainWindow() {
        MainWindow form(nullptr);
        AboutWindow about;
        form.AttachAboutWindow(&about);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QPoint at;
        // Queued with about as context; it records where the about window appeared, then closes
        // it.
        QTimer::singleShot(0, &about, [&] {
            QTRY_VERIFY(about.isVisible());
            at = about.pos();
            about.close();
        });
        // BrioButton3 opens the popup menu; the test then hides it and triggers the About action
        // directly instead of clicking its item.
        QTest::mouseClick(Child<PictureButton>(form, "BrioButton3"), Qt::LeftButton, {},
                          QPoint(5, 5));
        QTRY_VERIFY(Child<QMenu>(form, "PopupMenu")->isVisible());
        Child<QMenu>(form, "PopupMenu")->hide();
        Child<QAction>(form, "About1")->trigger();
        const QRect g = form.frameGeometry();
        // 395 and 265 are half the form's 790×530, and 200 and 117 half the about window's
        // 400×234. The about window is centred over the form's frame geometry.
        QCOMPARE(at, QPoint(g.left() + 395 - 200, g.top() + 265 - 117));
    }
};

QTEST_MAIN(StartupUiTest)
#include "StartupUiTest.moc"
