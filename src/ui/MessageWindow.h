#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class PictureButton;
class HoverImage;

// The answer of the message window, program-wide: the caller sets the mode and the text,
// shows the window and reads the flags when it returns.
enum : int { MessageQuestion = 0, MessageNotice = 1, MessageOverwrite = 2 };
extern int MessageMode; // which buttons the window shows: question, notice or overwrite
extern QString MessageText;
extern bool ResultOk;
extern bool ResultYesToAll;
extern bool ResultCancel;

// The program's own message window: a short text with one, two or four buttons. The flags
// are cleared every time it becomes the active window, and keep their values after it
// closes until the next time.
//
// From the keyboard: Enter answers with the button that has the focus (Ok when the window
// opens), Space presses it, Escape answers Cancel (or closes a notice as its close button
// does), and Tab and the arrow keys move between the buttons.
class MessageWindow : public QDialog {
    Q_OBJECT
  public:
    explicit MessageWindow(QWidget *parent = nullptr);

    // The full text shown while the pointer rests on the message (the whole of a file name
    // the message shows cut), or none.
    void SetHint(const QString &hint);

    // The strip the four buttons draw themselves from (the one the main window draws with).
    void setButtonStrip(const QImage &strip) { ButtonStrip = strip; }

  protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

  private:
    // Clears the answer and shows the buttons of the message mode and the message text. A
    // new message starts with the focus on Ok; otherwise the focused button keeps it.
    void PrepareForMessage(bool newMessage);
    HoverImage *FocusedButton() const;
    void DrawCell(HoverImage *button, int cellX);
    void Wire(HoverImage *button);
    void ButtonReleased(HoverImage *button);
    int RowOf(const HoverImage *button) const;

    HoverImage *Background;
    QLabel *Message;
    PictureButton *CloseButton;
    HoverImage *OkButton;
    HoverImage *YesAllButton;
    HoverImage *NoButton;
    HoverImage *CancelButton;

    QImage ButtonStrip;
    HoverImage *PressedButton = nullptr;
    HoverImage *SpaceButton = nullptr; // the button Space went down on
};

// The one message window of the program, created at start-up.
extern MessageWindow *SharedMessageWindow;
