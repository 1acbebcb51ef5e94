/*
 * Runs playback of a VideoSession on the caller's thread and pumps input between pictures, with a
 * timer reporting the shown time. BusyLoop guards count nested loops that use the decoder. Close
 * inside such a loop only sets ReleasePending, and the guard whose end brings the count to zero
 * calls Release. Release gives the session's decoder back once and emits DecoderReleased.
 */
#include "app/PlaybackController.h"

namespace {

// Between two pictures the loop waits this long, handling input meanwhile.
constexpr int32_t TurnDelayMs = 30;
constexpr int PositionIntervalMs = 200;

} // namespace

PlaybackController::PlaybackController(VideoSession &session, MessagePump &pump, QObject *parent)
    : QObject(parent), Session(session), Pump(pump) {
    setObjectName("PlaybackController");
    PlaybackTimer.setParent(this);
    PlaybackTimer.setObjectName("Timer1");
    PlaybackTimer.setInterval(PositionIntervalMs);
    connect(&PlaybackTimer, &QTimer::timeout, this, &PlaybackController::ReportPosition);
}

PlaybackController::BusyLoop::BusyLoop(PlaybackController &player) : Player(player) {
    ++Player.BusyLoops;
}

PlaybackController::BusyLoop::~BusyLoop() {
    // Only the outermost guard's end can release, and only when a Close arrived while loops were
    // running.
    if (--Player.BusyLoops == 0 && Player.ReleasePending)
        Player.Release();
}

bool PlaybackController::Usable() const {
    return !Released && !ReleasePending && Session.HasDecoder();
}

void PlaybackController::Play() {
    // A second loop inside the first would only race it for the decoder.
    if (!Usable() || !Session.Loaded() || Playing())
        return;
    // The guard is taken before pumping, so a Close handled during PumpDelay defers the release
    // until this loop returns.
    BusyLoop busy(*this);
    PlaybackTimer.start();
    Session.SetStopped(false);
    // Input handled in PumpDelay can call Pause and end the loop; PlayTurn returning false ends it
    // too.
    while (Playing() && Session.PlayTurn())
        Pump.PumpDelay(TurnDelayMs);
    // The timer is stopped and the session marked stopped even when PlayTurn ended the loop.
    Pause();
}

void PlaybackController::Pause() {
    Session.SetStopped(true);
    PlaybackTimer.stop();
}

void PlaybackController::TogglePlay() {
    if (Playing())
        Pause();
    else
        Play();
}

bool PlaybackController::Stop() {
    Pause();
    if (!Usable())
        return false;
    BusyLoop busy(*this);
    Session.Rewind();
    return true;
}

void PlaybackController::Close() {
    Pause();
    if (BusyLoops > 0)
        ReleasePending = true;
    else
        Release();
}

void PlaybackController::Release() {
    ReleasePending = false;
    // A repeated release only clears the pending flag.
    if (Released)
        return;
    Session.Release();
    Released = true;
    emit DecoderReleased();
}

void PlaybackController::ReportPosition() {
    if (!Usable())
        return;
    const int64_t shown = Session.EffectiveFrameTime();
    // A time of 0 or less is not reported.
    if (shown > 0)
        emit PositionReached(shown);
}
