/*
 * Tests PictureButton: it cuts a four-frame strip into normal, hover, pressed and disabled
 * pictures, and fades between normal and hover in steps of 10 alpha. MakeStrip builds a strip of
 * flat colours, so one centre pixel or a scan of the whole picture shows which frame or blend is
 * on the button. Blended computes the expected mix through SharedHoverBlend, so expected colours
 * carry the blend's own rounding. init parks the pointer outside the button and stretches the fade
 * timer to an hour, so the tests drive each step with StepFade. Only theRealTimerFinishesTheFade
 * puts the 10 ms interval back.
 */
#include "ui/HoverBlend.h"
#include "ui/PictureButton.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// Four flat frames in easy colours, three leftover columns in magenta that must never
// show.
const QRgb Normal = qRgb(40, 80, 120);
const QRgb Hover = qRgb(240, 200, 20);
const QRgb Pressed = qRgb(10, 150, 10);
const QRgb Disabled = qRgb(128, 128, 128);
constexpr int FrameWidth = 30;
constexpr int FrameHeight = 20;

QImage MakeStrip() {
    // 4 × 30 + 3 = 123 columns; the button takes 123 / 4 = 30 per frame, so the three magenta
    // columns fall past frame 3.
    QImage strip(FrameWidth * 4 + 3, FrameHeight, QImage::Format_RGB32);
    strip.fill(qRgb(255, 0, 255));
    QPainter p(&strip);
    const QRgb colours[] = {Normal, Hover, Pressed, Disabled};
    for (int i = 0; i < 4; ++i)
        p.fillRect(i * FrameWidth, 0, FrameWidth, FrameHeight, QColor(colours[i]));
    return strip;
}

QRgb Blended(int alpha) {
    // Channels go in blue, green, red order; Blend mixes into n in place, and the colour is
    // rebuilt from n.
    uint8_t n[3] = {uint8_t(qBlue(Normal)), uint8_t(qGreen(Normal)), uint8_t(qRed(Normal))};
    const uint8_t h[3] = {uint8_t(qBlue(Hover)), uint8_t(qGreen(Hover)), uint8_t(qRed(Hover))};
    SharedHoverBlend().Blend(n, h, 3, alpha);
    return qRgb(n[2], n[1], n[0]);
}

QRgb ShownColour(const PictureButton &b) {
    // ORing in 0xff000000 forces full alpha, so comparisons with qRgb values ignore the picture's
    // alpha byte.
    return b.Shown().pixel(FrameWidth / 2, FrameHeight / 2) | 0xff000000u;
}

// Every pixel of the picture on the button is this colour.
bool ShowsOnly(const PictureButton &b, QRgb colour) {
    const QImage img = b.Shown().convertToFormat(QImage::Format_RGB32);
    // A picture that is not exactly one frame, such as the whole strip, fails here.
    if (img.size() != QSize(FrameWidth, FrameHeight))
        return false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) | 0xff000000u) != (colour | 0xff000000u))
                return false;
    return true;
}

} // namespace

class PictureButtonUiTest : public QObject {
    Q_OBJECT

    QWidget *host = nullptr;
    PictureButton *button = nullptr;

    const QPoint inside{FrameWidth / 2, FrameHeight / 2};
    // (150, 150) on the 200×200 host lies well clear of the button at (20, 20), which is 30×20.
    const QPoint outsideOnHost{150, 150};

    void enter() { QTest::mouseMove(button, inside); }
    void leave() { QTest::mouseMove(host, outsideOnHost); }

  private slots:
    void init() {
        host = new QWidget;
        host->resize(200, 200);
        button = new PictureButton(host);
        button->move(20, 20);
        button->setPicture(MakeStrip());
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        QTest::mouseMove(host, outsideOnHost);
        // The default interval is checked before it is stretched.
        QCOMPARE(button->FadeTimer().interval(), 10);
        // The steps are driven by hand; the timer itself only has to be running.
        button->FadeTimer().setInterval(60 * 60 * 1000);
    }
    void cleanup() {
        delete host;
        host = nullptr;
    }

