#pragma once

#include "export/ExportHost.h"

#include <functional>

class QProgressBar;
class QWidget;

// The export job's host inside the export dialog: its questions and notices go to the
// message window centred over the dialog, its progress to the dialog's progress bar, and the
// pictures its seeks reach to the main window's preview.
class ExportDialogHost final : public ExportHost {
  public:
    ExportDialogHost(QWidget &dialog, QProgressBar &gauge);

    // The main window's preview; may be empty.
    std::function<void(TDibRaster &)> Preview;

    void ShowPicture(TDibRaster &previewBitmap) override;
    void ProcessMessages() override;
    void PumpDelay(int32_t milliseconds) override;
    void ShowNotice(const std::string &text) override;
    bool AskQuestion(const std::string &text) override;
    OverwriteAnswer AskOverwrite(const OverwriteQuestion &question) override;
    void SetProgressRange(int32_t maximum) override;
    void SetProgress(int32_t value) override;
    void SetBusy(bool busy) override;
    void OpenFolder(const std::string &folder) override;
    void SetBusyCursor(bool busy) override;

    // Every notice is an error of the run; the dialog stays open after one.
    int NoticesShown() const { return Notices; }

  private:
    QWidget &Dialog;
    QProgressBar &Gauge;
    bool CursorSet = false;
    int Notices = 0;
};
