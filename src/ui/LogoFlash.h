#pragma once

#include <QDialog>
#include <QTimer>

class HoverImage;

// The splash: fades in, stays fully visible for two seconds and fades out, then closes.
// A click hurries it along: a press or release while it fades in jumps to the hold, one
// during the hold starts the fade-out.
class LogoFlash : public QDialog {
    Q_OBJECT
  public:
    static constexpr int FadeInStep = 15;
    static constexpr int FadeOutStep = 10;

    explicit LogoFlash(QWidget *parent = nullptr);

    // The fade's state: the opacity the next step sets (0..255, below 0 once it has faded
    // out) and whether it is fading out.
    int Alpha() const { return FadeAlpha; }
    bool FadingOut() const { return FadeOutStarted; }
    // The fade's steps, 30 ms apart, and the two-second hold between fading in and out.
    QTimer &FadeTimer() { return Fade; }
    QTimer &HoldTimer() { return Hold; }

  protected:
    void showEvent(QShowEvent *e) override;

  private:
    void onFadeStep();
    void onHoldEnded();
    void SetOpacity(int alpha);
    void HurryOn();

    HoverImage *Picture;
    QTimer Fade;
    QTimer Hold;
    int FadeAlpha = 0;
    bool FadeOutStarted = false;
};
