// The choices a user sets in the main window and the export dialog come back in the next
// run of the program: set in one window, read by a new window from the same settings folder.

#include "MainWindowTestSupport.h"

#include "app/ExportSettings.h"
#include "app/ProfileFile.h"
#include "ui/EffectPicker.h"
#include "ui/ExportDialog.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QSlider>
#include <QTemporaryDir>

using namespace mainwindow;

namespace {

void Pick(QComboBox *list, int index) {
    PickFromKeyboard(list, index);
    // Confirms the keyboard pick landed on the intended entry.
    QCOMPARE(list->currentIndex(), index);
}

// Replaces the text of a box as a user does: select it all from the keyboard, type.
void Type(QWidget *box, const QString &text) {
    box->setFocus();
    // End, then Shift+Home, selects all text from end to start, so the typed text replaces it.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(box, text);
}

} // namespace

class RememberedChoicesUiTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    // A new folder for each slot (see init), so no test reads another's saved choices; replacing
    // the pointer destroys the previous QTemporaryDir, which removes its folder by default.
    std::unique_ptr<QTemporaryDir> settings;

    // The trailing '/' is the form UseSettingsFolder and ExportContext are given.
    QString Folder() const { return settings->path() + '/'; }

    std::unique_ptr<MainWindow> MainWindowOfTheFolder() {
        auto form = MakeForm();
        // MakeForm may give null, which the callers check with QVERIFY.
        if (form)
            form->UseSettingsFolder(Folder());
        return form;
    }

    std::unique_ptr<ExportDialog> DialogOfTheFolder(bool animated) {
        auto dialog = std::make_unique<ExportDialog>();
        ExportContext c;
        c.SettingsFolder = Folder();
        dialog->SetContext(c);
        // animated picks the animated format list over the serial one; in
        // gifHintShowsOnlyWithTheAnimatedGif_data, index 0 of the animated list is GIF and index 1
        // is WebP.
        dialog->FillFormatList(animated);
        dialog->show();
        // Null when the dialog never gets exposed; callers check with QVERIFY.
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return nullptr;
        return dialog;
    }

    // Shows the panel of a format by picking it from the list.
    static void ShowFormat(ExportDialog &dialog, int index) {
        Pick(Child<QComboBox>(&dialog, "ComboBox1"), index);
    }

  private slots:
    void initTestCase() {
        // Anything the program derives from HOME or the documents folder stays inside this run's
        // temporary directory.
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
    }

    void init() { settings = std::make_unique<QTemporaryDir>(); }

    void mainWindowChoicesComeBack() {
        {
            auto form = MainWindowOfTheFolder();
            QVERIFY(form);
            form->OpenVideoFile(QString::fromStdString(fixtures::Mpeg4AviLong()));
            Type(Child<QDoubleSpinBox>(*form, "IPS"), "29.97");
            Pick(Child<QComboBox>(*form, "ComboBox1"), 0); // Smooth
            // This clears CheckBox5, which is checked by default (see
            // originalSizeFollowsEachVideo).
            ClickInside(Child<QCheckBox>(*form, "CheckBox5"));
            Type(Child<QSpinBox>(*form, "pic_width"), "200");
            Type(Child<QSpinBox>(*form, "pic_height"), "90");
            EffectPicker picker(form.get());
            form->AttachEffectPicker(&picker);
            QTest::mouseClick(Child<PictureButton>(*form, "BrioButton1"), Qt::LeftButton, {},
                              QPoint(10, 10));
            QTest::mouseClick(picker.EffectButtons[size_t(EffectKind::Blur)], Qt::LeftButton, {},
                              QPoint(20, 20));
            // Picking an effect hides the picker, which here confirms the pick was taken.
            QTRY_VERIFY(!picker.isVisible());
            // Closed by the window manager: nothing is asked, nothing is lost.
            form->close();
        }
        auto form = MainWindowOfTheFolder();
        QVERIFY(form);
        QCOMPARE(Child<QDoubleSpinBox>(*form, "IPS")->text(), QString("29.97"));
        QCOMPARE(Child<QComboBox>(*form, "ComboBox1")->currentText(), QString("Smooth"));
        // Typing a width and height switches the size list to "User-defined".
        QCOMPARE(Child<QComboBox>(*form, "ComboBox2")->currentText(), QString("User-defined"));
        QCOMPARE(Child<QSpinBox>(*form, "pic_width")->value(), 200);
        QCOMPARE(Child<QSpinBox>(*form, "pic_height")->value(), 90);
        QVERIFY(!Child<QCheckBox>(*form, "CheckBox5")->isChecked());
        QCOMPARE(Child<QLabel>(*form, "Label11")->text(), QString("Blur"));
        QVERIFY(form->Effect() == EffectKind::Blur);

        // The user's size stands for the next video too, and the rate counts its pictures.
        form->OpenVideoFile(QString::fromStdString(fixtures::Mpeg4AviLong()));
        QCOMPARE(form->Session.OutputWidth(), 200);
        QCOMPARE(form->Session.OutputHeight(), 90);
        QCOMPARE(Child<QSpinBox>(*form, "pic_width")->value(), 200);
        QCOMPARE(Child<QComboBox>(*form, "ComboBox2")->currentText(), QString("User-defined"));
        // 12 × 29.97 = 359.64, shown as 360 pictures.
        QCOMPARE(form->Session.Area().ExportCount, 360); // 12 s at 29.97 per second
    }

    void originalSizeFollowsEachVideo() {
        {
            auto form = MainWindowOfTheFolder();
            QVERIFY(form);
            form->OpenVideoFile(QString::fromStdString(fixtures::Mpeg4AviLong()));
            Type(Child<QSpinBox>(*form, "pic_width"), "160");
            // Index 0 sets the size list back after the typed width, so the new window does not
            // keep 160.
            Pick(Child<QComboBox>(*form, "ComboBox2"), 0); // back to "Original Size"
        }
        auto form = MainWindowOfTheFolder();
        QVERIFY(form);
        QCOMPARE(Child<QComboBox>(*form, "ComboBox2")->currentText(), QString("Original Size"));
        QVERIFY(Child<QCheckBox>(*form, "CheckBox5")->isChecked());
        form->OpenVideoFile(QString::fromStdString(fixtures::Mpeg4AviLong()));
        QCOMPARE(form->Session.OutputWidth(), 320);
        QCOMPARE(form->Session.OutputHeight(), 240);
    }

    void damagedMainWindowChoicesGiveTheDefaults() {
        // Every value is out of range or not a number of the expected kind.
        QVERIFY(WriteProfileStrings(SetupIniPath(Folder()), SetupSection,
                                    {{"ImagesPerSecond", "1e9"},
                                     {"Interpolation", "cubic"},
                                     {"Effect", "7"},
                                     {"OutputSize", "user-defined"},
                                     {"OutputWidth", "-5"},
                                     {"OutputHeight", "many"},
                                     {"ConstrainProportion", "maybe"}}));
        auto form = MainWindowOfTheFolder();
        QVERIFY(form);
        // Each damaged key gives its default, independently of the others.
        QCOMPARE(Child<QDoubleSpinBox>(*form, "IPS")->text(), QString("1.00"));
        QCOMPARE(Child<QComboBox>(*form, "ComboBox1")->currentText(), QString("Sharpen"));
        QCOMPARE(Child<QLabel>(*form, "Label11")->text(), QString("None"));
        QVERIFY(Child<QCheckBox>(*form, "CheckBox5")->isChecked());
        // "User-defined" without a size of the user's: the video's own size.
        form->OpenVideoFile(QString::fromStdString(fixtures::Mpeg4AviLong()));
        QCOMPARE(form->Session.OutputWidth(), 320);
        QCOMPARE(form->Session.OutputHeight(), 240);
    }

    void everyFormatsOptionsComeBack() {
        {
            auto dialog = DialogOfTheFolder(false);
            QVERIFY(dialog);
            ExportDialog *d = dialog.get();
            // Each panel is shown before its controls are set; the panel is picked by its index in
            // the serial list.
            ShowFormat(*d, 0);
            Child<QSlider>(d, "jpeg_quality")->setValue(50);
            ShowFormat(*d, 1);
            ClickInside(Child<QRadioButton>(d, "bmp_bw1"));
            ShowFormat(*d, 3);
            ClickInside(Child<QCheckBox>(d, "tga_comession"));
            ClickInside(Child<QRadioButton>(d, "tga_bw"));
            ShowFormat(*d, 4);
            Pick(Child<QComboBox>(d, "TIF_COMBOBOX1"), 3);
            ClickInside(Child<QRadioButton>(d, "TIF_256"));
            ShowFormat(*d, 7);
            ClickInside(Child<QCheckBox>(d, "ico_tc"));
            ClickInside(Child<QRadioButton>(d, "ico_size_64"));
            ClickInside(Child<QRadioButton>(d, "ico_32"));
            // Set up before the click on ico_c that brings up the colour dialog; the handler picks
            // the colour and accepts.
            WhenModal<QColorDialog>([](QColorDialog *c) {
                c->setCurrentColor(QColor(0x12, 0x34, 0x56));
                c->accept();
            });
            ClickInside(Child<QFrame>(d, "ico_c"));
            ShowFormat(*d, 8);
            Child<QSlider>(d, "webp_quality")->setValue(33);
            ClickInside(Child<QCheckBox>(d, "webp_lossless"));
            d->close();

            // The same dialog refilled with the animated list, so both lists' choices go into one
            // settings folder.
            d->FillFormatList(true);
            d->show();
            ShowFormat(*d, 0);
            // The search is limited to the gif_setup group, so it finds the combo box inside it.
            Pick(Child<QComboBox>(Child<QGroupBox>(d, "gif_setup"), "ComboBox2"), 2);
            Type(Child<QLineEdit>(d, "ani_delay"), "0.25"); // the pick filled in its own
            ClickInside(Child<QCheckBox>(d, "DitherColor"));
            ShowFormat(*d, 1);
            Type(Child<QLineEdit>(d, "aniwebp_delay"), "1.5");
            Child<QSlider>(d, "aniwebp_quality")->setValue(60);
            ClickInside(Child<QCheckBox>(d, "aniwebp_lossless"));
            d->close();
        }
        auto dialog = DialogOfTheFolder(false);
        QVERIFY(dialog);
        ExportDialog *d = dialog.get();
        QCOMPARE(Child<QSlider>(d, "jpeg_quality")->value(), 50);
        QCOMPARE(Child<QLabel>(d, "Label8")->text(), QString("Quality : 50"));
        QVERIFY(Child<QRadioButton>(d, "bmp_bw1")->isChecked());
        QVERIFY(Child<QCheckBox>(d, "tga_comession")->isChecked());
        QVERIFY(Child<QRadioButton>(d, "tga_bw")->isChecked());
        QCOMPARE(Child<QComboBox>(d, "TIF_COMBOBOX1")->currentText(), QString("ZIP"));
        QVERIFY(Child<QRadioButton>(d, "TIF_256")->isChecked());
        QVERIFY(Child<QCheckBox>(d, "ico_tc")->isChecked());
        QVERIFY(Child<QRadioButton>(d, "ico_size_64")->isChecked());
        QVERIFY(Child<QRadioButton>(d, "ico_32")->isChecked());
        QCOMPARE(Child<QFrame>(d, "ico_c")->palette().color(QPalette::Window),
                 QColor(0x12, 0x34, 0x56));
        QCOMPARE(Child<QSlider>(d, "webp_quality")->value(), 33);
        QVERIFY(Child<QCheckBox>(d, "webp_lossless")->isChecked());
        // A checked lossless box turns the quality slider off.
        QVERIFY(!Child<QSlider>(d, "webp_quality")->isEnabled());
        QCOMPARE(Child<QLineEdit>(d, "ani_delay")->text(), QString("0.25"));
        QCOMPARE(Child<QComboBox>(Child<QGroupBox>(d, "gif_setup"), "ComboBox2")->currentText(),
                 QString("Netscape 216 Colors"));
        QVERIFY(!Child<QCheckBox>(d, "DitherColor")->isChecked());
        QCOMPARE(Child<QLineEdit>(d, "aniwebp_delay")->text(), QString("1.5"));
        QCOMPARE(Child<QSlider>(d, "aniwebp_quality")->value(), 60);
        QVERIFY(Child<QCheckBox>(d, "aniwebp_lossless")->isChecked());
        // The destination and format keys are the dialog's start button's alone.
        QVERIFY(!ReadProfileString(SetupIniPath(Folder()), SetupSection, "OutputFormat"));
    }

    void damagedFormatOptionsGiveTheDefaults() {
        QVERIFY(WriteProfileStrings(SetupIniPath(Folder()), SetupSection,
                                    {{"JpegQuality", "500"},
                                     {"BmpColors", "many"},
                                     {"TiffCompression", "2"},
                                     {"IconSize", "-32"},
                                     {"IconTransparentColor", "#zzzzzz"},
                                     {"GifDelay", "0.1; rm -rf"},
                                     {"GifQuality", "99"},
                                     {"AnimatedWebpLossless", "yes"}}));
        // The dialog built on the damaged settings.
        auto dialog = DialogOfTheFolder(false);
        QVERIFY(dialog);
        ExportDialog *d = dialog.get();
        // An out-of-range quality falls back to 80, and unreadable values give the first or plain
        // choices.
        QCOMPARE(Child<QSlider>(d, "jpeg_quality")->value(), 80);
        QVERIFY(Child<QRadioButton>(d, "bmp_24")->isChecked());
        QCOMPARE(Child<QComboBox>(d, "TIF_COMBOBOX1")->currentText(), QString("UNCOMPRESSED"));
        QVERIFY(Child<QRadioButton>(d, "ico_size_32")->isChecked());
        QCOMPARE(Child<QFrame>(d, "ico_c")->palette().color(QPalette::Window), QColor(Qt::white));
        // A delay followed by other text keeps only its leading number.
        QCOMPARE(Child<QLineEdit>(d, "ani_delay")->text(), QString("0.1"));
        QCOMPARE(Child<QComboBox>(Child<QGroupBox>(d, "gif_setup"), "ComboBox2")->currentIndex(),
                 0);
        QVERIFY(!Child<QCheckBox>(d, "aniwebp_lossless")->isChecked());
    }

    void gifHintShowsOnlyWithTheAnimatedGif_data() {
        QTest::addColumn<bool>("animated");
        QTest::addColumn<int>("savedFormat");
        QTest::addColumn<bool>("hint");
        for (int i = 0; i < 9; ++i)
            QTest::addRow("serial format %d", i) << false << i << false;
        QTest::addRow("animated GIF") << true << 0 << true;
        QTest::addRow("animated WebP") << true << 1 << false;
    }

    void gifHintShowsOnlyWithTheAnimatedGif() {
        QFETCH(bool, animated);
        QFETCH(int, savedFormat);
        QFETCH(bool, hint);
        // Each list keeps its saved choice under its own key.
        QVERIFY(WriteProfileString(SetupIniPath(Folder()), SetupSection,
                                   animated ? "AnimationFormat" : "OutputFormat",
                                   QString::number(savedFormat)));
        // The first showing, before any pick of a format.
        auto dialog = DialogOfTheFolder(animated);
        QVERIFY(dialog);
        // The saved format is chosen on the first showing.
        QCOMPARE(Child<QComboBox>(dialog.get(), "ComboBox1")->currentIndex(), savedFormat);
        // All three hint labels follow together.
        for (const char *line : {"Label13", "Label15", "Label16"})
            QCOMPARE(Child<QLabel>(dialog.get(), line)->isVisible(), hint);
    }
};

QTEST_MAIN(RememberedChoicesUiTest)
#include "RememberedChoicesUiTest.moc"
