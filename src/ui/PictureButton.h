#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

// The picture button every window is built from. Its picture is a strip of four equal
// frames side by side (normal, hover, pressed, disabled), each strip width div 4 wide;
// columns left over by the division are never shown. With fading on, entering and leaving
// fade between the normal and the hover frame in steps of 10 every 10 ms.
//
// The button draws in response to the pointer. A repaint asked for by the window system
// shows the plain normal (or disabled) frame, whatever the pointer is doing.
//
// From the keyboard the button is reached with Tab, shows a focus mark while it has the
// focus, and is pressed with Space (on its release, as a click is) or Enter.
class PictureButton : public QWidget {
    Q_OBJECT
  public:
    static constexpr int FadeStepMs = 10;
    static constexpr int FadeStep = 10;

    explicit PictureButton(QWidget *parent = nullptr);
    ~PictureButton() override;

    // Copies the strip in; a non-empty strip sizes the button to one frame and turns the
    // fade on.
    void setPicture(const QImage &strip);
    const QImage &Picture() const { return Strip; }
    QImage Frame(int index) const;

    bool Fades() const { return FadeOn; }
    void setFades(bool on) { FadeOn = on; }

    QString Caption() const { return CaptionText; }
    void setCaption(const QString &text);
    QColor CaptionColor() const { return CaptionInk; }
    void setCaptionColor(const QColor &colour);

    // The hint is the tool tip; ShowHint decides whether it appears.
    bool ShowHint() const { return HintOn; }
    void setShowHint(bool on) { HintOn = on; }

    // The fade's state, for the window and for tests.
    int Alpha() const { return FadeAlpha; }
    bool FadingIn() const { return FadeIn; }
    bool FadingOut() const { return FadeOut; }
    bool FadeRunning() const { return Timer.isActive(); }
    QTimer &FadeTimer() { return Timer; }
    // The picture on the button's surface now, caption excluded.
    const QImage &Shown() const { return Surface; }
    // Where the caption's left edge goes: left of centre by 20 pixels.
    int CaptionLeft() const;

    // One step of the fade, run by the 10 ms timer.
    void StepFade();

  signals:
    void OnClick();
    void OnMouseEnter();
    void OnMouseLeave();
    void OnMouseDown(Qt::MouseButton button, QPoint position);
    void OnMouseUp(Qt::MouseButton button, QPoint position);
    void OnMouseMove(QPoint position);

  protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

  private:
    void StopFade();
    void Draw(const QImage &picture);
    QImage RestingFrame() const;

    QImage Strip;
    QImage Surface;
    bool SelfDraw = false;
    bool FadeOn = false;
    QString CaptionText;
    QColor CaptionInk = Qt::black;
    bool HintOn = true;

    int FadeAlpha = 0;
    bool FadeIn = false;
    bool FadeOut = false;
    QTimer Timer;
    QImage WorkNormal; // 24-bit copies of frames 0 and 1 for the blend
    QImage WorkHover;
    bool Pressed = false;
    bool SpaceDown = false;
};
