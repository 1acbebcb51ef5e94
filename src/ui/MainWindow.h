#pragma once

#include "app/PlaybackController.h"
#include "app/VideoSession.h"
#include "export/PictureWriter.h"
#include "imaging/DibRaster.h"
#include "imaging/Effects.h"
#include "ui/ExportContext.h"
#include "video/FFmpegDecoder.h"
#include "video/FrameGrabber.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QFileDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class EffectPicker;
class ExportDialog;
class AboutWindow;
class HoverImage;
class OutputChoicesPanel;
class PictureButton;
class PositionBar;
class TimeEditGroup;
class VideoFactsPanel;
class WorkAreaBar;

// The main window: small parts that show the opened video's session (the preview, the
// player's buttons, the position bar, the work area with its markers and time edits, the
// video's facts and the output choices) and forward the user's input to it and to the
// player; the session keeps the writer parameters that capture shares with export. It also
// owns the settings folder. It sees every key before its controls do.
//
// Its code is split by subject: the controls and their wiring in MainWindowLayout.cpp; the
// window's own events, keys, opening and help in MainWindow.cpp; the player in
// MainWindowPlayer.cpp; the work area in MainWindowWorkArea.cpp; the output choices and the
// run in MainWindowOutput.cpp; capture in Capture.cpp.
class MainWindow : public QWidget, public PictureSink, public MessagePump {
    Q_OBJECT
  public:
    explicit MainWindow(std::unique_ptr<VideoDecoder> probe, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The opened video; closing the window gives back its decoder and pictures.
    VideoSession Session;
    QString SettingsFolder;
    // Keeps Setup.ini in `folder` from now on, and shows the output choices and the effect
    // it remembers.
    void UseSettingsFolder(const QString &folder);
    // The folder the decoding libraries are loaded from: "LibAV" beside the program.
    QString LibAVFolder;

    // What the open button does once a name has been chosen: load the libraries, open,
    // probe and fill the window. Also the way in for callers that have a name already.
    void OpenVideoFile(const QString &fileName);

    // The effect the preview, capture and export pass the pictures through; the effect
    // picker's choice, shown by its caption and icon.
    EffectKind Effect() const { return CurrentEffect; }
    void SetEffect(EffectKind effect);
    // Takes the effect picker that the effect button opens: its choice becomes the
    // current effect, and it follows this window while docked.
    void AttachEffectPicker(EffectPicker *picker);
    // Takes the export dialog that the run button shows; the kind of output fills its list.
    void AttachExportDialog(ExportDialog *dialog);
    // Takes the about window that the menu's "About" shows.
    void AttachAboutWindow(AboutWindow *about);

    // The preview as it is on screen, 478 x 318, 32 bits per pixel.
    const TDibRaster &DisplayPicture() const { return DisplayRaster; }

    // PictureSink: draws a decoded picture into the preview.
    void ShowPicture(TDibRaster &previewBitmap) override;
    // MessagePump: waits the given time while the window keeps handling input.
    void ProcessMessages() override;
    void PumpDelay(int32_t milliseconds) override;

    // True once closing has given back the decoder and the bitmaps.
    bool ResourcesReleased() const { return Player.ResourcesReleased(); }

  protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    static constexpr const char *PathPrompt = "Please click 'Open' button to load your video.";

    void BuildLayout();
    void BuildPlayer();
    void BuildFooter();
    void ConnectParts();
    void ConfigureOpenDialog();
    void ConfigureSaveDialog();

    // Opening.
    void onOpenClicked();
    void FillVideoFacts();

    // The player and the position bar.
    void onPlayClicked();
    void onPauseClicked();
    void onStopClicked();
    void onPreviousClicked();
    void onNextClicked();
    void onDisplayClicked();
    void onPositionBarPressed(int travel);
    bool SeekAndShow(int64_t timeUs);
    void ShowPositionInEdits(int64_t timeUs);
    void ShowPositionBar();
    void SetPlaybackButtonsEnabled(bool on);
    void RedrawPreview();

    // The work area.
    void onSetStartClicked();
    void onSetEndClicked();
    void onTimeEdited(TimeEditGroup *group);
    void onMarkerDropped(int pixels, bool end);
    void ShowWorkAreaCounts();

    // Capture.
    void onCaptureClicked();

    // Output size and choices.
    void onSizeListActivated();
    void onWidthEdited(int width);
    void onHeightEdited(int height);
    void onKeepProportionsClicked();
    void onImagesPerSecondEdited(double imagesPerSecond);
    void onOutputKindClicked(bool serial);
    // The session's output size into the width and height boxes.
    void ShowOutputSize();
    // A newly opened video's output size: the user's own when "User-defined" is chosen.
    void ShowOutputSizeForVideo();
    // The output choices and the effect into Setup.ini, for the next run.
    void KeepOutputChoices();
    void ShowEffect(EffectKind effect);
    void ShowConstraintCaption();

    // Export and effects.
    void onRunClicked();
    void onEffectsClicked();
    // What the export dialog reads from this window, live.
    ExportContext MakeExportContext();

    // Window, help and links.
    void onKeyPressed(QKeyEvent *e);
    void onKeyReleased(QKeyEvent *e);
    bool KeyEvent(QObject *watched, QEvent *e);
    void onMenuClicked();
    void onHelpClicked();
    void onAboutClicked();
    void ShowPlainMessage(const QString &text);
    void LetGoOfVideo();
    void ShowDisplay();

    PlaybackController Player;
    EffectKind CurrentEffect = EffectKind::None;
    QPointer<EffectPicker> Picker;
    QPointer<ExportDialog> Exporter;
    QPointer<AboutWindow> About;
    TDibRaster DisplayRaster;

    HoverImage *Background;
    PictureButton *OpenButton;
    QLineEdit *VideoPath;
    QFrame *DisplayFrame;
    HoverImage *Display;
    PictureButton *PlayButton;
    PictureButton *PauseButton;
    PictureButton *StopButton;
    PictureButton *PreviousButton;
    PictureButton *NextButton;
    PictureButton *CaptureButton;
    PositionBar *Position;
    WorkAreaBar *AreaBar;
    TimeEditGroup *StartTimes;
    TimeEditGroup *EndTimes;
    VideoFactsPanel *Facts;
    OutputChoicesPanel *Output;
    HoverImage *EffectIcon;
    QLabel *EffectCaption;
    PictureButton *EffectsButton;
    PictureButton *RunButton;
    PictureButton *MenuButton;
    QMenu *Menu;
    QFileDialog *OpenDialog;
    QFileDialog *SaveDialog;
};
