#include "ui/ExportDialog.h"

#include "app/ExportSettings.h"
#include "export/ExportJob.h"
#include "export/ExportPipeline.h"
#include "export/OutputNaming.h"
#include "export/PictureManifest.h"
#include "ui/ExportDialogHost.h"
#include "ui/HoverImage.h"
#include "ui/MessageAsk.h"
#include "ui/PictureButton.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"
#include "ui/TableText.h"
#include "video/Timing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

ExportDialog *RUN_FORM = nullptr;

namespace {

const char *const DelayItems[] = {"No Time Delay", "0.05 Sec.", "0.1 Sec.", "0.5 Sec.",
                                  "0.8 Sec.",      "1 Sec.",    "2 Sec.",   "5 Sec."};

const QColor GreyText(158, 158, 158);
const QColor BlackText(0, 0, 0);
const QPoint PanelPlace(112, 158);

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

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, QPoint at) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->move(at);
    l->adjustSize();
    return l;
}

QRadioButton *MakeRadio(QWidget *parent, const char *name, const QString &text, QPoint at,
                        QSize size = {}) {
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(name);
    r->move(at);
    if (size.isValid())
        r->resize(size);
    else
        r->adjustSize();
    return r;
}

QCheckBox *MakeCheck(QWidget *parent, const char *name, const QString &text, QPoint at) {
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->move(at);
    c->adjustSize();
    return c;
}

QGroupBox *MakePanel(QWidget *parent, const char *name, int height) {
    auto *g = new QGroupBox("Setup", parent);
    g->setObjectName(name);
    g->setGeometry(QRect(PanelPlace, QSize(281, height)));
    g->hide();
    return g;
}

QComboBox *MakeList(QWidget *parent, const char *name, QRect at, const QStringList &items,
                    int selected) {
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(at);
    c->addItems(items);
    c->setCurrentIndex(selected);
    return c;
}

// The delay list with the delay box lying over the list's own text, so the list offers
// the usual values and the box takes any other.
void MakeDelayControls(QGroupBox *panel, const char *listName, const char *boxName, QRect at,
                       QComboBox *&list, QLineEdit *&box) {
    QStringList delays;
    for (const char *d : DelayItems)
        delays << d;
    list = MakeList(panel, listName, at, delays, 2);
    box = new QLineEdit("0.1", panel);
    box->setObjectName(boxName);
    box->setGeometry(at.x() + 2, at.y() + 2, 59, 16);
    box->setFrame(false);
}

// A picked delay goes into the box as a plain number, ready to be typed over.
void FillDelayBox(const QComboBox *list, QLineEdit *box) {
    const QString item = list->currentText();
    const qsizetype space = item.indexOf(' ');
    bool number = false;
    double seconds = (space < 0 ? item : item.left(space)).toDouble(&number);
    if (!number)
        seconds = 0;
    box->setText(QString::number(seconds));
    box->setFocus();
    box->selectAll();
}

// A list's items: the captions of a core table's rows, in the table's order, so the list's
// index is the row's.
template <typename Row, size_t N> QStringList CaptionsOf(const std::array<Row, N> &table) {
    QStringList captions;
    for (const Row &row : table)
        captions << TableText(row.Caption);
    return captions;
}

// The choice of the checked button of a group; none when no button is checked.
template <typename Choices>
auto CheckedChoice(const Choices &choices) -> std::optional<decltype(choices.front().Value)> {
    for (const auto &choice : choices)
        if (choice.Button->isChecked())
            return choice.Value;
    return std::nullopt;
}

QSlider *MakeQualitySlider(QGroupBox *panel, const char *name, QRect at) {
    auto *s = new QSlider(Qt::Horizontal, panel);
    s->setObjectName(name);
    s->setRange(1, 100);
    s->setValue(80);
    s->setGeometry(at);
    return s;
}

void SetTextColour(QWidget *w, const QColor &colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

// The options panels are narrow for the sans face that stands in for the classic one; the
// condensed cut of it keeps every option on its line.
QFont PanelFont() {
    QFont f = Skin::UiFont(11);
    f.setStretch(QFont::Condensed);
    return f;
}

} // namespace

