#pragma once

#include "export/ExportRequest.h"
#include "ui/ExportContext.h"

#include <QDialog>

#include <array>
#include <map>
#include <memory>

class FormatOptionsPanel;
class UnreadChoices;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class PictureButton;
class HoverImage;
class ExportDialogHost;
class ExportRun;
struct ExportResult;

// The export dialog: destination, output format with its options panel, the start button
// that runs the export and the progress of the run. Created once and shown modally by the
// main window's run button, which fills the format list first:
//
//   dialog->FillFormatList(!serialPictures);
//   dialog->ShowFor(context);
//
// Every showing reloads the destination and the format from Setup.ini. The per-format
// options are read from it at the first showing and written back at each change, so they
// last from one run of the program to the next.
class ExportDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ExportDialog(QWidget *parent = nullptr);
    ~ExportDialog() override;

    // Fills the format list with the serial picture formats, or with the animated ones.
    void FillFormatList(bool animated);

    // Takes the main window's state and shows the dialog modally; returns when it closes.
    int ShowFor(const ExportContext &context);
    // The same without showing, for a caller that shows the dialog itself.
    void SetContext(const ExportContext &context);

    // How the last run of the start button went; empty before the first.
    const ExportResult *LastResult() const { return Result.get(); }
    // Running: the start and close buttons only cancel.
    bool Running() const;

  protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void reject() override;
    void closeEvent(QCloseEvent *e) override;

  private:
    void BuildDestination();
    void BuildFormatChoice();
    void BuildProgress();
    void BuildButtons();
    void Connect();

    // Each showing: the destination and the format as Setup.ini has them.
    void LoadSettings();
    // The options of every format as Setup.ini has them, once per settings folder.
    void LoadFormatChoices();
    void SaveFormatChoices();
    // Each activation outside a run: progress back to nothing, the chosen format's panel.
    void ResetForShowing();

    void onFormatChosen();
    void onOriginalFolderClicked();
    void onToFolderClicked();
    void onDestinationClicked();
    void onBrowseClicked();
    void onStartClicked();
    void onCloseClicked();

    // The export as it stands in the windows: main-window values through the context,
    // the dialog's own from its controls. Returns what kept it from being read (a control
    // showing none of its choices), empty when it was read whole.
    QString ReadRequest();
    // Keeps a running export's options in step with the panels it reads per frame. A
    // control showing none of its choices leaves its option as it was and is named in
    // `unread`.
    void ReadOptions(UnreadChoices &unread);
    void onOptionsChanged();
    // False when the export could not start; the user has been told why.
    bool RunExport();
    // After a run the user stopped: how many pictures it wrote and where, with the offer to
    // open the folder when there is something in it to see.
    void ShowStopSummary();
    void SaveSettings();
    FormatOptionsPanel *PanelOfCurrentFormat() const;
    void ShowOnlyPanel(FormatOptionsPanel *panel);
    void SetHintLinesVisible(bool visible);
    void SetDestinationLook(bool toFolder);

    QRadioButton *OriginalFolder;
    QRadioButton *ToFolder;
    QLineEdit *DestinationEdit;
    PictureButton *BrowseButton;
    HoverImage *BrowseButtonPressed; // the face the browse button takes once the edit is used
    QFileDialog *FolderDialog;
    QComboBox *FormatList;
    std::map<FormatPanel, FormatOptionsPanel *> Panels;
    QLabel *ProgressCaption;
    // "Picture list": beside the pictures, `<video name>.csv` lists every one written or kept.
    QCheckBox *PictureList;
    QProgressBar *Progress;
    // Below the progress: how to make an animated GIF sooner, shown with its panel.
    std::array<QLabel *, 3> HintLines;
    PictureButton *StartButton;
    PictureButton *CloseButton;

    ExportContext Context;
    ExportRequest Request;
    std::unique_ptr<ExportDialogHost> Host;
    std::unique_ptr<ExportRun> Run;
    std::unique_ptr<ExportResult> Result;
    bool InRun = false; // the start button's run is on the stack
    // The main window seeks to the work-area start before it shows the dialog; a run moves
    // the decoder on, so a second start in the same showing seeks back first.
    bool DecoderAtStart = true;
    bool AnimatedList = false;
    QString FormatChoicesFolder; // the settings folder the panels' options were read from
};
