#pragma once

#include "imaging/DibRaster.h"
#include "video/AVDecoder.h"
#include "video/VideoState.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class QAction;
class QFileDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class TBrioButton;
class TBrioImage;

// The main window. It owns the decoder, the state every other window reads (the loaded
// video's facts, the work area, the position, the settings folder) and the frame bitmaps;
// all of them live as long as the window. It sees every key before its controls do.
class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(std::unique_ptr<TCustomDecoder> probe, QWidget *parent = nullptr);
    ~TForm1() override;

    std::unique_ptr<TCustomDecoder> FAVProbe;
    ::VideoInfo VideoInfo;
    ::WorkArea WorkArea;
    ::PlaybackState PlaybackState;
    QString SettingsFolder;
    bool ConstrainProportion = true;
    double ConstrainRatio = 0;
    TDibRaster FramePicture;                   // the 24-bit picture of capture and export
    std::unique_ptr<TDibRaster> PreviewBitmap; // every decoded picture for the preview
    std::unique_ptr<QImage> PositionBarBitmap; // the position bar is painted through it
    QImage main_button3;                       // the message window's button strip

    TBrioImage *MAIN_IMAGE;
    QLineEdit *path;
    QFrame *Panel3;
    TBrioImage *display;
    TBrioButton *PLAY_BUTTON;
    TBrioButton *PAUSE_BUTTON;
    TBrioButton *STOP_BUTTON;
    TBrioButton *PREV_BUTTON;
    TBrioButton *NEXT_BUTTON;
    TBrioButton *CAP_BUTTON;
    TBrioImage *effects_Image;
    QLabel *Label11;
    TBrioButton *BrioButton3;
    TBrioButton *MIN_BUTTON;
    TBrioButton *EXIT_BUTTON;
    QMenu *PopupMenu;
    QAction *About1;
    QTimer Timer1; // playback refresh
    QFileDialog *OpenDialog;

    void FormCreate();
    void FormShow();
    void FormClose();
    void FormKeyDown(QKeyEvent *e);
    void FormKeyUp(QKeyEvent *e);
    void PLAY_BUTTONClick();
    void PAUSE_BUTTONClick();
    void MIN_BUTTONClick();
    void EXIT_BUTTONClick();
    void BrioButton3Click();
    void About1Click();

    // Waits the given time while the window keeps handling input.
    void PumpDelay(int milliseconds);

    // True once closing has given back the decoder and the bitmaps.
    bool ResourcesReleased() const { return Released; }

  protected:
    // One picture of playback: false when there is none to show (no video, or its end).
    virtual bool PlaybackStep();

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    // Marks a loop that may still use the decoder and the bitmaps; a close that arrives
    // inside it gives them back only when the outermost such loop has ended.
    class TBusyLoop {
      public:
        explicit TBusyLoop(TForm1 &form);
        ~TBusyLoop();

      private:
        TForm1 &Form;
    };

    void ReleaseResources();

    int BusyLoops = 0;
    bool ReleasePending = false;
    bool Released = false;
};

extern TForm1 *Form1;