ExportDialog::ExportDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("RUN_FORM");
    setWindowTitle("Export");
    setFixedSize(459, 326);
    setFont(Skin::UiFont(11));
    setStyleSheet(DialogStyle);

    Image1 = new HoverImage(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 459, 326);
    Image1->setPicture(Skin::ExportBackground());
    new TWindowDragger(Image1);

    Label1 = MakeLabel(this, "Label1", "Destination Folder :", {24, 48});
    RadioButton1 = MakeRadio(this, "RadioButton1", "Original Folder", {32, 68}, {153, 17});
    RadioButton2 = MakeRadio(this, "RadioButton2", "To Folder ", {32, 90}, {81, 16});
    RadioButton1->setChecked(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(111, 88, 282, 19);
    Edit1->setFrame(false);
    Edit1->installEventFilter(this);
    MAIN_BUTTON5 = new HoverImage(this);
    MAIN_BUTTON5->setObjectName("MAIN_BUTTON5");
    MAIN_BUTTON5->setGeometry(272, 48, 80, 20);
    MAIN_BUTTON5->setPicture(Skin::FolderButtonFace());
    MAIN_BUTTON5->hide();
    openfolderbutton = new PictureButton(this);
    openfolderbutton->setObjectName("openfolderbutton");
    openfolderbutton->setPicture(Skin::FolderButton());
    openfolderbutton->setGeometry(400, 88, 20, 20);
    openfolderbutton->setToolTip("Choose the destination folder");

    Label2 = MakeLabel(this, "Label2", "Output Format :", {24, 116});
    Label3 = MakeLabel(this, "Label3", "File Format ", {48, 137});
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(112, 134, 281, 20);
    ComboBox1->setEditable(false);
    ComboBox1->setMaxVisibleItems(8);

    // JPEG: the quality slider.
    jpeg_setup = MakePanel(this, "jpeg_setup", 57);
    Label5 = MakeLabel(jpeg_setup, "Label5",
                       "Low                                                   High", {40, 18});
    Label6 = MakeLabel(jpeg_setup, "Label6", "1", {17, 36});
    Label7 = MakeLabel(jpeg_setup, "Label7", "100", {248, 36});
    Label8 = MakeLabel(jpeg_setup, "Label8", "Quality :", {113, 19});
    jpeg_quality = new QSlider(Qt::Horizontal, jpeg_setup);
    jpeg_quality->setObjectName("jpeg_quality");
    jpeg_quality->setRange(1, 100);
    jpeg_quality->setValue(80);
    jpeg_quality->setGeometry(32, 37, 209, 12);
    // "Low" and "High" stand at the slider's ends; the quality sits between them.
    Label5->lower();

    // BMP: the depth.
    bmp_setup = MakePanel(this, "bmp_setup", 57);
    bmp_bw = MakeRadio(bmp_setup, "bmp_bw", "B/W", {64, 12});
    bmp_bw1 = MakeRadio(bmp_setup, "bmp_bw1", "B/W_Dithering", {144, 12});
    bmp_16 = MakeRadio(bmp_setup, "bmp_16", "16 Color", {11, 34});
    bmp_256 = MakeRadio(bmp_setup, "bmp_256", "256 Color", {88, 34});
    bmp_24 = MakeRadio(bmp_setup, "bmp_24", "24-Bit True Color", {168, 34});
    bmp_24->setChecked(true);

    // TGA: run-length compression and the depth.
    tga_setup = MakePanel(this, "tga_setup", 57);
    tga_comession = MakeCheck(tga_setup, "tga_comession", "Compression", {102, 11});
    tga_bw = MakeRadio(tga_setup, "tga_bw", "Monochrome", {8, 34});
    tga_256 = MakeRadio(tga_setup, "tga_256", "256 Color", {98, 34});
    tga_24 = MakeRadio(tga_setup, "tga_24", "24-Bit True Color", {176, 34});
    tga_24->setChecked(true);

    // Animated GIF: delay, colour quality, dithering.
    gif_setup = MakePanel(this, "gif_setup", 57);
    Label12 = MakeLabel(gif_setup, "Label12", "Time Delay (Sec.):", {57, 13});
    MakeDelayControls(gif_setup, "ani_delay1", "ani_delay", {144, 10, 81, 20}, ani_delay1,
                      ani_delay);
    ani_delay->installEventFilter(this);
    Label14 = MakeLabel(gif_setup, "Label14", "Quality :", {10, 36});
    ComboBox2 = MakeList(gif_setup, "ComboBox2", {52, 33, 125, 20}, CaptionsOf(kGifQualities), 0);
    DitherColor = MakeCheck(gif_setup, "DitherColor", "Dither Color", {194, 35});
    DitherColor->setChecked(true);

    // TIFF: compression and depth.
    TIF_SETUP = MakePanel(this, "TIF_SETUP", 57);
    Label9 = MakeLabel(TIF_SETUP, "Label9", "Compression :", {64, 12});
    TIF_COMBOBOX1 =
        MakeList(TIF_SETUP, "TIF_COMBOBOX1", {136, 9, 132, 20}, CaptionsOf(kTiffCompressions), 0);
    TIF_BW = MakeRadio(TIF_SETUP, "TIF_BW", "Monochrome", {11, 34});
    TIF_256 = MakeRadio(TIF_SETUP, "TIF_256", "256 Color", {100, 34});
    TIF_24 = MakeRadio(TIF_SETUP, "TIF_24", "24-Bit True Color", {171, 34});
    TIF_24->setChecked(true);

    // Icon: transparent colour, size and colours.
    ICO_SETUP = MakePanel(this, "ICO_SETUP", 66);
    ico_tc = MakeCheck(ICO_SETUP, "ico_tc", "TranspColor ", {68, 10});
    ico_c = new QFrame(ICO_SETUP);
    ico_c->setObjectName("ico_c");
    ico_c->setGeometry(158, 9, 57, 17);
    ico_c->setFrameShape(QFrame::Box);
    ico_c->setCursor(Qt::PointingHandCursor);
    ico_c->setAutoFillBackground(true);
    {
        QPalette p = ico_c->palette();
        p.setColor(QPalette::Window, Qt::white);
        ico_c->setPalette(p);
    }
    ico_c->installEventFilter(this);
    ico_size_strip = new QFrame(ICO_SETUP);
    ico_size_strip->setObjectName("ico_size_strip");
    ico_size_strip->setGeometry(8, 28, 265, 19);
    Label10 = MakeLabel(ico_size_strip, "Label10", "Size :", {5, 2});
    ico_size_16 = MakeRadio(ico_size_strip, "ico_size_16", "16*16", {52, 1});
    ico_size_32 = MakeRadio(ico_size_strip, "ico_size_32", "32*32", {122, 1});
    ico_size_64 = MakeRadio(ico_size_strip, "ico_size_64", "64*64", {192, 1});
    ico_size_32->setChecked(true);
    Label11 = MakeLabel(ICO_SETUP, "Label11", "Color :", {13, 47});
    ico_16 = MakeRadio(ICO_SETUP, "ico_16", "16 Color", {56, 46});
    ico_256 = MakeRadio(ICO_SETUP, "ico_256", "256 Color", {124, 46});
    ico_32 = MakeRadio(ICO_SETUP, "ico_32", "16M Color", {194, 46});
    ico_256->setChecked(true);

    // WebP pictures: the JPEG panel's quality slider, and lossless instead of it.
    webp_setup = MakePanel(this, "webp_setup", 57);
    webp_quality_label = MakeLabel(webp_setup, "webp_quality_label", "Quality :", {32, 14});
    webp_lossless = MakeCheck(webp_setup, "webp_lossless", "Lossless", {184, 12});
    MakeLabel(webp_setup, "webp_low", "1", {17, 36});
    webp_quality = MakeQualitySlider(webp_setup, "webp_quality", {32, 37, 209, 12});
    MakeLabel(webp_setup, "webp_high", "100", {248, 36});

    // Animated WebP: the animated GIF's delay, and the WebP quality or lossless.
    aniwebp_setup = MakePanel(this, "aniwebp_setup", 57);
    MakeLabel(aniwebp_setup, "aniwebp_delay_label", "Time Delay (Sec.):", {10, 13});
    MakeDelayControls(aniwebp_setup, "aniwebp_delay1", "aniwebp_delay", {97, 10, 81, 20},
                      aniwebp_delay1, aniwebp_delay);
    aniwebp_delay->installEventFilter(this);
    aniwebp_lossless = MakeCheck(aniwebp_setup, "aniwebp_lossless", "Lossless", {194, 12});
    aniwebp_quality_label =
        MakeLabel(aniwebp_setup, "aniwebp_quality_label", "Quality :", {10, 36});
    aniwebp_quality = MakeQualitySlider(aniwebp_setup, "aniwebp_quality", {92, 38, 176, 12});

    for (QGroupBox *panel : Panels())
        for (QWidget *w : panel->findChildren<QWidget *>())
            w->setFont(PanelFont());

    BmpDepths = {{bmp_bw, BmpOption::BlackWhite},
                 {bmp_bw1, BmpOption::BlackWhiteDithering},
                 {bmp_16, BmpOption::Colors16},
                 {bmp_256, BmpOption::Colors256},
                 {bmp_24, BmpOption::TrueColor24}};
    TgaDepths = {{tga_bw, DepthOption::Monochrome},
                 {tga_256, DepthOption::Colors256},
                 {tga_24, DepthOption::TrueColor24}};
    TiffDepths = {{TIF_BW, DepthOption::Monochrome},
                  {TIF_256, DepthOption::Colors256},
                  {TIF_24, DepthOption::TrueColor24}};
    IconSizes = {{ico_size_16, 16}, {ico_size_32, 32}, {ico_size_64, 64}};
    IconColors = {{ico_16, IconColorOption::Colors16},
                  {ico_256, IconColorOption::Colors256},
                  {ico_32, IconColorOption::TrueColor}};
    // Each set is a group of its own: left to their parents, the icon panel's colours and
    // the sizes nested in it would take the check from one another.
    GroupButtons(BmpDepths);
    GroupButtons(TgaDepths);
    GroupButtons(TiffDepths);
    GroupButtons(IconSizes);
    GroupButtons(IconColors);

    Label4 = MakeLabel(this, "Label4", "Current Progress :", {16, 228});
    PictureList = MakeCheck(this, "PictureList", "Picture list", {236, 226});
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setGeometry(16, 252, 321, 15);
    Gauge1->setTextVisible(false);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);

    Label13 = MakeLabel(this, "Label13",
                        "Output progress may take up to 100 seconds. If you want to get faster",
                        {16, 270});
    Label15 = MakeLabel(this, "Label15",
                        "speed and smaller file size, you can select \"Windows 256 Colors\" or ",
                        {16, 285});
    Label16 = MakeLabel(this, "Label16",
                        "\"Netscape 216 Colors\", but the quality is lower than \"Best Quality\".",
                        {16, 300});
    {
        // The three lines end where the start button begins.
        QFont hint = Skin::UiFont(11);
        hint.setStretch(QFont::Condensed);
        for (int size = 11; size >= 8; --size) {
            hint.setPixelSize(size);
            const QFontMetrics m(hint);
            int widest = 0;
            for (QLabel *l : {Label13, Label15, Label16})
                widest = std::max(widest, m.horizontalAdvance(l->text()));
            if (16 + widest <= 350)
                break;
        }
        for (QLabel *l : {Label13, Label15, Label16}) {
            l->setFont(hint);
            l->adjustSize();
            SetTextColour(l, QColor(0x47, 0x55, 0x69));
        }
    }

    BrioButton1 = new PictureButton(this);
    BrioButton1->setObjectName("BrioButton1");
    BrioButton1->setPicture(Skin::StartButton());
    BrioButton1->setGeometry(355, 228, 84, 84);
    BrioButton2 = new PictureButton(this);
    BrioButton2->setObjectName("BrioButton2");
    BrioButton2->setPicture(Skin::CloseButton());
    BrioButton2->setGeometry(399, 1, 45, 19);

    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName("ColorDialog1");
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog, true);
    FolderBrowseDlg1 = new QFileDialog(this);
    FolderBrowseDlg1->setObjectName("FolderBrowseDlg1");
    FolderBrowseDlg1->setOption(QFileDialog::DontUseNativeDialog, true);
    FolderBrowseDlg1->setFileMode(QFileDialog::Directory);
    FolderBrowseDlg1->setOption(QFileDialog::ShowDirsOnly, true);
    FolderBrowseDlg1->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    FolderBrowseDlg1->setWindowTitle("Destination Folder");

    connect(RadioButton1, &QRadioButton::clicked, this, [this] {
        if (RadioButton1->isChecked())
            RadioButton1Click();
    });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] {
        if (RadioButton2->isChecked())
            RadioButton2Click();
    });
    connect(openfolderbutton, &PictureButton::OnClick, this, &ExportDialog::openfolderbuttonClick);
    // Only the user's pick runs the change; the program setting the index does not.
    connect(ComboBox1, &QComboBox::activated, this, &ExportDialog::ComboBox1Change);
    connect(jpeg_quality, &QSlider::valueChanged, this, &ExportDialog::jpeg_qualityChange);
    connect(ani_delay1, &QComboBox::activated, this, &ExportDialog::ani_delay1Select);
    connect(aniwebp_delay1, &QComboBox::activated, this, &ExportDialog::aniwebp_delay1Select);
    for (QSlider *s : {webp_quality, aniwebp_quality})
        connect(s, &QSlider::valueChanged, this, &ExportDialog::webpQualityChange);
    // A lossless picture keeps every pixel, so its quality has nothing to say.
    for (auto [check, slider, label] :
         {std::tuple{webp_lossless, webp_quality, webp_quality_label},
          std::tuple{aniwebp_lossless, aniwebp_quality, aniwebp_quality_label}})
        connect(check, &QCheckBox::toggled, this, [slider, label](bool lossless) {
            slider->setEnabled(!lossless);
            label->setEnabled(!lossless);
        });
    connect(ComboBox2, &QComboBox::activated, this, &ExportDialog::ani_delay1Select);
    connect(BrioButton1, &PictureButton::OnClick, this, &ExportDialog::BrioButton1Click);
    connect(BrioButton2, &PictureButton::OnClick, this, &ExportDialog::BrioButton2Click);

    // A run reads the options for every frame, so a change made while it runs counts from
    // the next frame on.
    const auto followGroup = [this](const auto &choices) {
        for (const auto &choice : choices)
            connect(choice.Button, &QRadioButton::toggled, this, &ExportDialog::OptionsChanged);
    };
    followGroup(BmpDepths);
    followGroup(TgaDepths);
    followGroup(TiffDepths);
    followGroup(IconSizes);
    followGroup(IconColors);
    for (QCheckBox *c : {tga_comession, DitherColor, ico_tc, webp_lossless, aniwebp_lossless})
        connect(c, &QCheckBox::toggled, this, &ExportDialog::OptionsChanged);
    for (QSlider *s : {jpeg_quality, webp_quality, aniwebp_quality})
        connect(s, &QSlider::valueChanged, this, &ExportDialog::OptionsChanged);
    connect(TIF_COMBOBOX1, &QComboBox::currentIndexChanged, this, &ExportDialog::OptionsChanged);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &ExportDialog::OptionsChanged);
    for (QLineEdit *box : {ani_delay, aniwebp_delay})
        connect(box, &QLineEdit::textChanged, this, &ExportDialog::OptionsChanged);

    Host = std::make_unique<ExportDialogHost>(*this, *Gauge1);
    FillFormatList(false);
    FormCreate();
}

