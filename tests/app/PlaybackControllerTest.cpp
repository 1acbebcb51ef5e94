// The player's rules without a window: a scripted decoder whose pictures carry their frame
// numbers stands in for FFmpeg, and a pump that lets a test act between two pictures stands
// in for the user's input.

#include "app/PlaybackController.h"

#include "video/ScriptedDecoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

QCoreApplication &Application() {
    static int argc = 1;
    static char name[] = "PlaybackControllerTest";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Records the pictures shown; between two pictures of the play loop it runs the turn's
// action, as input handled meanwhile would, and lets real time pass when asked to.
struct Screen : PictureSink, MessagePump {
    void ShowPicture(TDibRaster &picture) override { Shown.push_back(ScriptedFrameOf(picture)); }
    void ProcessMessages() override {}
    void PumpDelay(int32_t milliseconds) override {
        // A seek pumps a millisecond per picture it decodes on its way; the play loop waits
        // longer between two pictures it shows.
        if (milliseconds <= 1)
            return;
        ++Turns;
        if (RealTime) {
            QEventLoop loop;
            QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (BetweenPictures)
            BetweenPictures(Turns);
    }
    std::vector<int> Shown;
    int Turns = 0;
    bool RealTime = false;
    std::function<void(int)> BetweenPictures;
};

// 250 frames of 40 ms; the work area is the first second unless a test says otherwise.
struct Player {
    Player()
        : Session(std::make_unique<TScriptedDecoder>(), Display, Display),
          Controller(Session, Display) {
        Application();
        Session.Open("LibAV", "clip.avi");
        Session.SetEndAt(1000000);
        Session.Rewind();
        Display.Shown.clear();
    }
    QTimer *PositionTimer() { return Controller.findChild<QTimer *>("Timer1"); }
    Screen Display;
    VideoSession Session;
    PlaybackController Controller;
};

TEST(PlaybackController, PlaysToTheEndOfTheWorkAreaAndStops) {
    Player p;
    p.Display.BetweenPictures = [&](int) {
        EXPECT_TRUE(p.Controller.Playing());
        EXPECT_TRUE(p.PositionTimer()->isActive());
    };
    p.Controller.Play();
    EXPECT_FALSE(p.Controller.Playing());
    EXPECT_FALSE(p.PositionTimer()->isActive());
    ASSERT_FALSE(p.Display.Shown.empty());
    // Frame by frame from the start, up to the picture that reaches the end of the area.
    for (size_t i = 1; i < p.Display.Shown.size(); ++i)
        EXPECT_EQ(p.Display.Shown[i], p.Display.Shown[i - 1] + 1);
    EXPECT_GE(p.Display.Shown.back(), 24);
    EXPECT_LE(p.Display.Shown.back(), 26);
}

TEST(PlaybackController, PauseOrToggleBetweenPicturesEndsTheLoopWhereItStands) {
    for (const bool toggle : {false, true}) {
        SCOPED_TRACE(toggle ? "toggle" : "pause");
        Player p;
        p.Display.BetweenPictures = [&](int turn) {
            if (turn == 5)
                toggle ? p.Controller.TogglePlay() : p.Controller.Pause();
        };
        p.Controller.Play();
        EXPECT_EQ(p.Display.Turns, 5);
        EXPECT_FALSE(p.Controller.Playing());
        EXPECT_TRUE(p.Session.Playback().Stopped);
        EXPECT_FALSE(p.PositionTimer()->isActive());
        const int reached = p.Display.Shown.back();
        EXPECT_GT(reached, 0);
        EXPECT_GT(p.Session.EffectiveFrameTime(), 0) << "paused, not rewound";
    }
}

TEST(PlaybackController, PlayInsideThePlayLoopStartsNoSecondLoop) {
    Player p;
    int nested = 0;
    p.Display.BetweenPictures = [&](int turn) {
        if (turn == 2) {
            const int before = p.Display.Turns;
            p.Controller.Play();
            nested = p.Display.Turns - before;
        }
        if (turn == 4)
            p.Controller.Pause();
    };
    p.Controller.Play();
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(p.Display.Turns, 4);
}

TEST(PlaybackController, StopGoesBackToTheStartOfTheWorkArea) {
    Player p;
    ASSERT_TRUE(p.Session.SetStartAt(400000));
    p.Display.BetweenPictures = [&](int turn) {
        if (turn == 3) {
            EXPECT_TRUE(p.Controller.Stop());
        }
    };
    p.Controller.Play();
    EXPECT_FALSE(p.Controller.Playing());
    EXPECT_EQ(p.Display.Turns, 3);
    EXPECT_EQ(p.Session.Playback().PositionUs, 400000);
    // The picture after the one at the start, as every seek shows.
    EXPECT_EQ(p.Display.Shown.back(), 11);
}

TEST(PlaybackController, CloseInsideTheLoopGivesTheDecoderBackOnlyWhenTheLoopHasEnded) {
    Player p;
    int released = 0;
    QObject::connect(&p.Controller, &PlaybackController::DecoderReleased, [&] { ++released; });
    p.Display.BetweenPictures = [&](int turn) {
        if (turn != 3)
            return;
        p.Controller.Close();
        EXPECT_TRUE(p.Session.HasDecoder()) << "the loop still holds it";
        EXPECT_FALSE(p.Controller.Usable());
        EXPECT_FALSE(p.Controller.Stop()) << "nothing to rewind once closing";
        EXPECT_EQ(released, 0);
    };
    p.Controller.Play();
    EXPECT_EQ(p.Display.Turns, 3);
    EXPECT_FALSE(p.Session.HasDecoder());
    EXPECT_TRUE(p.Controller.ResourcesReleased());
    EXPECT_EQ(released, 1);
    p.Controller.Close();
    EXPECT_EQ(released, 1) << "given back once";
}

TEST(PlaybackController, CloseOutsideAnyLoopGivesTheDecoderBackAtOnce) {
    Player p;
    {
        PlaybackController::BusyLoop seeking(p.Controller);
        PlaybackController::BusyLoop inner(p.Controller);
        p.Controller.Close();
        EXPECT_TRUE(p.Session.HasDecoder());
    }
    EXPECT_FALSE(p.Session.HasDecoder());

    Player q;
    q.Controller.Close();
    EXPECT_FALSE(q.Session.HasDecoder());
    q.Controller.Play();
    EXPECT_EQ(q.Display.Turns, 0) << "nothing plays once closed";
}

TEST(PlaybackController, NothingPlaysBeforeAVideoIsLoaded) {
    Application();
    Screen display;
    VideoSession session(std::make_unique<TScriptedDecoder>(), display, display);
    PlaybackController controller(session, display);
    controller.Play();
    EXPECT_EQ(display.Turns, 0);
    EXPECT_FALSE(controller.Playing());
}

TEST(PlaybackController, ReportsThePositionWhilePlaying) {
    Player p;
    ASSERT_TRUE(p.Session.SetEndAt(4000000));
    p.Session.Rewind();
    p.Display.RealTime = true;
    std::vector<int64_t> reported;
    QObject::connect(&p.Controller, &PlaybackController::PositionReached,
                     [&](int64_t timeUs) { reported.push_back(timeUs); });
    QElapsedTimer clock;
    clock.start();
    p.Display.BetweenPictures = [&](int) {
        if (clock.elapsed() > 700)
            p.Controller.Pause();
    };
    p.Controller.Play();
    ASSERT_FALSE(reported.empty());
    for (size_t i = 1; i < reported.size(); ++i)
        EXPECT_GT(reported[i], reported[i - 1]);
    const size_t count = reported.size();
    QEventLoop idle;
    QTimer::singleShot(450, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_EQ(reported.size(), count) << "silent once paused";
}

} // namespace
