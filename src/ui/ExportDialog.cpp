/*
 * A frameless modal dialog that gathers the export's choices and runs the export over the main
 * window's video. The constructor builds the controls, then the host over the progress bar, then
 * the serial format list. Each showing reloads the saved settings, and each showing or activation
 * resets the bar unless a run is in progress. Start reads a request from the context's callbacks,
 * the destination controls, the format list and every options panel, refuses it if any choice is
 * unread, and hands it to a new ExportRun. While InRun is set, close, Escape and Start only ask
 * the run to cancel.
 */
#include "ui/ExportDialog.h"

#include "app/ExportSettings.h"
#include "app/FormatChoices.h"
#include "export/ExportRun.h"
#include "export/OutputNaming.h"
#include "export/PictureListFile.h"
#include "ui/DialogControls.h"
#include "ui/ExportDialogHost.h"
#include "ui/FormatOptionsPanel.h"
#include "ui/FormatPanelFactory.h"
#include "ui/HoverImage.h"
#include "ui/MessageAsk.h"
#include "ui/PictureButton.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"
#include "ui/TableText.h"
#include "ui/UnreadChoices.h"
#include "video/Timing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

// Text colour of the destination option that is not chosen; SetDestinationLook gives the chosen
// one BlackText.
const QColor GreyText(158, 158, 158);
const QColor BlackText(0, 0, 0);