ExportDialog::~ExportDialog() {
    if (RUN_FORM == this)
        RUN_FORM = nullptr;
}

void ExportDialog::FormCreate() {
    SetRoundedRegion(this);
    if (Job)
        Job->ClearRunning();
    // The look of the checked destination, as its click would give it.
    if (RadioButton1->isChecked())
        RadioButton1Click();
    else
        RadioButton2Click();
}

void ExportDialog::FillFormatList(bool animated) {
    AnimatedList = animated;
    ComboBox1->clear();
    for (ExportFormat format : FormatList(animated))
        ComboBox1->addItem(TableText(DescribeFormat(format).Caption));
    ComboBox1->setCurrentIndex(0);
}

void ExportDialog::SetContext(const ExportContext &context) {
    Context = context;
    Host->Preview = Context.ShowPicture;
}

int ExportDialog::ShowFor(const ExportContext &context) {
    SetContext(context);
    if (Context.MainWindow)
        CentreOver(this, Context.MainWindow->frameGeometry());
    else
        CentreOnScreen(this);
    return exec();
}

bool ExportDialog::Running() const {
    return Job && Job->Running();
}

bool ExportDialog::Animated() const {
    if (Context.RadioButton1)
        return !Context.RadioButton1();
    return AnimatedList;
}

