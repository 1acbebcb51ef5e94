#include "ui/LogoFlash.h"

#include "ui/HoverImage.h"
#include "ui/Skin.h"

LogoFlash *logo_flash = nullptr;

LogoFlash::LogoFlash(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("logo_flash");
    setWindowTitle("Stillreel");
    setFixedSize(430, 239);
    SetOpacity(0);

    Image1 = new HoverImage(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 430, 239);
    Image1->setPicture(Skin::SplashPicture());
    connect(Image1, &HoverImage::OnMouseDown, this, &LogoFlash::Image1MouseDown);
    connect(Image1, &HoverImage::OnMouseUp, this, &LogoFlash::Image1MouseUp);

    Timer1.setInterval(30);
    Timer2.setInterval(2000);
    connect(&Timer1, &QTimer::timeout, this, &LogoFlash::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &LogoFlash::Timer2Timer);
}

void LogoFlash::SetOpacity(int alpha) {
    setWindowOpacity(alpha / 255.0);
}

void LogoFlash::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    FormShow();
}

void LogoFlash::FormShow() {
    Timer1.start();
    SplashAlpha = 0;
    SplashFadingOut = false;
}

void LogoFlash::Timer1Timer() {
    if (SplashAlpha > 255) {
        SplashAlpha = 255;
        SetOpacity(255);
        Timer1.stop();
        Timer2.start();
        return;
    }
    SetOpacity(SplashAlpha);
    SplashAlpha += SplashFadingOut ? -FadeOutStep : FadeInStep;
    if (SplashAlpha < 0) {
        Timer1.stop();
        close();
    }
}

void LogoFlash::Timer2Timer() {
    SplashFadingOut = true;
    Timer2.stop();
    Timer1.start();
}

void LogoFlash::HurryOn() {
    if (Timer1.isActive() && !SplashFadingOut) {
        SplashAlpha = 255;
        Timer1.stop();
        Timer2.start();
        SetOpacity(255);
    } else if (Timer2.isActive()) {
        SplashFadingOut = true;
        Timer2.stop();
        Timer1.start();
    }
}

void LogoFlash::Image1MouseDown() {
    HurryOn();
}

void LogoFlash::Image1MouseUp() {
    HurryOn();
}
