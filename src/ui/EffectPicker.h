#pragma once

#include "imaging/Effects.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class PictureButton;
class HoverImage;

// While true, moving the main window or the effect picker moves the other, the picker's
// left edge 2 pixels inside the main window's right edge and both tops equal. False until
// the picker's first opening slide has finished, and during every slide.
extern bool PickerDocked;

// The effect picker: a drawer of twelve effect buttons that slides out of the main window's
// right edge. The main window connects to its signals:
//
//   EffectChosen(effect)            make it the current effect: the main window shows its
//                                   caption and icon (before the drawer slides back in)
//   RedrawPreview()                 draw the current picture again with the new effect
//   PickerClosed()                  enable the effect button again
//
// and calls Open() from its effect button (after disabling it) and FollowMainWindow()
// whenever it moves.
class EffectPicker : public QWidget {
    Q_OBJECT
  public:
    static constexpr int SlideStep = 20;    // pixels per animation step
    static constexpr int SlidePauseMs = 10; // pause between steps
    static constexpr int DockOverlap = 2;   // pixels of the picker under the main window

    explicit EffectPicker(QWidget *parent = nullptr);

    // The window the picker slides out of and docks to; the parent's window by default.
    void SetMainWindow(QWidget *mainWindow);
    QWidget *MainWindow() const { return Main; }

    // Shows the picker and runs the opening slide.
    void Open();
    // Places the picker beside the main window when docked; for the main window's moves.
    void FollowMainWindow();

    // One button per row of the effect table, in its order; a button's "tag" is the number
    // of its EffectKind. Open to the windows' tests, which choose effects as a user does.
    std::array<PictureButton *, kEffectCount> EffectButtons{};

  signals:
    void EffectChosen(EffectKind effect);
    void RedrawPreview();
    void PickerClosed();

  protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void moveEvent(QMoveEvent *e) override;

  private:
    void OpeningSlide();
    void ClosingSlide();
    void onEffectClicked(EffectKind effect);
    void onCloseClicked();

    // Masks the picker to the part the user sees: nothing while hidden behind the main
    // window, the rounded window from the slide's left edge otherwise.
    void SetVisibleFrom(int left);
    QRect MainGeometry() const;

    QPointer<QWidget> Main;
    HoverImage *Background;
    PictureButton *CloseButton;
};