void ExportDialog::showEvent(QShowEvent *e) {
    FormShow();
    // A window system that does not hand the activation back to a window shown again
    // still gets the showing's reset.
    FormActivate();
    QDialog::showEvent(e);
}

bool ExportDialog::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void ExportDialog::FormShow() {
    TExportSettings settings;
    if (!Context.SettingsFolder.isEmpty())
        settings = LoadExportSettings(Context.SettingsFolder, Animated(), ComboBox1->count());
    Edit1->setText(settings.OutputDir);
    if (settings.ToFolder) {
        RadioButton2->setChecked(true);
        RadioButton2Click();
    } else {
        RadioButton1->setChecked(true);
        RadioButton1Click();
    }
    ComboBox1->setCurrentIndex(Animated() ? settings.AnimationFormat.value_or(0)
                                          : settings.OutputFormat);
    PictureList->setChecked(!Context.SettingsFolder.isEmpty() &&
                            LoadPictureListSetting(Context.SettingsFolder));
}

void ExportDialog::FormActivate() {
    // The message window closing in the middle of a run gives the dialog back its activation;
    // resetting the bar and the running flag then would let a second run start inside the
    // first, so a run in progress keeps both.
    if (InRun)
        return;
    jpeg_qualityChange();
    webpQualityChange();
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Label4->setText("Current Progress :");
    Label4->adjustSize();
    ShowOnlyPanel(PanelOfCurrentFormat());
    if (Job)
        Job->ClearRunning();
}

