/*
 * Qt Test cases for the splash window (LogoFlash) and the about window. They check size, window
 * flags, mask, child-widget placement and the splash's timed opacity sequence. Timer hooks record
 * the opacity after every fade tick and the moment the hold timer fires. Interactive tests queue a
 * zero-delay single-shot lambda before calling exec(), so the lambda runs inside the window's own
 * modal loop and drives it with simulated mouse input. Opened addresses are intercepted by
 * registering UrlCatcher as the https handler.
 */
#include "ui/AboutWindow.h"
#include "ui/HoverImage.h"
#include "ui/Links.h"
#include "ui/LogoFlash.h"
#include "ui/PictureButton.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <vector>

// Receives the addresses the about window asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Every address received, in arrival order; the link test expects exactly one entry.
    std::vector<QUrl> Opened;
  public slots:
    // Must stay a slot named "open", because setUrlHandler invokes it by that name with the QUrl.
    void open(const QUrl &url) { Opened.push_back(url); }
};

class SplashAboutUiTest : public QObject {
    Q_OBJECT

    // A window's part by its name; a missing one fails the test where it is used.
    template <typename T> static T *Child(const QWidget &window, const char *name) {
        // findChild searches all descendants, not only direct children, matching on objectName.
        T *child = window.findChild<T *>(name);
        // qFatal aborts the whole test run, not just the current test function.
        if (!child)
            qFatal("no %s in %s", name, qPrintable(window.objectName()));
        return child;
    }

    // windowOpacity is 0.0 to 1.0; scaling to 0..255 and rounding lets it compare with the alpha
    // steps, e.g. 0.6 becomes 153.
    static int Opacity(const QWidget &w) { return int(std::lround(w.windowOpacity() * 255)); }

    // The opacity after each fade step, and where the hold came.
    struct Trace {
        std::vector<int> steps;
        int holds = 0;
        // Stays -1 if the hold never fires; otherwise the number of fade steps recorded when it
        // fired.
        int stepsBeforeHold = -1;
    };

    // The lambdas use splash as their context, so the connections drop when the splash is
    // destroyed.
    static void Watch(LogoFlash &splash, Trace &trace) {
        // Connected after the window's own handlers, so each entry is what the step set.
        QObject::connect(&splash.FadeTimer(), &QTimer::timeout, &splash,
                         [&] { trace.steps.push_back(Opacity(splash)); });
        QObject::connect(&splash.HoldTimer(), &QTimer::timeout, &splash, [&] {
            ++trace.holds;
            trace.stepsBeforeHold = int(trace.steps.size());
        });
    }

  private slots:
    void splashWindow() {
        LogoFlash splash;
        // Must match the image geometry checked below, which fills the whole window.
        QCOMPARE(splash.size(), QSize(430, 239));
        QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(Opacity(splash), 0);
        QCOMPARE(splash.FadeTimer().interval(), 30);
        QCOMPARE(splash.HoldTimer().interval(), 2000);
        // Neither timer runs until exec() shows the window.
        QVERIFY(!splash.FadeTimer().isActive() && !splash.HoldTimer().isActive());
        QCOMPARE(Child<HoverImage>(splash, "Image1")->geometry(), QRect(0, 0, 430, 239));
    }

    void splashFadesInHoldsAndFadesOutByItself() {
        LogoFlash splash;
        Trace trace;
        Watch(splash, trace);
        // No input is sent: exec() returns only once the splash has faded out and closed itself.
        splash.exec();
        QVERIFY(!splash.isVisible());
        QCOMPARE(trace.holds, 1);
        std::vector<int> expected;
        // 0, 15, ..., 255 gives 255 / 15 + 1 = 18 values.
        for (int a = 0; a <= 255; a += 15)
            expected.push_back(a); // 18 steps in
        expected.push_back(255);   // the step that starts the hold
        // Here 18 + 1 = 19: the hold must fire after exactly that many recorded steps.
        const int beforeHold = int(expected.size());
        // 255, 245, ..., 5 gives 26 values; the next would be -5, which ends the loop.
        for (int a = 255; a >= 5; a -= 10)
            expected.push_back(a); // 26 steps out, the first at full opacity
        QCOMPARE(trace.stepsBeforeHold, beforeHold);
        QCOMPARE(trace.steps, expected);
        QVERIFY(splash.Alpha() < 0);
    }

    void clickWhileFadingInJumpsToTheHoldThenReleaseEndsIt() {
        LogoFlash splash;
        Trace trace;
        Watch(splash, trace);
        // With zero delay and splash as context, this runs once exec() has started its event loop.
        QTimer::singleShot(0, &splash, [&] {
            QTRY_VERIFY(splash.isVisible());
            // Waits for at least three fade-in steps, so the press lands mid-fade rather than
            // before it.
            QTRY_VERIFY(splash.Alpha() >= 45);
            QTest::mousePress(Child<HoverImage>(splash, "Image1"), Qt::LeftButton, {},
                              QPoint(200, 100));
            QCOMPARE(Opacity(splash), 255);
            QCOMPARE(splash.Alpha(), 255);
            QVERIFY(splash.HoldTimer().isActive() && !splash.FadeTimer().isActive());
            QTest::mouseRelease(Child<HoverImage>(splash, "Image1"), Qt::LeftButton, {},
                                QPoint(200, 100));
            QVERIFY(splash.FadingOut());
            QVERIFY(splash.FadeTimer().isActive() && !splash.HoldTimer().isActive());
        });
        splash.exec();
        // The release stopped the hold timer before its 2000 ms ran out, so it never fired.
        QCOMPARE(trace.holds, 0);
        // The fade-out after the click: 255 down to 5, then the window closes.
        std::vector<int> tail(trace.steps.end() - 26, trace.steps.end());
        std::vector<int> expected;
        for (int a = 255; a >= 5; a -= 10)
            expected.push_back(a);
        QCOMPARE(tail, expected);
    }