    void pictureSizesTheButtonAndTurnsTheFadeOn() {
        PictureButton fresh;
        // With no picture the button is 105×105 and does not fade; setPicture sizes it to one
        // frame and turns fading on.
        QCOMPARE(fresh.size(), QSize(105, 105));
        QVERIFY(!fresh.Fades());
        QCOMPARE(button->size(), QSize(FrameWidth, FrameHeight)); // 123 div 4
        QVERIFY(button->Fades());
        // 123 div 4 is 30: the three magenta columns at the end never show.
        QCOMPARE(button->Frame(3).pixel(FrameWidth - 1, 0) | 0xff000000u, Disabled | 0xff000000u);
    }

    void withoutAniEnterAndLeaveSwitchAtOnce() {
        button->setFades(false);
        enter();
        QVERIFY(!button->FadeRunning());
        QVERIFY(ShowsOnly(*button, Hover));
        leave();
        QVERIFY(ShowsOnly(*button, Normal));
    }

    void fadeInStepsByTenAndEndsOnTheHoverFrame() {
        enter();
        QVERIFY(button->FadingIn());
        QVERIFY(button->FadeRunning());
        // Steps draw alpha 0, 10, ... 240; the 26th draws 250 and then the hover frame.
        for (int alpha = 0; alpha <= 240; alpha += 10) {
            button->StepFade();
            QCOMPARE(ShownColour(*button), Blended(alpha));
            // Alpha() gives the value the next step will draw, always 10 past the one just shown.
            QCOMPARE(button->Alpha(), alpha + 10);
        }
        QVERIFY(button->FadeRunning());
        button->StepFade();
        QVERIFY(ShowsOnly(*button, Hover));
        QCOMPARE(button->Alpha(), 255);
        QVERIFY(!button->FadeRunning());
        QVERIFY(!button->FadingIn());
    }

    void fadeOutRunsFrom255DownToTheNormalFrame() {
        enter();
        // Exactly 26 steps finish a fade-in, as the previous test shows.
        for (int i = 0; i < 26; ++i)
            button->StepFade();
        QVERIFY(!button->FadeRunning());
        leave();
        QVERIFY(button->FadingOut());
        // 255, 245, ... 15; the 26th step draws 5 and then the normal frame.
        for (int alpha = 255; alpha >= 15; alpha -= 10) {
            button->StepFade();
            QCOMPARE(ShownColour(*button), Blended(alpha));
        }
        button->StepFade();
        QVERIFY(ShowsOnly(*button, Normal));
        QCOMPARE(button->Alpha(), 0);
        QVERIFY(!button->FadeRunning());
    }

    void leavingMidFadeReversesFromTheReachedAlpha() {
        enter();
        for (int i = 0; i < 6; ++i) // drew 0..50, alpha is now 60
            button->StepFade();
        QCOMPARE(button->Alpha(), 60);
        leave();
        QVERIFY(button->FadingOut());
        QVERIFY(!button->FadingIn());
        button->StepFade();
        // The fade turns around from the alpha already reached: it draws 60, then 50, leaving 40,
        // rather than restarting at 255.
        QCOMPARE(ShownColour(*button), Blended(60));
        button->StepFade();
        QCOMPARE(ShownColour(*button), Blended(50));
        QCOMPARE(button->Alpha(), 40);
    }

    void theRealTimerFinishesTheFade() {
        button->FadeTimer().setInterval(10);
        enter();
        // At 10 ms a step, the 26 steps take a few hundred ms, far within the 5000 ms allowed.
        QTRY_VERIFY_WITH_TIMEOUT(!button->FadeRunning(), 5000);
        QVERIFY(ShowsOnly(*button, Hover));
    }