QGroupBox *ExportDialog::PanelOfCurrentFormat() const {
    const std::optional<ExportFormat> format =
        FormatOfListItem(Animated(), ComboBox1->currentIndex());
    if (!format)
        return nullptr;
    switch (DescribeFormat(*format).Panel) {
    case FormatPanel::Jpeg:
        return jpeg_setup;
    case FormatPanel::Bmp:
        return bmp_setup;
    case FormatPanel::Tga:
        return tga_setup;
    case FormatPanel::Tiff:
        return TIF_SETUP;
    case FormatPanel::Icon:
        return ICO_SETUP;
    case FormatPanel::Webp:
        return webp_setup;
    case FormatPanel::AnimatedGif:
        return gif_setup;
    case FormatPanel::AnimatedWebp:
        return aniwebp_setup;
    case FormatPanel::None:
        break;
    }
    return nullptr; // still GIF, PCX and PNG have no options
}

QList<QGroupBox *> ExportDialog::Panels() const {
    return {jpeg_setup, bmp_setup, tga_setup,  gif_setup,
            TIF_SETUP,  ICO_SETUP, webp_setup, aniwebp_setup};
}

void ExportDialog::ShowOnlyPanel(QGroupBox *panel) {
    for (QGroupBox *p : Panels())
        p->hide();
    if (panel) {
        panel->move(PanelPlace);
        panel->show();
    }
}

