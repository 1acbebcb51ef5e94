/*
 * Drives the splash's fade with two timers: Fade ticks every 30 ms and moves the window opacity by
 * one step, and Hold waits two seconds at full opacity. Presses and releases on the picture go to
 * HurryOn.
 */
#include "ui/LogoFlash.h"

#include "ui/HoverImage.h"
#include "ui/Skin.h"

LogoFlash::LogoFlash(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("logo_flash");
    setWindowTitle("Stillreel");
    setFixedSize(430, 239);
    SetOpacity(0);

    Picture = new HoverImage(this);
    Picture->setObjectName("Image1");
    Picture->setGeometry(0, 0, 430, 239);
    Picture->setPicture(Skin::SplashPicture());
    connect(Picture, &HoverImage::OnMouseDown, this, &LogoFlash::HurryOn);
    connect(Picture, &HoverImage::OnMouseUp, this, &LogoFlash::HurryOn);

    Fade.setInterval(30);
    Hold.setInterval(2000);
    connect(&Fade, &QTimer::timeout, this, &LogoFlash::onFadeStep);
    connect(&Hold, &QTimer::timeout, this, &LogoFlash::onHoldEnded);
}

void LogoFlash::SetOpacity(int alpha) {
    setWindowOpacity(alpha / 255.0);
}

void LogoFlash::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Fade.start();
    FadeAlpha = 0;
    FadeOutStarted = false;
}

// Fading in sets 0, 15, ... 255; the next value, 270, trips the clamp on the following tick and
// starts the hold. Fading out sets 255, 245, ... 5, and going below zero closes the window.
void LogoFlash::onFadeStep() {
    if (FadeAlpha > 255) {
        FadeAlpha = 255;
        SetOpacity(255);
        Fade.stop();
        Hold.start();
        return;
    }
    SetOpacity(FadeAlpha);
    FadeAlpha += FadeOutStarted ? -FadeOutStep : FadeInStep;
    if (FadeAlpha < 0) {
        Fade.stop();
        close();
    }
}

void LogoFlash::onHoldEnded() {
    FadeOutStarted = true;
    Hold.stop();
    Fade.start();
}

// Both press and release land here, so one click during the fade-in jumps to the hold, and its
// release then starts the fade-out.
void LogoFlash::HurryOn() {
    if (Fade.isActive() && !FadeOutStarted) {
        FadeAlpha = 255;
        Fade.stop();
        Hold.start();
        SetOpacity(255);
    } else if (Hold.isActive()) {
        FadeOutStarted = true;
        Hold.stop();
        Fade.start();
    }
}
