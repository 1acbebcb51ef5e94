#pragma once

// Acts once a state holds, looked at between the events a running loop handles (the main
// window's play loop pumps them), so a playback test waits for the state it asserts and not
// for a time that a loaded machine may not keep. It acts at most once; a state that never
// comes leaves Fired() false when the loop has ended by itself.

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

class ActWhen : public QObject {
  public:
    ActWhen(std::function<bool()> ready, std::function<void()> act)
        : Ready(std::move(ready)), Act(std::move(act)) {
        Poll.setInterval(2);
        connect(&Poll, &QTimer::timeout, this, [this] {
            if (!Ready())
                return;
            Poll.stop();
            Done = true;
            Act();
        });
        Poll.start();
    }

    bool Fired() const { return Done; }

  private:
    std::function<bool()> Ready;
    std::function<void()> Act;
    QTimer Poll;
    bool Done = false;
};