    void disabledButtonShowsFrameThreeAndIgnoresThePointer() {
        QSignalSpy clicks(button, &PictureButton::OnClick);
        button->setEnabled(false);
        // QTRY because the disabled picture may come with a later repaint.
        QTRY_VERIFY(ShowsOnly(*button, Disabled));
        enter();
        QVERIFY(!button->FadeRunning());
        QTest::mouseClick(button, Qt::LeftButton, {}, inside);
        QVERIFY(ShowsOnly(*button, Disabled));
        QCOMPARE(clicks.count(), 0);
        button->setEnabled(true);
        QTRY_VERIFY(ShowsOnly(*button, Normal));
    }

    void repaintWhileHoveredShowsTheNormalFrame() {
        button->setFades(false);
        enter();
        QVERIFY(ShowsOnly(*button, Hover));
        button->repaint();
        // A repaint shows the normal frame even with the pointer still over the button.
        QVERIFY(ShowsOnly(*button, Normal));
    }

    void pressShowsThePressedFrameAndStopsTheFade() {
        enter();
        button->StepFade();
        QTest::mousePress(button, Qt::LeftButton, {}, inside);
        QVERIFY(ShowsOnly(*button, Pressed));
        QVERIFY(!button->FadeRunning());
        // Pressing mid-fade stops the fade and sets alpha to 255, so the leave after the release
        // fades out from full hover.
        QCOMPARE(button->Alpha(), 255);
        QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
        QVERIFY(ShowsOnly(*button, Hover));
        // The next leave fades out from the full hover picture.
        leave();
        button->StepFade();
        QCOMPARE(ShownColour(*button), Blended(255));
    }

    void onClickOnlyForACompletedLeftClick() {
        QSignalSpy clicks(button, &PictureButton::OnClick);
        QSignalSpy downs(button, &PictureButton::OnMouseDown);
        QSignalSpy ups(button, &PictureButton::OnMouseUp);
        QTest::mouseClick(button, Qt::RightButton, {}, inside);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(downs.count(), 1);
        QTest::mousePress(button, Qt::LeftButton, {}, inside);
        // Released 70 px from the left edge, past the 30 px width, so there is no OnClick.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(FrameWidth + 40, 5));
        QCOMPARE(clicks.count(), 0);
        QTest::mouseClick(button, Qt::LeftButton, {}, inside);
        QCOMPARE(clicks.count(), 1);
        // One OnMouseUp per release: the right click, the release outside and the full left click.
        QCOMPARE(ups.count(), 3);
    }

    void enterAndLeaveEventsFollowTheButtonsOwnHandling() {
        bool fadingAtEnter = false, fadingOutAtLeave = false;
        connect(button, &PictureButton::OnMouseEnter, this,
                [&] { fadingAtEnter = button->FadingIn(); });
        connect(button, &PictureButton::OnMouseLeave, this,
                [&] { fadingOutAtLeave = button->FadingOut(); });
        enter();
        leave();
        QVERIFY(fadingAtEnter);
        QVERIFY(fadingOutAtLeave);
    }

    void captionSitsLeftOfCentre() {
        PictureButton wide(host);
        // An 800-wide strip gives a 200×40 button, so its middle is at x 100.
        QImage strip(4 * 200, 40, QImage::Format_RGB32);
        strip.fill(Qt::white);
        wide.setPicture(strip);
        wide.move(0, 100);
        wide.show();
        wide.setCaptionColor(Qt::red);
        wide.setCaption("Go");
        const QImage shot = wide.grab().toImage();
        int left = -1, right = -1;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) < 80) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
        QVERIFY(left >= 0);
        QVERIFY(qAbs(left - wide.CaptionLeft()) <= 3);
        QVERIFY((left + right) / 2 < 100 - 10); // centre of the text is 20 px left of the middle
    }
};

QTEST_MAIN(PictureButtonUiTest)
#include "PictureButtonUiTest.moc"
