#pragma once

#include "app/VideoSession.h"

#include <QObject>
#include <QTimer>

#include <cstdint>

// The player's rules over a session, without a window: the play loop that shows picture
// after picture while the user's input is handled between them, the timer that reports the
// position meanwhile, pause and stop, and the closing that gives the decoder back.
//
// Loops that use the decoder (playing, seeking, exporting) run on the caller's thread and
// pump input; a close that arrives inside one must not pull the decoder from under it. Such
// loops hold a BusyLoop, and the release waits for the outermost one to end.
class PlaybackController : public QObject {
    Q_OBJECT
  public:
    PlaybackController(VideoSession &session, MessagePump &pump, QObject *parent = nullptr);

    class BusyLoop {
      public:
        explicit BusyLoop(PlaybackController &player);
        ~BusyLoop();
        BusyLoop(const BusyLoop &) = delete;
        BusyLoop &operator=(const BusyLoop &) = delete;

      private:
        PlaybackController &Player;
    };

    // Something to look at and a decoder to ask: false once closing has begun.
    bool Usable() const;
    // True once closing has given back the decoder.
    bool ResourcesReleased() const { return Released; }
    bool Playing() const { return !Session.Playback().Stopped; }

    // Shows picture after picture until paused, stopped, or the end of the work area or of
    // the stream; returns when the loop has ended. A second call while playing does nothing.
    void Play();
    // Ends the play loop where it stands.
    void Pause();
    void TogglePlay();
    // Ends the play loop and goes back to the start of the work area. False when there is
    // no decoder to go back with.
    bool Stop();
    // Ends whatever plays and gives the decoder back, at once or when the outermost busy
    // loop ends.
    void Close();

  signals:
    // Every 200 ms while playing: the time of the picture on screen, when it has one.
    void PositionReached(int64_t timeUs);
    // The decoder has been given back; the window lets go of what it held for it.
    void DecoderReleased();

  private:
    void ReportPosition();
    void Release();

    VideoSession &Session;
    MessagePump &Pump;
    QTimer PlaybackTimer;
    int BusyLoops = 0;
    bool ReleasePending = false;
    bool Released = false;
};