// The controls sit on the light skin; the drop-down lists, edits, slider and progress bar
// take its colours so the dialog reads as one piece with its artwork.
const char *const DialogStyle = R"(
QComboBox { background: white; border: 1px solid #a7b2bf; border-radius: 3px; padding: 0 4px;
            color: #1f2933; }
QComboBox:hover { border-color: #14b8a6; }
QComboBox QAbstractItemView { background: white; selection-background-color: #d5f5f0;
                              selection-color: #0f766e; }
QLineEdit { background: white; border: none; color: #1f2933; padding: 0 2px; }
QLineEdit:disabled { background: #eef0f3; color: #9ca3af; }
QGroupBox { border: 1px solid #c8d1db; border-radius: 4px; margin-top: 6px; color: #475569; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }
QProgressBar { background: white; border: 1px solid #a7b2bf; border-radius: 3px; }
QProgressBar::chunk { background: #14b8a6; border-radius: 2px; }
QSlider::groove:horizontal { height: 4px; background: #c8d1db; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #14b8a6; border-radius: 2px; }
QSlider::handle:horizontal { width: 10px; margin: -4px 0; background: #0f766e;
                             border-radius: 5px; }
)";

// An effect that DescribeEffect refuses with std::invalid_argument becomes nullopt, so ReadRequest
// can name it as an unmade choice instead of the exception leaving the start handler; any other
// exception still passes through.
std::optional<EffectKind> KnownEffect(EffectKind effect) {
    try {
        return DescribeEffect(effect).Kind;
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

} // namespace

ExportDialog::ExportDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("RUN_FORM");
    setWindowTitle("Export");
    setFixedSize(459, 326);
    setFont(Skin::UiFont(11));
    setStyleSheet(DialogStyle);

    auto *background = new HoverImage(this);
    background->setObjectName("Image1");
    background->setGeometry(0, 0, 459, 326);
    background->setPicture(Skin::ExportBackground());
    new WindowDragger(background);

    // Order matters: Connect needs every widget and the panels made here, and the host below needs
    // the progress bar.
    BuildDestination();
    BuildFormatChoice();
    BuildProgress();
    BuildButtons();
    Connect();

    Host = std::make_unique<ExportDialogHost>(*this, *Progress);
    // The dialog begins with the serial (not animated) format list.
    FillFormatList(false);
    SetRoundedRegion(this);
    // The look of the checked destination, as its click would give it.
    onOriginalFolderClicked();
}

ExportDialog::~ExportDialog() = default;

void ExportDialog::BuildDestination() {
    MakeLabel(this, "Label1", "Destination Folder :", {24, 48});
    OriginalFolder = MakeRadio(this, "RadioButton1", "Original Folder", {32, 68}, {153, 17});
    ToFolder = MakeRadio(this, "RadioButton2", "To Folder ", {32, 90}, {81, 16});
    // Checked without a click, so the constructor applies the matching look itself at its end.
    OriginalFolder->setChecked(true);
    DestinationEdit = new QLineEdit(this);
    DestinationEdit->setObjectName("Edit1");
    DestinationEdit->setGeometry(111, 88, 282, 19);
    DestinationEdit->setFrame(false);
    // Lets a press on the edit reach eventFilter, which passes it to onDestinationClicked.
    DestinationEdit->installEventFilter(this);
    // Never shown: it only holds the pressed face that onDestinationClicked copies onto the browse
    // button.
    BrowseButtonPressed = new HoverImage(this);
    BrowseButtonPressed->setObjectName("MAIN_BUTTON5");
    BrowseButtonPressed->setGeometry(272, 48, 80, 20);
    BrowseButtonPressed->setPicture(Skin::FolderButtonFace());
    BrowseButtonPressed->hide();
    BrowseButton = new PictureButton(this);
    BrowseButton->setObjectName("openfolderbutton");
    BrowseButton->setPicture(Skin::FolderButton());
    BrowseButton->setGeometry(400, 88, 20, 20);
    BrowseButton->setToolTip("Choose the destination folder");

    FolderDialog = new QFileDialog(this);
    FolderDialog->setObjectName("FolderBrowseDlg1");
    // The dialog is built by Qt rather than the platform, so the directory filter below applies
    // and the object name is set on a real widget.
    FolderDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    FolderDialog->setFileMode(QFileDialog::Directory);
    FolderDialog->setOption(QFileDialog::ShowDirsOnly, true);
    // Every directory, hidden ones included, without the "." and ".." entries.
    FolderDialog->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    FolderDialog->setWindowTitle("Destination Folder");
}

void ExportDialog::BuildFormatChoice() {
    MakeLabel(this, "Label2", "Output Format :", {24, 116});
    MakeLabel(this, "Label3", "File Format ", {48, 137});
    FormatList = new QComboBox(this);
    FormatList->setObjectName("ComboBox1");
    FormatList->setGeometry(112, 134, 281, 20);
    FormatList->setEditable(false);
    FormatList->setMaxVisibleItems(8);
    // One panel per panel kind, shared by every format that names that kind. Formats with
    // FormatPanel::None get none, and the contains check stops a second panel being made for a
    // kind already built.
    for (const PictureFormatDescription &format : PictureFormats())
        if (format.Panel != FormatPanel::None && !Panels.contains(format.Panel))
            Panels[format.Panel] = MakeFormatPanel(format.Panel, this);
}

void ExportDialog::BuildProgress() {
    ProgressCaption = MakeLabel(this, "Label4", "Current Progress :", {16, 228});
    PictureList = MakeCheck(this, "PictureList", "Picture list", {236, 226});
    Progress = new QProgressBar(this);
    Progress->setObjectName("Gauge1");
    Progress->setGeometry(16, 252, 321, 15);
    Progress->setTextVisible(false);
    Progress->setRange(0, 100);
    Progress->setValue(0);

    HintLines = {
        MakeLabel(this, "Label13",
                  "Output progress may take up to 100 seconds. If you want to get faster",
                  {16, 270}),
        MakeLabel(this, "Label15",
                  "speed and smaller file size, you can select \"Windows 256 Colors\" or ",
                  {16, 285}),
        MakeLabel(this, "Label16",
                  "\"Netscape 216 Colors\", but the quality is lower than \"Best Quality\".",
                  {16, 300}),
    };
    // The three lines end where the start button begins.
    QFont hint = CondensedFont();
    // Tries pixel sizes 11 down to 8 and keeps the first size at which the widest line, starting
    // at x 16, ends by x 350. For example, a widest line of 340 px gives 356, so the loop tries
    // 10. If no size fits, 8 is kept.
    for (int size = 11; size >= 8; --size) {
        hint.setPixelSize(size);
        const QFontMetrics m(hint);
        int widest = 0;
        for (QLabel *l : HintLines)
            widest = std::max(widest, m.horizontalAdvance(l->text()));
        if (16 + widest <= 350)
            break;
    }
    for (QLabel *l : HintLines) {
        l->setFont(hint);
        l->adjustSize();
        SetTextColour(l, QColor(0x47, 0x55, 0x69));
    }
}

void ExportDialog::BuildButtons() {
    StartButton = new PictureButton(this);
    StartButton->setObjectName("BrioButton1");
    StartButton->setPicture(Skin::StartButton());
    StartButton->setGeometry(355, 228, 84, 84);
    CloseButton = new PictureButton(this);
    CloseButton->setObjectName("BrioButton2");
    CloseButton->setPicture(Skin::CloseButton());
    CloseButton->setGeometry(399, 1, 45, 19);
}

void ExportDialog::Connect() {
    // clicked also fires on a click that leaves the button's state unchanged; the handler runs
    // only when the click leaves this option checked.
    connect(OriginalFolder, &QRadioButton::clicked, this, [this] {
        if (OriginalFolder->isChecked())
            onOriginalFolderClicked();
    });
    connect(ToFolder, &QRadioButton::clicked, this, [this] {
        if (ToFolder->isChecked())
            onToFolderClicked();
    });
    connect(BrowseButton, &PictureButton::OnClick, this, &ExportDialog::onBrowseClicked);
    // Only the user's pick runs the change; the program setting the index does not.
    connect(FormatList, &QComboBox::activated, this, &ExportDialog::onFormatChosen);
    // Every panel's change goes to the same handler, which rereads all panels.
    for (const auto &[kind, panel] : Panels)
        connect(panel, &FormatOptionsPanel::Changed, this, &ExportDialog::onOptionsChanged);
    connect(StartButton, &PictureButton::OnClick, this, &ExportDialog::onStartClicked);
    connect(CloseButton, &PictureButton::OnClick, this, &ExportDialog::onCloseClicked);
}

void ExportDialog::FillFormatList(bool animated) {
    // Remembered because LoadSettings, SaveSettings and FormatOfListItem interpret list indices by
    // which list is shown.
    AnimatedList = animated;
    FormatList->clear();
    for (ExportFormat format : ::FormatList(animated))
        FormatList->addItem(TableText(DescribeFormat(format).Caption));
    FormatList->setCurrentIndex(0);
}

void ExportDialog::SetContext(const ExportContext &context) {
    Context = context;
    // The context's decoder stands at the work-area start when the dialog opens, so the first run
    // need not seek.
    DecoderAtStart = true;
    // The host's preview follows the new context; an empty ShowPicture gives it an empty function.
    Host->Preview = Context.ShowPicture;
}

int ExportDialog::ShowFor(const ExportContext &context) {
    SetContext(context);
    if (Context.MainWindow)
        CentreOver(this, Context.MainWindow->frameGeometry());
    else
        CentreOnScreen(this);
    // Modal; returns Accepted after a run that raised no trouble, Rejected otherwise.
    return exec();
}

bool ExportDialog::Running() const {
    // False before the first start, when no run exists.
    return Run && Run->Running();
}

void ExportDialog::showEvent(QShowEvent *e) {
    // Settings are reloaded on every showing, so values saved by an earlier showing appear again.
    LoadSettings();
    // A window system that does not hand the activation back to a window shown again
    // still gets the showing's reset.
    ResetForShowing();
    QDialog::showEvent(e);
}

bool ExportDialog::event(QEvent *e) {
    // Activation resets the dialog as well; ResetForShowing itself ignores this while InRun is
    // set.
    if (e->type() == QEvent::WindowActivate)
        ResetForShowing();
    return QDialog::event(e);
}

void ExportDialog::LoadSettings() {
    // With no settings folder, the defaults of ExportSettings are used.
    ExportSettings settings;
    if (!Context.SettingsFolder.isEmpty())
        settings = LoadExportSettings(Context.SettingsFolder, AnimatedList, FormatList->count());
    DestinationEdit->setText(settings.OutputDir);
    if (settings.ToFolder) {
        ToFolder->setChecked(true);
        onToFolderClicked();
    } else {
        OriginalFolder->setChecked(true);
        onOriginalFolderClicked();
    }
    // The animated list uses its own stored index, 0 when none is stored; the serial list uses
    // OutputFormat.
    FormatList->setCurrentIndex(AnimatedList ? settings.AnimationFormat.value_or(0)
                                             : settings.OutputFormat);
    // Unchecked when there is no settings folder to read the setting from.
    PictureList->setChecked(!Context.SettingsFolder.isEmpty() &&
                            LoadPictureListSetting(Context.SettingsFolder));
    LoadFormatChoices();
}

void ExportDialog::LoadFormatChoices() {
    // Read once: the panels then hold the options for the rest of the run, even when the
    // file cannot be written.
    if (Context.SettingsFolder.isEmpty() || Context.SettingsFolder == FormatChoicesFolder)
        return;
    FormatChoicesFolder = Context.SettingsFolder;
    const FormatChoices kept = ::LoadFormatChoices(FormatChoicesFolder);
    // Only the Serial, Gif and AniWebp parts are filled; each panel sees defaults everywhere else.
    ExportRequest shown;
    shown.Serial = kept.Serial;
    shown.Gif = kept.Gif;
    shown.AniWebp = kept.AniWebp;
    for (const auto &[kind, panel] : Panels) {
        // Without the blocker, ShowOptions would emit Changed, and onOptionsChanged would save
        // what was just loaded.
        const QSignalBlocker quiet(panel);
        panel->ShowOptions(shown);
    }
    // The request follows what the panels now show.
    UnreadChoices unread;
    // Choices the panels cannot show are not reported here; the start button's read names them.
    ReadOptions(unread);
}

void ExportDialog::SaveFormatChoices() {
    // Saves only to the folder the choices came from, never to one whose choices were not loaded.
    if (FormatChoicesFolder.isEmpty() || FormatChoicesFolder != Context.SettingsFolder)
        return;
    ::SaveFormatChoices(FormatChoicesFolder, {Request.Serial, Request.Gif, Request.AniWebp});
}

void ExportDialog::ResetForShowing() {
    // The message window closing in the middle of a run gives the dialog back its activation;
    // resetting the bar and the running flag then would let a second run start inside the
    // first, so a run in progress keeps both.
    if (InRun)
        return;
    Progress->setRange(0, 100);
    Progress->setValue(0);
    ProgressCaption->setText("Current Progress :");
    ProgressCaption->adjustSize();
    // The panel for the selected list item; none when the item maps to no format.
    ShowOnlyPanel(PanelOfCurrentFormat());
    if (Run)
        Run->ClearRunning();
}

FormatOptionsPanel *ExportDialog::PanelOfCurrentFormat() const {
    // nullopt when the index is -1 or names no format.
    const std::optional<ExportFormat> format =
        FormatOfListItem(AnimatedList, FormatList->currentIndex());
    if (!format)
        return nullptr;
    const auto panel = Panels.find(DescribeFormat(*format).Panel);
    // Formats whose panel kind has no built panel, FormatPanel::None among them, show none.
    return panel == Panels.end() ? nullptr : panel->second;
}

void ExportDialog::ShowOnlyPanel(FormatOptionsPanel *panel) {
    for (const auto &[kind, p] : Panels)
        p->hide();
    if (panel) {
        panel->move(FormatOptionsPanel::Place);
        panel->show();
    }
    // The hint is about the animated GIF's colours and goes with its panel.
    SetHintLinesVisible(panel && panel == Panels.at(FormatPanel::AnimatedGif));
}

void ExportDialog::SetHintLinesVisible(bool visible) {
    for (QLabel *l : HintLines)
        l->setVisible(visible);
}

void ExportDialog::onFormatChosen() {
    FormatOptionsPanel *panel = PanelOfCurrentFormat();
    ShowOnlyPanel(panel);
    // An item that maps to no format leaves Request.Format as it was; ReadRequest reads the list
    // again in any case.
    if (const auto format = FormatOfListItem(AnimatedList, FormatList->currentIndex()))
        Request.Format = *format;
}

void ExportDialog::SetDestinationLook(bool toFolder) {
    // The chosen option reads black and the other grey, and only To Folder enables the edit and
    // the browse button.
    SetTextColour(OriginalFolder, toFolder ? GreyText : BlackText);
    SetTextColour(ToFolder, toFolder ? BlackText : GreyText);
    DestinationEdit->setEnabled(toFolder);
    BrowseButton->setEnabled(toFolder);
}

void ExportDialog::onOriginalFolderClicked() {
    SetDestinationLook(false);
}

void ExportDialog::onToFolderClicked() {
    SetDestinationLook(true);
    DestinationEdit->setFocus();
}

void ExportDialog::onDestinationClicked() {
    // A press on the edit does nothing unless To Folder is checked.
    if (!ToFolder->isChecked())
        return;
    onToFolderClicked();
    BrowseButton->setPicture(BrowseButtonPressed->Picture());
}

void ExportDialog::onBrowseClicked() {
    // The folder dialog always opens at the file system root.
    FolderDialog->setDirectory(QDir::rootPath());
    if (FolderDialog->exec() == QDialog::Accepted && !FolderDialog->selectedFiles().isEmpty()) {
        DestinationEdit->setText(QDir::toNativeSeparators(FolderDialog->selectedFiles().first()));
        return;
    }
    // Cancelled with no folder typed: the destination falls back to Original Folder, since To
    // Folder would have nowhere to write.
    if (DestinationEdit->text().isEmpty()) {
        OriginalFolder->setChecked(true);
        onOriginalFolderClicked();
    }
}

bool ExportDialog::eventFilter(QObject *watched, QEvent *e) {
    if (watched == DestinationEdit && e->type() == QEvent::MouseButtonPress)
        onDestinationClicked();
    // The press still reaches the edit after the handler runs.
    return QDialog::eventFilter(watched, e);
}

QString ExportDialog::ReadRequest() {
    UnreadChoices unread;
    // The main window's values are read at the moment of the run, through callbacks RunExport has
    // checked are meaningful by requiring a decoder.
    Request.VideoPath = Context.VideoPath().toStdString();
    Request.ImagesPerSecond = Context.ImagesPerSecond();
    Request.OutputWidth = Context.OutputWidth();
    Request.OutputHeight = Context.OutputHeight();
    // Each Take gets an optional: nullopt when the list index or effect is not one the tables
    // hold.
    unread.Take(ResizeFilterOfListIndex(Context.FilterIndex()), Request.Filter, "interpolation");
    unread.Take(KnownEffect(Context.Effect()), Request.Effect, "effect");
    Request.OriginalFolder = OriginalFolder->isChecked();
    Request.FolderText = DestinationEdit->text().toStdString();
    unread.Take(FormatOfListItem(AnimatedList, FormatList->currentIndex()), Request.Format,
                "file format");
    ReadOptions(unread);
    // An empty text means every choice was read.
    return unread.Text();
}

void ExportDialog::ReadOptions(UnreadChoices &unread) {
    for (const auto &[kind, panel] : Panels)
        panel->ReadInto(Request, unread);
}

void ExportDialog::onOptionsChanged() {
    UnreadChoices named; // the start button's read tells the user
    // The panels' options go into Request at once, so the save below stores what the panels now
    // show.
    ReadOptions(named);
    SaveFormatChoices();
}

bool ExportDialog::RunExport() {
    // Without the shared state nothing runs, but true lets onStartClicked carry on as after a run.
    if (!Context.Decoder || !Context.VideoInfo || !Context.WorkArea || !Context.PlaybackState)
        return true;
    // A choice the export does not know must not turn into another one.
    const QString unread = ReadRequest();
    if (!unread.isEmpty()) {
        ShowNotice(this, "Nothing was exported: no choice is made for " + unread + ".");
        return false;
    }
    // The previous run is destroyed before the new one is built, so the two never exist at the
    // same time.
    Run.reset();
    Run = std::make_unique<ExportRun>(*Context.Decoder, *Context.VideoInfo, *Context.WorkArea,
                                      *Context.PlaybackState, *Host, Context.WriterParameters);
    // Held Escape gives the search up; the user knows why nothing starts.
    if (!DecoderAtStart && !Run->SeekToWorkAreaStart())
        return false;
    // From now on, every start seeks back to the work-area start first.
    DecoderAtStart = false;
    // "Picture list": beside the pictures, put to the overwrite question as they are.
    std::optional<PictureListFile> list;
    if (PictureList->isChecked())
        list.emplace(PictureListBesidePictures(Request));
    // The list file is passed by address only when the box was checked.
    Result = std::make_unique<ExportResult>(Run->Run(Request, list ? &*list : nullptr));
    // An empty frame leaves the main window's picture as it was.
    if (Context.FramePicture && !Run->FramePicture().IsEmpty())
        *Context.FramePicture = Run->FramePicture();
    // A capture writes with the parameters the run's pictures left.
    const PictureFormatDescription &format = DescribeFormat(Request.Format);
    // Only serial formats that wrote at least one picture hand back parameters; they are planned
    // from the file extension made from the format key.
    if (!format.Animated && Result->Written > 0 && Context.KeepWriterParameters)
        Context.KeepWriterParameters(PlanSerialPicture("." + std::string(format.Key),
                                                       Request.Serial, Context.WriterParameters)
                                         .Parameters);
    // The writer reads the delay box for the frames and gives it back in shortest form.
    if (format.Animated && Result->Written > 0)
        Panels.at(format.Panel)
            ->ShowWrittenDelay(QString::fromStdString(Run->AnimationDelayText()));
    return true;
}

void ExportDialog::SaveSettings() {
    if (Context.SettingsFolder.isEmpty())
        return;
    ExportSettings settings;
    settings.OutputDir = DestinationEdit->text();
    settings.ToFolder = ToFolder->isChecked();
    // An animated run leaves the serial list at its first format, as it always has.
    if (AnimatedList)
        settings.AnimationFormat = FormatList->currentIndex();
    else
        settings.OutputFormat = FormatList->currentIndex();
    SaveExportSettings(Context.SettingsFolder, settings);
    // The picture list box is saved separately from the other settings.
    SavePictureListSetting(Context.SettingsFolder, PictureList->isChecked());
}

void ExportDialog::ShowStopSummary() {
    const PictureFormatDescription &format = DescribeFormat(Request.Format);
    // An animated export gets a fixed notice, with no count and no folder.
    if (format.Animated) {
        ShowNotice(this, QString::fromStdString(AnimationStoppedText(Request.Format)));
        return;
    }
    // The folder is worked out from the same request the run used.
    const std::string folder =
        DestinationFolder(Request.OriginalFolder, Request.VideoPath, Request.FolderText);
    const QString text = QString::fromStdString(
        StoppedText(Result->Written, Result->FrameCount, folder, Result->PictureListProblem));
    // With nothing written there is no folder to offer, so only the notice is shown; otherwise a
    // yes opens the folder.
    if (Result->Written <= 0) {
        ShowNotice(this, text);
        return;
    }
    if (AskQuestion(this, text))
        Host->OpenFolder(folder);
}

void ExportDialog::onStartClicked() {
    // While a run goes on, the start button cancels it.
    if (Running()) {
        Run->RequestCancel();
        return;
    }
    // Set before the run, so that ResetForShowing, reject and closeEvent, when events reach them
    // during it, see a run in progress.
    InRun = true;
    // While the run goes on the button cancels it, and says so.
    StartButton->setPicture(Skin::StopButton());
    // Any notice shown during the run raises this count and marks the run as troubled.
    const int noticesBefore = Host->NoticesShown();
    const bool ran = RunExport();
    StartButton->setPicture(Skin::StartButton());
    // A refused run leaves the dialog open, its settings unsaved, for the user to choose.
    if (!ran) {
        InRun = false;
        return;
    }
    // An error leaves the dialog open, so that another folder or format can be tried.
    const bool troubled = Host->NoticesShown() != noticesBefore ||
                          (Result && (Result->Failed > 0 || !Result->PictureListProblem.empty()));
    // The bar stays where the run stopped while the summary is read.
    if (Result && Result->Outcome == ExportOutcome::Cancelled)
        ShowStopSummary();
    // Cleared before saving, so the dialog behaves as idle again before it closes or stays open.
    InRun = false;
    SaveSettings();
    // A troubled run keeps the dialog open and clears the running flag, so the next start begins a
    // new run.
    if (troubled) {
        if (Run)
            Run->ClearRunning();
        return;
    }
    // Closes the exec in ShowFor with Accepted.
    accept();
}

void ExportDialog::onCloseClicked() {
    if (Running()) {
        Run->RequestCancel();
        return;
    }
    reject();
}

void ExportDialog::reject() {
    // Escape during a run cancels it, as the close button does; the run's own end closes.
    if (InRun || Running()) {
        if (Run)
            Run->RequestCancel();
        return;
    }
    QDialog::reject();
}

void ExportDialog::closeEvent(QCloseEvent *e) {
    // A window close during a run is refused, and the run is asked to cancel.
    if (InRun) {
        if (Run)
            Run->RequestCancel();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
