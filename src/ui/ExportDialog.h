#pragma once

#include "export/ExportAnimation.h"
#include "export/ExportRequest.h"
#include "export/SerialPictureSetup.h"
#include "ui/ExportContext.h"

#include <QButtonGroup>
#include <QDialog>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSlider;
class PictureButton;
class HoverImage;
class TExportJob;
class ExportDialogHost;
class TExportPipeline;
struct ExportResult;

// The export dialog: destination, output format with its options, the start button that
// runs the export and the progress of the run. Created once and shown modally by the main
// window's run button, which fills the format list first:
//
//   RUN_FORM->FillFormatList(!serialPictures);
//   RUN_FORM->ShowFor(context);
//
// Every showing reloads the destination and the format from Setup.ini; the per-format
// options keep their values for the whole program run.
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

    HoverImage *Image1;
    QLabel *Label1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QLineEdit *Edit1;
    PictureButton *openfolderbutton;
    HoverImage *MAIN_BUTTON5;
    QLabel *Label2;
    QLabel *Label3;
    QComboBox *ComboBox1;
    QLabel *Label4;
    // "Picture list": beside the pictures, `<video name>.csv` lists every one written.
    QCheckBox *PictureList;
    QProgressBar *Gauge1;
    QLabel *Label13;
    QLabel *Label15;
    QLabel *Label16;
    PictureButton *BrioButton1;
    PictureButton *BrioButton2;
    QColorDialog *ColorDialog1;
    QFileDialog *FolderBrowseDlg1;

    QGroupBox *jpeg_setup;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label8;
    QSlider *jpeg_quality;

    QGroupBox *bmp_setup;
    QRadioButton *bmp_bw;
    QRadioButton *bmp_bw1;
    QRadioButton *bmp_16;
    QRadioButton *bmp_256;
    QRadioButton *bmp_24;

    QGroupBox *tga_setup;
    QCheckBox *tga_comession;
    QRadioButton *tga_bw;
    QRadioButton *tga_256;
    QRadioButton *tga_24;

    QGroupBox *gif_setup;
    QLabel *Label12;
    QComboBox *ani_delay1;
    QLineEdit *ani_delay;
    QLabel *Label14;
    QComboBox *ComboBox2;
    QCheckBox *DitherColor;

    // WebP pictures: quality, or lossless.
    QGroupBox *webp_setup;
    QLabel *webp_quality_label;
    QSlider *webp_quality;
    QCheckBox *webp_lossless;

    // Animated WebP: delay, quality, or lossless.
    QGroupBox *aniwebp_setup;
    QComboBox *aniwebp_delay1;
    QLineEdit *aniwebp_delay;
    QLabel *aniwebp_quality_label;
    QSlider *aniwebp_quality;
    QCheckBox *aniwebp_lossless;

    QGroupBox *TIF_SETUP;
    QLabel *Label9;
    QComboBox *TIF_COMBOBOX1;
    QRadioButton *TIF_BW;
    QRadioButton *TIF_256;
    QRadioButton *TIF_24;

    QGroupBox *ICO_SETUP;
    QCheckBox *ico_tc;
    QFrame *ico_c;
    QFrame *ico_size_strip;
    QLabel *Label10;
    QRadioButton *ico_size_16;
    QRadioButton *ico_size_32;
    QRadioButton *ico_size_64;
    QLabel *Label11;
    QRadioButton *ico_16;
    QRadioButton *ico_256;
    QRadioButton *ico_32;

    void FormCreate();
    void FormShow();
    void FormActivate();
    void ComboBox1Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void Edit1Click();
    void openfolderbuttonClick();
    void jpeg_qualityChange();
    void ani_delay1Select();
    void webpQualityChange();
    void aniwebp_delay1Select();
    void ico_cMouseDown();
    void BrioButton1Click();
    void BrioButton2Click();

    // The icon's transparent colour as the swatch shows it.
    QColor IconTransparentColor() const;

  protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void reject() override;
    void closeEvent(QCloseEvent *e) override;

  private:
    // A group of option buttons and the choice each stands for.
    template <typename T> struct RadioChoice {
        QRadioButton *Button;
        T Value;
    };
    template <typename T> using RadioChoices = std::vector<RadioChoice<T>>;
    template <typename T> void GroupButtons(const RadioChoices<T> &choices) {
        auto *group = new QButtonGroup(this);
        for (const RadioChoice<T> &choice : choices)
            group->addButton(choice.Button);
    }

    // The export as it stands in the windows: main-window values through the context,
    // the dialog's own from its controls. Returns what kept it from being read (a control
    // showing none of its choices), empty when it was read whole.
    QString ReadRequest();
    // Keeps a running export's options in step with the controls it reads per frame. A
    // control showing none of its choices leaves its option as it was and is named in
    // the returned text.
    QString ReadOptions();
    void OptionsChanged();
    // False when the export could not start; the user has been told why.
    bool RunExport();
    // The list of the run's pictures beside them, when "Picture list" is checked.
    void WritePictureList();
    void SaveSettings();
    QGroupBox *PanelOfCurrentFormat() const;
    QList<QGroupBox *> Panels() const;
    void ShowOnlyPanel(QGroupBox *panel);
    void SetHintLinesVisible(bool visible);
    void SetDestinationLook(bool toFolder);
    bool Animated() const;

    RadioChoices<BmpOption> BmpDepths;
    RadioChoices<DepthOption> TgaDepths;
    RadioChoices<DepthOption> TiffDepths;
    RadioChoices<int> IconSizes;
    RadioChoices<IconColorOption> IconColors;

    ExportContext Context;
    ExportRequest Request;
    ExportAnimation Animation;
    std::unique_ptr<ExportDialogHost> Host;
    std::unique_ptr<TExportPipeline> Output;
    std::unique_ptr<TExportJob> Job;
    std::unique_ptr<ExportResult> Result;
    bool InRun = false; // the start button's run is on the stack
    bool AnimatedList = false;
};

// The one export dialog of the program, created at start-up.
extern ExportDialog *RUN_FORM;
