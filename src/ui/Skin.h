#pragma once

#include "imaging/Effects.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

// The program's artwork, drawn in code once per run: window backgrounds with their title
// bars, the four-state strips of the picture buttons, the button strip of the message
// window, the effect pictures and the application icon. One look for every window: a dark
// title bar carrying the product name over a light body, teal for hover and pressed states.
namespace Skin {

constexpr int TitleBarHeight = 26;

// The sans face that stands in for the classic dialog font, at a pixel size, with a
// second face behind it for the characters the first has no picture of: the faces every
// window of the product draws with.
QFont UiFont(int pixelSize, bool bold = false);
const QStringList &UiFontFamilies();

// Backgrounds, each the size of its window.
QImage MainBackground();    // 790 x 530, the main window
QImage MessageBackground(); // 363 x 197, the message window
QImage AboutBackground();   // 400 x 234, the about window
QImage SplashPicture();     // 430 x 239, the splash
QImage PickerBackground();  // 202 x 529, the effect picker, titled "Effects"
QImage ExportBackground();  // 459 x 326, the export dialog

// The panels of the main window's background that its controls and captions sit on, in
// window coordinates; the last one is the current effect's.
const std::vector<QRect> &MainPanels();

// Four-state strips (normal, hover, pressed, disabled side by side) for the title bars.
QImage CloseButton();    // 4 x 45 x 19, close button of the small windows
QImage MinimiseButton(); // 4 x 27 x 21
QImage ExitButton();     // 4 x 45 x 21, close button of the main window
QImage MenuButton();     // 4 x 30 x 23, the main window's menu
QImage SocialButton();   // 4 x 30 x 23, the product's social page

// The message window's button strip: rows of 29 pixels, each row four 75-pixel cells
// (normal, hover, pressed, disabled). Rows at y 58 Ok, 87 Cancel, 174 Yes all, 203 No.
QImage MessageButtons();
constexpr int MessageButtonWidth = 75;
constexpr int MessageButtonHeight = 29;
constexpr int OkRow = 58;
constexpr int CancelRow = 87;
constexpr int YesAllRow = 174;
constexpr int NoRow = 203;

enum class Glyph {
    None,
    Open,
    Play,
    Pause,
    Stop,
    Previous,
    Next,
    Capture,
    Effects,
    Run,
    Help,
    Home,
    Social,
    Menu,
    Start,
    Folder,
};

// A four-state strip for a picture button of the given size, with a glyph and a caption
// (either may be empty).
QImage ButtonStrip(QSize cell, Glyph glyph, const QString &caption = QString());

// The named buttons of the main window and the export dialog.
QImage OpenButton();                // 67 x 31, "Open"
QImage PlaybackButton(Glyph glyph); // 34 x 31, play, pause, stop, previous, next, capture
QImage EffectsButton();             // 66 x 25, opens the effect picker
QImage RunButton();                 // 93 x 44, opens the export dialog
QImage HelpButton();                // 67 x 21
QImage HomeButton();                // 67 x 21
QImage StartButton();               // 84 x 84, the export dialog's start
QImage StopButton();                // 84 x 84, the same button while a run goes on
QImage FolderButton();              // 20 x 20, the export dialog's folder picker

// The effects' pictures; the name on a button is the effect's caption.
QImage EffectIcon(EffectKind effect);   // 32 x 32 sample of the effect
QImage EffectButton(EffectKind effect); // 4 x 192 x 40 strip: sample and name

// The folder button's face of the export dialog, 80 x 20.
QImage FolderButtonFace();

// The product logo, a square picture of the given size, and the application icon.
QImage Logo(int size);
QIcon AppIcon();

} // namespace Skin