void ExportDialog::SetHintLinesVisible(bool visible) {
    for (QLabel *l : {Label13, Label15, Label16})
        l->setVisible(visible);
}

void ExportDialog::ComboBox1Change() {
    SetHintLinesVisible(false);
    QGroupBox *panel = PanelOfCurrentFormat();
    ShowOnlyPanel(panel);
    if (panel == gif_setup)
        SetHintLinesVisible(true);
    if (const auto format = FormatOfListItem(Animated(), ComboBox1->currentIndex()))
        Request.Format = *format;
}

void ExportDialog::SetDestinationLook(bool toFolder) {
    SetTextColour(RadioButton1, toFolder ? GreyText : BlackText);
    SetTextColour(RadioButton2, toFolder ? BlackText : GreyText);
    Edit1->setEnabled(toFolder);
    openfolderbutton->setEnabled(toFolder);
}

void ExportDialog::RadioButton1Click() {
    SetDestinationLook(false);
}

void ExportDialog::RadioButton2Click() {
    SetDestinationLook(true);
    Edit1->setFocus();
}

void ExportDialog::Edit1Click() {
    if (!RadioButton2->isChecked())
        return;
    RadioButton2Click();
    openfolderbutton->setPicture(MAIN_BUTTON5->Picture());
}

void ExportDialog::openfolderbuttonClick() {
    FolderBrowseDlg1->setDirectory(QDir::rootPath());
    if (FolderBrowseDlg1->exec() == QDialog::Accepted &&
        !FolderBrowseDlg1->selectedFiles().isEmpty()) {
        Edit1->setText(QDir::toNativeSeparators(FolderBrowseDlg1->selectedFiles().first()));
        return;
    }
    if (Edit1->text().isEmpty()) {
        RadioButton1->setChecked(true);
        RadioButton1Click();
    }
}

void ExportDialog::jpeg_qualityChange() {
    Label8->setText("Quality : " + QString::number(jpeg_quality->value()));
    Label8->adjustSize();
}

void ExportDialog::ani_delay1Select() {
    FillDelayBox(ani_delay1, ani_delay);
}

void ExportDialog::aniwebp_delay1Select() {
    FillDelayBox(aniwebp_delay1, aniwebp_delay);
}

void ExportDialog::webpQualityChange() {
    for (auto [label, slider] : {std::pair{webp_quality_label, webp_quality},
                                 std::pair{aniwebp_quality_label, aniwebp_quality}}) {
        label->setText("Quality : " + QString::number(slider->value()));
        label->adjustSize();
    }
}

QColor ExportDialog::IconTransparentColor() const {
    return ico_c->palette().color(QPalette::Window);
}