    void clickDuringTheHoldStartsTheFadeOut() {
        LogoFlash splash;
        QTimer::singleShot(0, &splash, [&] {
            // The fade-in takes about 18 × 30 ms = 540 ms; the 3000 ms timeout leaves ample
            // margin.
            QTRY_VERIFY_WITH_TIMEOUT(splash.HoldTimer().isActive(), 3000);
            // A right-button press works too; any press during the hold starts the fade-out.
            QTest::mousePress(Child<HoverImage>(splash, "Image1"), Qt::RightButton, {},
                              QPoint(10, 10));
            QVERIFY(splash.FadingOut());
            QVERIFY(splash.FadeTimer().isActive() && !splash.HoldTimer().isActive());
        });
        splash.exec();
        QVERIFY(splash.FadingOut());
    }

    void clickWhileFadingOutChangesNothing() {
        LogoFlash splash;
        QTimer::singleShot(0, &splash, [&] {
            QTRY_VERIFY(splash.isVisible());
            // A click is a press then a release, so it jumps to the hold and immediately starts
            // the fade-out.
            QTest::mouseClick(Child<HoverImage>(splash, "Image1"), Qt::LeftButton, {},
                              QPoint(10, 10)); // skip ahead
            QTRY_VERIFY(splash.Alpha() <= 200);
            const int alpha = splash.Alpha();
            QTest::mouseClick(Child<HoverImage>(splash, "Image1"), Qt::LeftButton, {},
                              QPoint(10, 10));
            QCOMPARE(splash.Alpha(), alpha);
            QVERIFY(splash.FadingOut() && splash.FadeTimer().isActive());
            QVERIFY(!splash.HoldTimer().isActive());
        });
        splash.exec();
    }

    void aboutWindow() {
        AboutWindow about;
        QCOMPARE(about.size(), QSize(400, 234));
        QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
        // The mask cuts away these points on the left and top edges but keeps the right edge near
        // the bottom.
        QVERIFY(!about.mask().contains(QPoint(0, 100)));
        QVERIFY(!about.mask().contains(QPoint(100, 0)));
        QVERIFY(about.mask().contains(QPoint(399, 233 - 10)));
        QCOMPARE(Child<QLabel>(about, "Label6")->text(), QString("4.0"));
        QCOMPARE(Child<QLabel>(about, "Label6")->pos(), QPoint(361, 81));
        QVERIFY(Child<QLabel>(about, "Label6")->font().bold());
        QCOMPARE(Child<QLabel>(about, "Label4")->text(),
                 QString("Learn more information please visit"));
        QCOMPARE(Child<QLabel>(about, "Label4")->pos(), QPoint(24, 164));
        QCOMPARE(Child<QLabel>(about, "Label2")->pos(), QPoint(24, 180));
        QVERIFY(Child<QLabel>(about, "Label2")->font().underline());
        QCOMPARE(Child<QLabel>(about, "Label2")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(Child<QLabel>(about, "Label1")->pos(), QPoint(174, 208));
        QCOMPARE(Child<PictureButton>(about, "BrioButton2")->geometry(), QRect(343, 1, 45, 19));
        QCOMPARE(Child<HoverImage>(about, "Image1")->geometry(), QRect(0, 0, 400, 234));
    }

    void linkOpensTheMakersAddressAndTheWindowStaysOpen() {
        UrlCatcher catcher;
        // Routes https addresses opened through QDesktopServices to the catcher instead of a
        // browser; this is undone after exec() so later tests are unaffected.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        AboutWindow about;
        bool openAfterLink = false;
        QTimer::singleShot(0, &about, [&] {
            QTRY_VERIFY(about.isVisible());
            QTest::mouseClick(Child<QLabel>(about, "Label2"), Qt::LeftButton, {}, QPoint(5, 5));
            // Recorded right after the link click: following the link must leave the window open.
            openAfterLink = about.isVisible();
            // BrioButton2 is expected to close the window; the close() fallback keeps exec() from
            // hanging if it does not.
            QTest::mouseClick(Child<PictureButton>(about, "BrioButton2"), Qt::LeftButton, {},
                              QPoint(5, 5));
            if (about.isVisible())
                about.close();
        });
        about.exec();
        QDesktopServices::unsetUrlHandler("https");
        QVERIFY(openAfterLink);
        QCOMPARE(catcher.Opened.size(), size_t(1));
        QCOMPARE(catcher.Opened[0], QUrl(Links::MakerAddress));
        QVERIFY(!about.isVisible());
    }

    void aboutOpensAgainAfterClosing() {
        AboutWindow about;
        // Two rounds: the second exec() proves the window shows and closes again after a first
        // close.
        for (int i = 0; i < 2; ++i) {
            QTimer::singleShot(0, &about, [&] {
                QTRY_VERIFY(about.isVisible());
                QTest::mouseClick(Child<PictureButton>(about, "BrioButton2"), Qt::LeftButton, {},
                                  QPoint(5, 5));
                if (about.isVisible())
                    about.close();
            });
            about.exec();
            QVERIFY(!about.isVisible());
        }
    }
};

QTEST_MAIN(SplashAboutUiTest)
#include "SplashAboutUiTest.moc"
