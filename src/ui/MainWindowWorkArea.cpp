// The main window's work area: the "Start" and "End" buttons, the time edits and the
// dropped markers, each handed to the session, and what the window shows of the result.

#include "ui/MainWindow.h"

#include "ui/OutputChoicesPanel.h"
#include "ui/TimeEditGroup.h"
#include "ui/VideoFactsPanel.h"
#include "ui/WorkAreaBar.h"
#include "video/Timing.h"

#include <QSignalBlocker>

void MainWindow::ShowWorkAreaCounts() {
    const WorkArea &area = Session.Area();
    // Before a video opens there is no work area to measure, only a count to follow the rate.
    if (Session.Loaded())
        Facts->ShowWorkAreaLength(TimeText(area.EndUs - area.StartUs));
    Output->ShowTotal(area.ExportCount);
}

void MainWindow::onSetStartClicked() {
    if (!Player.Usable() || !Session.SetStartFromPicture())
        return;
    AreaBar->MoveStartMarker(Session.MarkerPixelsFor(Session.Area().StartUs));
    ShowPositionBar();
}

void MainWindow::onSetEndClicked() {
    if (!Player.Usable() || !Session.SetEndFromPicture())
        return;
    AreaBar->MoveEndMarker(Session.MarkerPixelsFor(Session.Area().EndUs));
    ShowPositionBar();
    EndTimes->Show(Session.Area().EndUs);
}

void MainWindow::onTimeEdited(TimeEditGroup *group) {
    if (!Session.Loaded() || !Player.Usable())
        return;
    const bool end = group == EndTimes;
    PlaybackController::BusyLoop busy(Player);
    setCursor(Qt::WaitCursor);
    const bool taken = end ? Session.SetEndAt(group->Time()) : Session.SetStartAt(group->Time());
    unsetCursor();
    // The group shows the time in force: the one taken, kept inside the video, or the one
    // a refused time left standing.
    const int64_t t = end ? Session.Area().EndUs : Session.Area().StartUs;
    group->Show(t);
    if (!taken)
        return;
    ShowPositionBar();
    const int pixels = Session.MarkerPixelsFor(t);
    if (end)
        AreaBar->MoveEndMarker(pixels);
    else
        AreaBar->MoveStartMarker(pixels);
}

void MainWindow::onMarkerDropped(int pixels, bool end) {
    // Typing meanwhile would fight the drop for the same end of the work area.
    const QSignalBlocker quietStart(StartTimes);
    const QSignalBlocker quietEnd(EndTimes);
    PlaybackController::BusyLoop busy(Player);
    setCursor(Qt::WaitCursor);
    const int64_t t = end ? Session.CommitEndMarker(pixels) : Session.CommitStartMarker(pixels);
    unsetCursor();
    ShowPositionBar();
    (end ? EndTimes : StartTimes)->Show(t);
}
