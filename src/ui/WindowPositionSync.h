#pragma once

#include <QObject>

// Keeps the program's idea of where its borderless windows stand equal to the X server's.
//
// A window manager that frames a borderless window exactly where the program placed it
// before showing it (openbox does) owes the window no word about its place: from the
// window's side nothing moved. The toolkit, though, reads the place when the window is
// first configured, which can happen while the manager's new frame still stands at the
// screen's corner; it then takes the window's own coordinates for the screen's, and every
// list, menu and dialog placed from them opens that far up and to the left, and the first
// drag jumps by as much. Each time such a window is exposed, its place is asked of the X
// server, and a difference is told to the window as the manager should have told it.
class WindowPositionSync : public QObject {
    Q_OBJECT
  public:
    // Watches every borderless window of the program from now on; once is enough, and
    // nothing happens away from X11.
    static void Install();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    explicit WindowPositionSync(QObject *parent) : QObject(parent) {}
};
