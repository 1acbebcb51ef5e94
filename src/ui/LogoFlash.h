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

    HoverImage *Image1;
    QTimer Timer1; // fade steps, 30 ms
    QTimer Timer2; // hold, 2000 ms

    int SplashAlpha = 0;
    bool SplashFadingOut = false;

    void FormShow();
    void Timer1Timer();
    void Timer2Timer();
    void Image1MouseDown();
    void Image1MouseUp();

  protected:
    void showEvent(QShowEvent *e) override;

  private:
    void SetOpacity(int alpha);
    void HurryOn();
};

// The splash of this start-up; destroyed once it has closed.
extern LogoFlash *logo_flash;
