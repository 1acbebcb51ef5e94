#pragma once

#include "app/VideoSession.h"
#include "export/PictureWriter.h"
#include "imaging/DibRaster.h"
#include "imaging/Effects.h"
#include "ui/ExportContext.h"
#include "video/FFmpegDecoder.h"
#include "video/FrameGrabber.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSpinBox;
class QToolButton;
class PictureButton;
class HoverImage;
class EffectPicker;
class ExportDialog;

// The main window: widgets that show the opened video's session (the decoder, the facts,
// the work area, the position, the output size, the pictures and the writer parameters
// shared by capture and export) and forward the user's input to it. It also owns the
// settings folder. It sees every key before its controls do.
//
// Its handlers are split by subject: the window, opening and the output choices here and in
// MainWindow.cpp, the player and the position bar in Timeline.cpp, the work area in
// WorkAreaBar.cpp, capture in Capture.cpp.
class MainWindow : public QWidget, public TPictureSink, public TMessagePump {
    Q_OBJECT
  public:
    explicit MainWindow(std::unique_ptr<VideoDecoder> probe, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The opened video; closing the window gives back its decoder and pictures.
    TVideoSession Session;
    QString SettingsFolder;
    std::unique_ptr<QImage> PositionBarBitmap; // the position bar is painted through it
    QImage Image1;                             // the position bar's background, 219 x 15
    QImage Image2;                             // the played part's stamp, 17 x 25
    QImage main_button3;                       // the message window's button strip
    // The folder the decoding libraries are loaded from: "LibAV" beside the program.
    QString LibAVFolder;

    HoverImage *MAIN_IMAGE;
    PictureButton *OPEN_BUTTON;
    QLineEdit *path;
    QFrame *Panel3;
    HoverImage *display;
    PictureButton *PLAY_BUTTON;
    PictureButton *PAUSE_BUTTON;
    PictureButton *STOP_BUTTON;
    PictureButton *PREV_BUTTON;
    PictureButton *NEXT_BUTTON;
    PictureButton *CAP_BUTTON;
    HoverImage *PaintBox1;
    HoverImage *Panel1;
    HoverImage *Panel2;
    QFrame *work_image;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QLineEdit *SH_EDIT;
    QLineEdit *SM_EDIT;
    QLineEdit *SS_EDIT;
    QLineEdit *EH_EDIT;
    QLineEdit *EM_EDIT;
    QLineEdit *ES_EDIT;
    QLabel *duration_info;
    QLabel *frame_info;
    QLabel *size_info;
    QLabel *aspect_info;
    QLabel *fps_info;
    QLabel *work_info;
    QComboBox *ComboBox2;
    QSpinBox *pic_width;
    QSpinBox *pic_height;
    QCheckBox *CheckBox5;
    QComboBox *ComboBox1;
    QDoubleSpinBox *IPS;
    QLabel *total_info;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    HoverImage *effects_Image;
    QLabel *Label11; // shows CurrentEffect's caption
    // The effect the preview, capture and export pass the pictures through.
    EffectKind CurrentEffect = EffectKind::None;
    PictureButton *BrioButton1;
    PictureButton *RUN_BUTTON;
    PictureButton *HELP_BUTTON;
    PictureButton *HOME_BUTTON;
    PictureButton *BrioButton4;
    PictureButton *BrioButton3;
    PictureButton *MIN_BUTTON;
    PictureButton *EXIT_BUTTON;
    QMenu *PopupMenu;
    QAction *ProductInfo1;
    QAction *CheckUpdate1;
    QAction *About1;
    QTimer Timer1; // playback refresh
    QFileDialog *OpenDialog;
    QFileDialog *SaveDialog;

    void FormCreate();
    void FormShow();
    void FormClose();
    void FormKeyDown(QKeyEvent *e);
    void FormKeyUp(QKeyEvent *e);

    // Opening.
    void OPEN_BUTTONClick();
    // What the open button does once a name has been chosen: load the libraries, open,
    // probe and fill the window. Also the way in for callers that have a name already.
    void OpenVideoFile(const QString &fileName);

    // Playback and the position bar.
    void PLAY_BUTTONClick();
    void PAUSE_BUTTONClick();
    void STOP_BUTTONClick();
    void PREV_BUTTONClick();
    void NEXT_BUTTONClick();
    void Timer1Timer();
    void displayClick();
    void PaintBox1MouseDown(int x);
    void PaintBox1Paint();

    // The work area.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void StartEditChange(QLineEdit *changed);
    void EndEditChange(QLineEdit *changed);
    void EditGroupChange(QLineEdit *changed, bool endGroup);
    void UpdateWorkAreaInfo();
    void ShowTimeInEdits(int64_t timeUs, bool endGroup);
    // Moves a marker by the pointer's travel since the last move.
    void DragMarker(HoverImage *marker, int screenX);
    // Takes the time a dropped marker stands for as the work area's start or end.
    void CommitMarker(HoverImage *marker);
    void RefreshWorkBar();
    int MarkerLeftFor(int64_t timeUs) const;

    // Capture.
    void CAP_BUTTONClick();

    // Output size and choices.
    void ComboBox2Select();
    void pic_widthChange();
    void pic_heightChange();
    void CheckBox5Click();
    void IPSChange();
    void RadioButtonClick();
    void RUN_BUTTONClick();
    void BrioButton1Click();

    // Window, help and links.
    void MIN_BUTTONClick();
    void EXIT_BUTTONClick();
    void HELP_BUTTONClick();
    void HOME_BUTTONClick();
    void BrioButton4Click();
    void BrioButton3Click();
    void ProductInfo1Click();
    void CheckUpdate1Click();
    void About1Click();

    // Redraws the preview from the decoder's current picture, with the current effect (the
    // effect picker calls this after a choice).
    void RedrawPreview();

    // What the export dialog reads from this window, live.
    ExportContext MakeRunContext();

    // Takes the effect picker that the effect button opens: its choice becomes the
    // current effect (Label11 and effects_Image), and it follows this window while docked.
    void AttachEffectPicker(EffectPicker *picker);
    // Takes the export dialog that the run button shows; the kind of output fills its list.
    void AttachExportDialog(ExportDialog *dialog);

    // The preview as it is on screen, 478 x 318, 32 bits per pixel.
    const TDibRaster &DisplayPicture() const { return DisplayRaster; }

    // TPictureSink: draws a decoded picture into the preview.
    void ShowPicture(TDibRaster &previewBitmap) override;
    // TMessagePump: waits the given time while the window keeps handling input.
    void ProcessMessages() override;
    void PumpDelay(int32_t milliseconds) override;

    // True once closing has given back the decoder and the bitmaps.
    bool ResourcesReleased() const { return Released; }

  protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    // Marks a loop that may still use the decoder and the bitmaps; a close that arrives
    // inside it gives them back only when the outermost such loop has ended.
    class TBusyLoop {
      public:
        explicit TBusyLoop(MainWindow &form);
        ~TBusyLoop();

      private:
        MainWindow &Form;
    };

    // Something to look at and a decoder to ask: false once closing has begun.
    bool Usable() const;
    bool SeekAndShow(int64_t timeUs);
    void ShowPositionInEdits(int64_t timeUs);
    void SetPlaybackButtonsEnabled(bool on);
    void ClearVideoFacts();
    void FillVideoFacts();
    // The session's output size into the width and height boxes.
    void ShowOutputSize();
    void ShowConstraintCaption();
    void ResetMarkers();
    void BuildLayout();
    void BuildOutputControls();
    void BuildWorkAreaControls();
    void BuildTimeline();
    void ConfigureSaveDialog();
    bool MarkerEvent(QObject *watched, QEvent *e);
    bool KeyEvent(QObject *watched, QEvent *e);
    void ShowDisplay();
    void ReleaseResources();

    QPointer<EffectPicker> Picker;
    QPointer<ExportDialog> Exporter;
    TDibRaster DisplayRaster;
    bool ApplyingConstraint = false;
    int BusyLoops = 0;
    bool ReleasePending = false;
    bool Released = false;
};

extern MainWindow *Form1;