void ExportDialog::ico_cMouseDown() {
    if (!ico_tc->isChecked())
        return;
    ColorDialog1->setCurrentColor(IconTransparentColor());
    if (ColorDialog1->exec() != QDialog::Accepted)
        return;
    QPalette p = ico_c->palette();
    p.setColor(QPalette::Window, ColorDialog1->selectedColor());
    ico_c->setPalette(p);
    OptionsChanged();
}

bool ExportDialog::eventFilter(QObject *watched, QEvent *e) {
    if ((watched == ani_delay || watched == aniwebp_delay) && e->type() == QEvent::KeyPress) {
        // Only a number goes into the delay box: digits, the point and backspace. Keys that
        // type nothing (arrows, Delete) still move and edit.
        const QString text = static_cast<QKeyEvent *>(e)->text();
        if (text.isEmpty())
            return false;
        const QChar c = text.front();
        const bool allowed =
            text.size() == 1 && (c.isDigit() || c == '.' || c == '\b') && c.unicode() < 128;
        return !allowed;
    }
    if (watched == Edit1 && e->type() == QEvent::MouseButtonPress)
        Edit1Click();
    if (watched == ico_c && e->type() == QEvent::MouseButtonPress)
        ico_cMouseDown();
    return QDialog::eventFilter(watched, e);
}

namespace {

// Collects the controls whose value is none of their choices, so a refused export can name
// them all at once.
class TUnread {
  public:
    template <typename T> void Take(const std::optional<T> &choice, T &option, const char *what) {
        if (choice)
            option = *choice;
        else
            Names << what;
    }
    void Add(const QString &names) {
        if (!names.isEmpty())
            Names << names;
    }
    QString Text() const { return Names.join(", "); }

