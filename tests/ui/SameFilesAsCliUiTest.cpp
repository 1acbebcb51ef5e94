// The desktop program and the command line are one engine behind two faces: for the same
// choices, the export through the real main window and export dialog and a run of
// stillreel-cli write the same files, byte for byte. Every format and option panel of the
// dialog is covered, still and animated, with a resize and an effect in some rows ("Noise"
// is left out: it draws random pixels).

#include "MainWindowTestSupport.h"
#include "fixtures/ChildByName.h"

#include "export/ExportJob.h"
#include "export/PictureFormat.h"
#include "imaging/Effects.h"
#include "imaging/ResampleOutput.h"
#include "ui/EffectPicker.h"
#include "ui/ExportDialog.h"
#include "ui/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace mainwindow;

namespace {

// The command-line program is looked for in the build's binary folder, which `STILLREEL_BIN_DIR`
// names at compile time, so the test runs the program built next to it.
const std::string kCli = std::string(STILLREEL_BIN_DIR) + "/stillreel-cli";

// Chooses the entry by its caption rather than its index. A caption the list lacks fails the test
// and names that caption. The final compare confirms that the keyboard pick really landed on that
// entry.
void PickText(QComboBox *list, const QString &text) {
    const int index = list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    PickFromKeyboard(list, index);
    QCOMPARE(list->currentText(), text);
}

// Selecting all before typing makes the keys replace the box's current text instead of adding to
// it, so a default value such as a delay never mixes with the typed one.
void Type(QLineEdit *box, const QString &text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Looks up the row of `kResizeFilters` whose `Value` is `filter`. The row gives both the caption
// that the main window's list shows and the `Key` word that the command line takes, which keeps
// the two faces on the same filter.
const NamedChoice<ResizeFilter> &DescribeFilter(ResizeFilter filter) {
    return *std::find_if(kResizeFilters.begin(), kResizeFilters.end(),
                         [filter](const auto &row) { return row.Value == filter; });
}

// One set of choices, as the windows take them and as the command line's words.
struct Choice {
    const char *Name;
    ExportFormat Format;
    std::function<void(ExportDialog &)> Panel; // the format's options in the dialog
    std::vector<std::string> CliOptions;       // the same options on the command line
    int Width = 0, Height = 0;                 // 0: the video's own size
    // Rows that list only the first four fields keep these defaults: no resize, the `Sharpen`
    // filter and no effect.
    ResizeFilter Filter = ResizeFilter::Sharpen;
    EffectKind Effect = EffectKind::None;
};

// The rows are built once, on first call, and kept in a static. The data function and the test
// both index into the same vector, so a row number always means the same choice.
const std::vector<Choice> &Choices() {
    using F = ExportFormat;
    using R = ResizeFilter;
    using E = EffectKind;
    static const std::vector<Choice> choices = {
        {"JPEG as the dialog starts", F::Jpeg, [](ExportDialog &) {}, {}},
        {"JPEG at quality 30, resized, embossed",
         F::Jpeg,
         [](ExportDialog &d) { Child<QSlider>(&d, "jpeg_quality")->setValue(30); },
         {"--jpeg-quality", "30"},
         200,
         150,
         R::Sawtooth,
         E::Emboss},
        {"BMP black and white",
         F::Bmp,
         [](ExportDialog &d) { ClickInside(Child<QRadioButton>(&d, "bmp_bw")); },
         {"--bmp", "bw"}},
        {"BMP black and white dithered",
         F::Bmp,
         [](ExportDialog &d) { ClickInside(Child<QRadioButton>(&d, "bmp_bw1")); },
         {"--bmp", "bw-dither"}},
        {"BMP 16 colours",
         F::Bmp,
         [](ExportDialog &d) { ClickInside(Child<QRadioButton>(&d, "bmp_16")); },
         {"--bmp", "16"}},
        {"BMP 256 colours, blurred",
         F::Bmp,
         [](ExportDialog &d) { ClickInside(Child<QRadioButton>(&d, "bmp_256")); },
         {"--bmp", "256"},
         0,
         0,
         R::Sharpen,
         E::Blur},
        {"BMP true colour, resized smooth, inverted",
         F::Bmp,
         [](ExportDialog &d) { ClickInside(Child<QRadioButton>(&d, "bmp_24")); },
         {"--bmp", "24"},
         160,
         120,
         R::Smooth,
         E::Invert},
        {"still GIF, grey", F::StillGif, [](ExportDialog &) {}, {}, 0, 0, R::Sharpen, E::GrayScale},
        {"TGA true colour", F::Tga, [](ExportDialog &) {}, {}},
        {"TGA 256 colours, run-length",
         F::Tga,
         [](ExportDialog &d) {
             ClickInside(Child<QRadioButton>(&d, "tga_256"));
             ClickInside(Child<QCheckBox>(&d, "tga_comession"));
         },
         {"--tga", "256", "--tga-rle"}},
        {"TGA black and white, resized",
         F::Tga,
         [](ExportDialog &d) { ClickInside(Child<QRadioButton>(&d, "tga_bw")); },
         {"--tga", "mono"},
         100,
         80},
        {"TIFF uncompressed", F::Tiff, [](ExportDialog &) {}, {}},
        {"TIFF LZW, 256 colours",
         F::Tiff,
         [](ExportDialog &d) {
             // The list is picked by position. The command-line options pair index 1 with lzw
             // here, 2 with jpeg and 3 with zip in the next rows.
             PickFromKeyboard(Child<QComboBox>(&d, "TIF_COMBOBOX1"), 1);
             ClickInside(Child<QRadioButton>(&d, "TIF_256"));
         },
         {"--tif-compression", "lzw", "--tif", "256"}},
        {"TIFF JPEG, resized, sharpened",
         F::Tiff,
         [](ExportDialog &d) { PickFromKeyboard(Child<QComboBox>(&d, "TIF_COMBOBOX1"), 2); },
         {"--tif-compression", "jpeg"},
         240,
         180,
         R::Smooth,
         E::Sharpen},
        {"TIFF ZIP, black and white",
         F::Tiff,
         [](ExportDialog &d) {
             PickFromKeyboard(Child<QComboBox>(&d, "TIF_COMBOBOX1"), 3);
             ClickInside(Child<QRadioButton>(&d, "TIF_BW"));
         },
         {"--tif-compression", "zip", "--tif", "mono"}},
        {"PCX, black/white effect",
         F::Pcx,
         [](ExportDialog &) {},
         {},
         0,
         0,
         R::Sharpen,
         E::BlackWhite},
        {"PNG, free proportions",
         F::Png,
         [](ExportDialog &) {},
         {},
         240,
         100,
         R::Sharpen,
         E::Green},
        {"icon 32 x 32, 256 colours", F::Icon, [](ExportDialog &) {}, {}},
        {"icon 16 x 16, 16 colours",
         F::Icon,
         [](ExportDialog &d) {
             ClickInside(Child<QRadioButton>(&d, "ico_size_16"));
             ClickInside(Child<QRadioButton>(&d, "ico_16"));
         },
         {"--ico-size", "16", "--ico-colors", "16"}},
        {"icon 64 x 64, true colour, white transparent",
         F::Icon,
         [](ExportDialog &d) {
             ClickInside(Child<QRadioButton>(&d, "ico_size_64"));
             ClickInside(Child<QRadioButton>(&d, "ico_32"));
             Child<QCheckBox>(&d, "ico_tc")->click();
         },
         {"--ico-size", "64", "--ico-colors", "16m", "--ico-transparent", "ffffff"},
         0,
         0,
         R::Sharpen,
         E::Brighten},
        {"WebP at quality 60",
         F::Webp,
         [](ExportDialog &d) { Child<QSlider>(&d, "webp_quality")->setValue(60); },
         {"--webp-quality", "60"}},
        {"WebP lossless, resized, red",
         F::Webp,
         [](ExportDialog &d) { Child<QCheckBox>(&d, "webp_lossless")->click(); },
         {"--webp-lossless"},
         160,
         120,
         R::Sawtooth,
         E::Red},
        {"animated GIF as the dialog starts", F::AnimatedGif, [](ExportDialog &) {}, {}},
        {"animated GIF, web colours undithered, resized, brightened",
         F::AnimatedGif,
         [](ExportDialog &d) {
             // Index 2 of this list is paired with `web216` on the command line. Clicking
             // `DitherColor` is paired with `--gif-dither off`, which assumes the box starts
             // checked.
             PickFromKeyboard(Child<QComboBox>(&d, "ComboBox2"), 2);
             Child<QCheckBox>(&d, "DitherColor")->click();
             Type(Child<QLineEdit>(&d, "ani_delay"), "0.25");
         },
         {"--gif-quality", "web216", "--gif-dither", "off", "--gif-delay", "0.25"},
         160,
         120,
         R::Smooth,
         E::Brighten},
        {"animated GIF in greys",
         F::AnimatedGif,
         [](ExportDialog &d) { PickFromKeyboard(Child<QComboBox>(&d, "ComboBox2"), 3); },
         {"--gif-quality", "gray"}},
        {"animated WebP at quality 50",
         F::AnimatedWebp,
         [](ExportDialog &d) {
             Child<QSlider>(&d, "aniwebp_quality")->setValue(50);
             Type(Child<QLineEdit>(&d, "aniwebp_delay"), "0.5");
         },
         {"--webp-quality", "50", "--gif-delay", "0.5"}},
        {"animated WebP lossless, resized, blue",
         F::AnimatedWebp,
         [](ExportDialog &d) { Child<QCheckBox>(&d, "aniwebp_lossless")->click(); },
         {"--webp-lossless"},
         200,
         100,
         R::Sawtooth,
         E::Blue},
    };
    return choices;
}

// The first difference between two files, or nothing when they are the same.
QString Difference(const QString &a, const QString &b) {
    // Both files are read whole into memory, which suits the few small pictures a row writes.
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return "cannot read " + a + " or " + b;
    const QByteArray x = fa.readAll(), y = fb.readAll();
    if (x == y)
        return {};
    // The scan stops at the first unequal byte or at the end of the shorter file. For "abc"
    // against "abd" it stops at 2. For a 10-byte file against a 12-byte file with a common prefix
    // it stops at 10.
    qsizetype at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at])
        ++at;
    return QString("%1: %2 bytes from the window, %3 from the command line, first "
                   "difference at byte %4")
        .arg(QFileInfo(a).fileName())
        .arg(x.size())
        .arg(y.size())
        .arg(at);
}

} // namespace

class SameFilesAsCliUiTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    // At three images per second the two-second fixture gives six stills, the count checked at the
    // end.
    static constexpr double kImagesPerSecond = 3;

    // The export as a user runs it from the desktop program.
    void ExportThroughTheWindows(const Choice &c, const QString &video, const QString &folder) {
        // Each row opens its own form on the video, so no state carries over from an earlier row.
        auto form = OpenedForm(video.toStdString());
        QVERIFY(form);
        QTemporaryDir settings;
        // Each row gets a new, empty settings folder, so the dialog starts from the same state for
        // every row. A row named "as the dialog starts" then really sees the starting options.
        form->SettingsFolder = settings.path() + '/';
        ExportDialog dialog;
        form->AttachExportDialog(&dialog);
        EffectPicker picker(form.get());
        form->AttachEffectPicker(&picker);

        Child<QDoubleSpinBox>(*form, "IPS")->setValue(kImagesPerSecond);
        // A size is given only when the row sets a width. The size list is switched to its entry
        // at index 1, and proportions are freed so that a height such as 100 for a width of 240 is
        // not recomputed from the video's shape.
        if (c.Width > 0) {
            PickFromKeyboard(Child<QComboBox>(*form, "ComboBox2"), 1); // "User-defined"
            if (Child<QCheckBox>(*form, "CheckBox5")->isChecked())
                Child<QCheckBox>(*form, "CheckBox5")->click(); // free proportions
            Child<QSpinBox>(*form, "pic_width")->setValue(c.Width);
            Child<QSpinBox>(*form, "pic_height")->setValue(c.Height);
            // This confirms that the spin box took the width, rather than clamping it to its
            // range.
            QCOMPARE(Child<QSpinBox>(*form, "pic_width")->value(), c.Width);
        }
        // The filter is set on every row, even without a resize, because the command line always
        // receives `--filter` too.
        PickText(Child<QComboBox>(*form, "ComboBox1"),
                 QString::fromUtf8(DescribeFilter(c.Filter).Caption));
        if (c.Effect != EffectKind::None) {
            ClickInside(Child<PictureButton>(*form, "BrioButton1"));
            QVERIFY(picker.isVisible());
            // The effect buttons are indexed by the effect's number. Picking one closes the
            // picker, and `QTRY_VERIFY` waits for that instead of checking at once.
            QTest::mouseClick(picker.EffectButtons[size_t(c.Effect)], Qt::LeftButton, {},
                              QPoint(20, 20));
            QTRY_VERIFY(!picker.isVisible());
        }
        // The label must show the chosen effect's caption, including the caption for no effect,
        // which proves the pick reached the form.
        QCOMPARE(Child<QLabel>(*form, "Label11")->text(),
                 QString::fromUtf8(EffectCaption(c.Effect)));
        const PictureFormatDescription &format = DescribeFormat(c.Format);
        // The form is switched between stills and an animation according to the format, and the
        // dialog's format list follows that choice.
        ClickInside(format.Animated ? Child<QRadioButton>(*form, "RadioButton2")
                              : Child<QRadioButton>(*form, "RadioButton1"));

        // The dialog opens modally from the run button, so the steps inside it are registered
        // before the click. `shown` lets the test see afterwards that the dialog did appear.
        bool shown = false;
        WhenModal<ExportDialog>(
            [&](ExportDialog *d) {
                ClickInside(Child<QRadioButton>(d, "RadioButton2"));
                // The output folder is typed as a user would type it.
                Type(Child<QLineEdit>(d, "Edit1"), folder);
                PickText(Child<QComboBox>(d, "ComboBox1"), QString::fromUtf8(format.Caption));
                c.Panel(*d);
                // The answer is queued before the export starts, so the question at the end of the
                // run is declined instead of blocking the test.
                AnswerMessage(nullptr, false); // do not open the folder at the end
                ClickInside(Child<PictureButton>(d, "BrioButton1"));
            },
            &shown);
        ClickInside(Child<PictureButton>(*form, "RUN_BUTTON"));
        QVERIFY(shown);
        // The run must have left a result, and that result must report no failed pictures. A
        // partial export would otherwise still be compared.
        QVERIFY(dialog.LastResult());
        QCOMPARE(dialog.LastResult()->Failed, 0);
    }

    void ExportThroughTheCommandLine(const Choice &c, const QString &video, const QString &folder) {
        // The words mirror the window steps one by one. The effect is passed by its caption, even
        // for no effect, and `-q` is always added.
        std::vector<std::string> arguments = {kCli,
                                              "export",
                                              video.toStdString(),
                                              "--ips",
                                              QString::number(kImagesPerSecond).toStdString(),
                                              "--to",
                                              folder.toStdString(),
                                              "--format",
                                              std::string(DescribeFormat(c.Format).CliName),
                                              "--filter",
                                              std::string(DescribeFilter(c.Filter).Key),
                                              "--effect",
                                              std::string(EffectCaption(c.Effect)),
                                              "-q"};
        // The size goes as width "x" height, for example 200 and 150 become "200x150".
        if (c.Width > 0)
            arguments.insert(arguments.end(),
                             {"--size", std::to_string(c.Width) + "x" + std::to_string(c.Height)});
        // The format's own options come last, after the options every row shares.
        arguments.insert(arguments.end(), c.CliOptions.begin(), c.CliOptions.end());
        // The log sits beside the output folder (for example "cli.log" next to "cli"), not inside
        // it. It therefore never joins the file list compared against the window's output.
        const QString log = folder + ".log";
        const int status = fixtures::RunProgram(arguments, log.toStdString());
        QFile text(log);
        QVERIFY(text.open(QIODevice::ReadOnly));
        // On a non-zero exit status the log's text becomes the failure message.
        QVERIFY2(status == 0, text.readAll().constData());
    }

  private slots:
    void initTestCase() {
        // Home points at a temporary folder that lives for the whole test case, and the
        // documents-folder variable is removed. Anything looked up from them then falls inside
        // that folder.
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
    }

    void sameFilesForTheSameChoices_data() {
        // Each row carries only its index into `Choices()`, and the row's `Name` becomes the row's
        // title in the test output.
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < Choices().size(); ++i)
            QTest::newRow(Choices()[i].Name) << int(i);
    }

    void sameFilesForTheSameChoices() {
        QFETCH(int, row);
        const Choice &c = Choices()[size_t(row)];
        const QString video = QString::fromStdString(fixtures::Mpeg4Avi());
        QTemporaryDir out;
        const QString window = out.filePath("window"), cli = out.filePath("cli");
        QVERIFY(QDir().mkpath(window));
        QVERIFY(QDir().mkpath(cli));

        ExportThroughTheWindows(c, video, window);
        // A failed check inside a helper returns only from that helper. The test therefore asks
        // whether it has failed and stops, instead of running the command line or comparing
        // missing files.
        if (QTest::currentTestFailed())
            return;
        ExportThroughTheCommandLine(c, video, cli);
        if (QTest::currentTestFailed())
            return;

        const QStringList files = QDir(window).entryList(QDir::Files, QDir::Name);
        // Both listings are sorted by name, so this compares both the set of file names and their
        // order.
        QCOMPARE(QDir(cli).entryList(QDir::Files, QDir::Name), files);
        // Six pictures in two seconds, or one animation of them.
        QCOMPARE(files.size(), DescribeFormat(c.Format).Animated ? 1 : 6);
        // Every file is compared byte for byte. A mismatch reports the file, both sizes and the
        // first differing byte.
        for (const QString &name : files) {
            const QString difference = Difference(window + '/' + name, cli + '/' + name);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }
};

QTEST_MAIN(SameFilesAsCliUiTest)
#include "SameFilesAsCliUiTest.moc"
