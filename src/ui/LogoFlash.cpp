#include "ui/LogoFlash.h"

#include "ui/BrioImage.h"
#include "ui/Skin.h"

Tlogo_flash *logo_flash = nullptr;

Tlogo_flash::Tlogo_flash(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("logo_flash");
    setWindowTitle("Stillreel");
    setFixedSize(430, 239);
    SetOpacity(0);

    Image1 = new TBrioImage(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 430, 239);
    Image1->setPicture(Skin::SplashPicture());
    connect(Image1, &TBrioImage::OnMouseDown, this, &Tlogo_flash::Image1MouseDown);
    connect(Image1, &TBrioImage::OnMouseUp, this, &Tlogo_flash::Image1MouseUp);

    Timer1.setInterval(30);
    Timer2.setInterval(2000);
    connect(&Timer1, &QTimer::timeout, this, &Tlogo_flash::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &Tlogo_flash::Timer2Timer);
}

void Tlogo_flash::SetOpacity(int alpha) {
    setWindowOpacity(alpha / 255.0);
}

void Tlogo_flash::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    FormShow();
}

void Tlogo_flash::FormShow() {
    Timer1.start();
    SplashAlpha = 0;
    SplashFadingOut = false;
}

void Tlogo_flash::Timer1Timer() {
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

void Tlogo_flash::Timer2Timer() {
    SplashFadingOut = true;
    Timer2.stop();
    Timer1.start();
}

void Tlogo_flash::HurryOn() {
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

void Tlogo_flash::Image1MouseDown() {
    HurryOn();
}

void Tlogo_flash::Image1MouseUp() {
    HurryOn();
}
