// The main window's player: its buttons, the preview's click and the position bar, each
// handed to the player or the session, and what the window shows of the result.

#include "ui/MainWindow.h"

#include "ui/PositionBar.h"
#include "ui/TimeEditGroup.h"

void MainWindow::onPlayClicked() {
    Player.Play();
}

void MainWindow::onPauseClicked() {
    Player.Pause();
}

void MainWindow::onStopClicked() {
    // When Stop reports false, the edits and the bar are left as they are.
    if (!Player.Stop())
        return;
    StartTimes->Show(Session.Area().StartUs);
    ShowPositionBar();
}

void MainWindow::onDisplayClicked() {
    Player.TogglePlay();
}

void MainWindow::onPreviousClicked() {
    if (!Player.Usable())
        return;
    // The player is held busy for the step; the edits change only when the session reports that it
    // moved.
    PlaybackController::BusyLoop busy(Player);
    int64_t shown = 0;
    if (Session.StepBack(shown))
        ShowPositionInEdits(shown);
}

void MainWindow::onNextClicked() {
    if (!Player.Usable())
        return;
    PlaybackController::BusyLoop busy(Player);
    int64_t shown = 0;
    if (Session.StepForward(shown))
        ShowPositionInEdits(shown);
}

// travel is handed to the session, which turns it into a time; the bar and the start edits show
// that time only when the jump was taken.
void MainWindow::onPositionBarPressed(int travel) {
    if (!Player.Usable())
        return;
    PlaybackController::BusyLoop busy(Player);
    int64_t t = 0;
    if (Session.JumpToBar(travel, t)) {
        ShowPositionBar();
        StartTimes->Show(t);
    }
}

// Returns false without seeking when the player is unusable; otherwise it returns the session's
// result.
bool MainWindow::SeekAndShow(int64_t timeUs) {
    if (!Player.Usable())
        return false;
    PlaybackController::BusyLoop busy(Player);
    return Session.SeekAndShow(timeUs);
}

void MainWindow::ShowPositionInEdits(int64_t timeUs) {
    StartTimes->Show(timeUs);
    EndTimes->Show(Session.Area().EndUs);
    // The frame index follows the shown time before the bar, which reads it, is redrawn.
    Session.SetFrameIndexFrom(timeUs);
    ShowPositionBar();
}

void MainWindow::ShowPositionBar() {
    // The bar shows the current frame index out of the video's total frame count.
    Position->ShowFrame(Session.Playback().FrameIndex, Session.Info().TotalFrames);
}