  private:
    QStringList Names;
};

std::optional<EffectKind> KnownEffect(EffectKind effect) {
    try {
        return DescribeEffect(effect).Kind;
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

} // namespace

QString ExportDialog::ReadRequest() {
    TUnread unread;
    Request.VideoPath = Context.path ? Context.path().toStdString() : std::string();
    Request.ImagesPerSecond = Context.IPS ? Context.IPS() : 1.0;
    const double width = Context.VideoInfo ? Context.VideoInfo->Width : 0;
    const double height = Context.VideoInfo ? Context.VideoInfo->Height : 0;
    Request.PicWidth = Context.pic_width ? Context.pic_width() : width;
    Request.PicHeight = Context.pic_height ? Context.pic_height() : height;
    unread.Take(ResizeFilterOfListIndex(Context.ComboBox1 ? Context.ComboBox1() : 1),
                Request.Filter, "interpolation");
    unread.Take(KnownEffect(Context.Effect ? Context.Effect() : EffectKind::None), Request.Effect,
                "effect");
    Request.OriginalFolder = RadioButton1->isChecked();
    Request.FolderText = Edit1->text().toStdString();
    unread.Take(FormatOfListItem(Animated(), ComboBox1->currentIndex()), Request.Format,
                "file format");
    unread.Add(ReadOptions());
    return unread.Text();
}

void ExportDialog::OptionsChanged() {
    ReadOptions();
}

QString ExportDialog::ReadOptions() {
    TUnread unread;
    SerialPictureSetup &s = Request.Serial;
    s.JpegQuality = jpeg_quality->value();
    unread.Take(CheckedChoice(BmpDepths), s.Bmp, "BMP colours");
    unread.Take(CheckedChoice(TgaDepths), s.Tga, "TGA colours");
    s.TgaCompression = tga_comession->isChecked();
    unread.Take(CheckedChoice(TiffDepths), s.Tiff, "TIFF colours");
    unread.Take(TiffCompressionFromIndex(TIF_COMBOBOX1->currentIndex()), s.TiffCompressionKind,
                "TIFF compression");
    unread.Take(CheckedChoice(IconSizes), s.IconSize, "icon size");
    unread.Take(CheckedChoice(IconColors), s.IconColor, "icon colours");
    s.IconTransparent = ico_tc->isChecked();
    const QColor colour = IconTransparentColor();
    s.IconTransparentColor =
        RgbQuad{static_cast<uint8_t>(colour.blue()), static_cast<uint8_t>(colour.green()),
                static_cast<uint8_t>(colour.red()), 0};

    AnimatedGifOptions &g = Request.Gif;
    unread.Take(GifQualityOfListIndex(ComboBox2->currentIndex()), g.Quality, "GIF quality");
    g.DitherColor = DitherColor->isChecked();
    g.DelayText = ani_delay->text().toStdString();

    s.Webp = {webp_quality->value(), webp_lossless->isChecked()};
    AnimatedWebpOptions &w = Request.AniWebp;
    w.Encoding = {aniwebp_quality->value(), aniwebp_lossless->isChecked()};
    w.DelayText = aniwebp_delay->text().toStdString();
    return unread.Text();
}

bool ExportDialog::RunExport() {
    if (!Context.FAVProbe || !Context.VideoInfo || !Context.WorkArea || !Context.PlaybackState)
        return true;
    // A choice the export does not know must not turn into another one.
    const QString unread = ReadRequest();
    if (!unread.isEmpty()) {
        ShowNotice(this, "Nothing was exported: no choice is made for " + unread + ".");
        return false;
    }
    RecountWorkArea(*Context.WorkArea, Request.ImagesPerSecond);
    // A count beyond 32 bits is refused by the run before any frame is kept.
    Request.Gif.ExpectedFrames = static_cast<int>(
        std::min<int64_t>(Context.WorkArea->ExportCount, std::numeric_limits<int>::max()));
    // The pictures are resized, passed through the effect and encoded on worker threads
    // while this thread decodes on and keeps the windows alive.
    const int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Job.reset();
    Output = std::make_unique<TExportPipeline>(workers > 1 ? workers : 0,
                                               Context.WriterParameters, Animation);
    Request.DecodeAhead = workers > 1;
    Job = std::make_unique<TExportJob>(*Context.FAVProbe, *Context.VideoInfo, *Context.WorkArea,
                                       *Context.PlaybackState, *Host, *Output);
    Result = std::make_unique<ExportResult>(Job->RunExport(Request));
    if (Context.FramePicture && !Job->FramePicture().IsEmpty())
        *Context.FramePicture = Job->FramePicture();
    // A capture writes with the parameters the run's pictures left.
    const PictureFormatDescription &format = DescribeFormat(Request.Format);
    if (!format.Animated && Result->Written > 0 && Context.KeepWriterParameters)
        Context.KeepWriterParameters(PlanSerialPicture("." + std::string(format.Key),
                                                       Request.Serial, Context.WriterParameters)
                                         .Parameters);
    // The writer reads the delay box for the frames and gives it back in shortest form.
    if (DescribeFormat(Request.Format).Animated && Result->Written > 0)
        (Request.Format == ExportFormat::AnimatedWebp ? aniwebp_delay : ani_delay)
            ->setText(QString::fromStdString(Animation.DelayText()));
    return true;
}

void ExportDialog::SaveSettings() {
    if (Context.SettingsFolder.isEmpty())
        return;
    TExportSettings settings;
    settings.OutputDir = Edit1->text();
    settings.ToFolder = RadioButton2->isChecked();
    // An animated run leaves the serial list at its first format, as it always has.
    if (Animated())
        settings.AnimationFormat = ComboBox1->currentIndex();
    else
        settings.OutputFormat = ComboBox1->currentIndex();
    SaveExportSettings(Context.SettingsFolder, settings);
    SavePictureListSetting(Context.SettingsFolder, PictureList->isChecked());
}

void ExportDialog::WritePictureList() {
    if (!PictureList->isChecked() || !Result || Result->Pictures.empty())
        return;
    const std::string listName =
        DestinationFolder(Request.OriginalFolder, Request.VideoPath, Request.FolderText) +
        VideoBaseName(Request.VideoPath) + ".csv";
    try {
        WriteManifest(listName, Result->Pictures);
    } catch (const std::exception &error) {
        ShowNotice(this, QString::fromStdString(error.what()));
    }
}

void ExportDialog::BrioButton1Click() {
    if (Running()) {
        Job->RequestCancel();
        return;
    }
    InRun = true;
    // While the run goes on the button cancels it, and says so.
    BrioButton1->setPicture(Skin::StopButton());
    const bool ran = RunExport();
    BrioButton1->setPicture(Skin::StartButton());
    InRun = false;
    // A refused run leaves the dialog open, its settings unsaved, for the user to choose.
    if (!ran)
        return;
    WritePictureList();
    SaveSettings();
    accept();
}

void ExportDialog::BrioButton2Click() {
    if (Running()) {
        Job->RequestCancel();
        return;
    }
    reject();
}

void ExportDialog::reject() {
    // Escape during a run cancels it, as the close button does; the run's own end closes.
    if (InRun || Running()) {
        if (Job)
            Job->RequestCancel();
        return;
    }
    QDialog::reject();
}

void ExportDialog::closeEvent(QCloseEvent *e) {
    if (InRun) {
        if (Job)
            Job->RequestCancel();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
