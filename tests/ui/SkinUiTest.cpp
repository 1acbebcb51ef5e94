/*
 * Checks the program's artwork and fonts without opening windows. Each picture must have the size
 * its window places it at. Button strips are four states side by side and must differ pairwise,
 * and the message buttons' rows must differ from each other. Each of the twelve effect samples
 * must be distinct, and an effect number out of range must throw. The application icon must carry
 * the usual sizes, and the fonts must have a real glyph for every character of sample texts.
 * `FrameOf` cuts one cell out of a strip for the comparisons.
 */
#include "ui/Skin.h"
#include "ui/Startup.h"

#include <QApplication>
#include <QGlyphRun>
#include <QTextLayout>

#include <QTest>

#include <functional>
#include <stdexcept>

// The artwork comes in the sizes the windows place it at, and every state of a strip looks
// different from the others, so hover and pressed can be seen.
class SkinUiTest : public QObject {
    Q_OBJECT

    static QImage FrameOf(const QImage &strip, int i, QSize cell, int top = 0) {
        // Cell `i` starts `i` cell-widths from the left, at row `top`. For the close strip, 180 by
        // 19 with 45 by 19 cells, frame 2 spans x 90 to 134.
        return strip.copy(i * cell.width(), top, cell.width(), cell.height());
    }

  private slots:
    void picturesHaveTheirWindowsSizes() {
        const struct {
            const char *name;
            QImage image;
            QSize size;
        } cases[] = {
            {"main", Skin::MainBackground(), {790, 530}},
            {"message", Skin::MessageBackground(), {363, 197}},
            {"about", Skin::AboutBackground(), {400, 234}},
            {"splash", Skin::SplashPicture(), {430, 239}},
            {"picker", Skin::PickerBackground(), {202, 529}},
            {"export", Skin::ExportBackground(), {459, 326}},
            {"close", Skin::CloseButton(), {4 * 45, 19}},
            {"minimise", Skin::MinimiseButton(), {4 * 27, 21}},
            {"exit", Skin::ExitButton(), {4 * 45, 21}},
            {"menu", Skin::MenuButton(), {4 * 30, 23}},
            {"message buttons", Skin::MessageButtons(), {4 * 75, 8 * 29}},
            {"effect icon", Skin::EffectIcon(EffectKind::Blur), {32, 32}},
            {"effect button", Skin::EffectButton(EffectKind::Blur), {4 * 192, 40}},
            {"folder face", Skin::FolderButtonFace(), {80, 20}},
            {"open", Skin::OpenButton(), {4 * 67, 31}},
            {"play", Skin::PlaybackButton(Skin::Glyph::Play), {4 * 34, 31}},
            {"effects", Skin::EffectsButton(), {4 * 66, 25}},
            {"run", Skin::RunButton(), {4 * 93, 44}},
            {"help", Skin::HelpButton(), {4 * 67, 21}},
            {"home", Skin::HomeButton(), {4 * 67, 21}},
            {"start", Skin::StartButton(), {4 * 84, 84}},
            {"folder", Skin::FolderButton(), {4 * 20, 20}},
            {"social", Skin::SocialButton(), {4 * 30, 23}},
        };
        for (const auto &c : cases)
            QVERIFY2(c.image.size() == c.size, c.name);
    }

    void everyStateOfAStripDiffers() {
        const struct {
            const char *name;
            QImage strip;
            QSize cell;
            int top;
        } cases[] = {
            {"close", Skin::CloseButton(), {45, 19}, 0},
            {"minimise", Skin::MinimiseButton(), {27, 21}, 0},
            {"play", Skin::ButtonStrip({34, 31}, Skin::Glyph::Play), {34, 31}, 0},
            {"Ok", Skin::MessageButtons(), {75, 29}, Skin::OkRow},
            {"Cancel", Skin::MessageButtons(), {75, 29}, Skin::CancelRow},
            {"Yes all", Skin::MessageButtons(), {75, 29}, Skin::YesAllRow},
            {"No", Skin::MessageButtons(), {75, 29}, Skin::NoRow},
            {"effect", Skin::EffectButton(EffectKind::Emboss), {192, 40}, 0},
        };
        // Each strip has 6 pairs of its 4 states compared, so any two equal states fail with the
        // strip's name.
        for (const auto &c : cases)
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b)
                    QVERIFY2(FrameOf(c.strip, a, c.cell, c.top) !=
                                 FrameOf(c.strip, b, c.cell, c.top),
                             c.name);
    }

    void messageButtonRowsShowDifferentWords() {
        const QImage strip = Skin::MessageButtons();
        const int rows[] = {Skin::OkRow, Skin::CancelRow, Skin::YesAllRow, Skin::NoRow};
        // Only the first state of each row is compared. Both orders of each pair are checked, 12
        // comparisons for the 4 rows.
        for (int a : rows)
            for (int b : rows)
                if (a != b)
                    QVERIFY(FrameOf(strip, 0, {75, 29}, a) != FrameOf(strip, 0, {75, 29}, b));
    }

    void twelveDistinctEffectSamples() {
        QCOMPARE(kEffects.size(), size_t(12));
        // Twelve effects give 66 pairs, each of which must have a different icon.
        for (size_t a = 0; a < kEffects.size(); ++a)
            for (size_t b = a + 1; b < kEffects.size(); ++b)
                QVERIFY(Skin::EffectIcon(kEffects[a].Kind) != Skin::EffectIcon(kEffects[b].Kind));
        // A number outside the effects has no picture rather than another effect's.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 Skin::EffectIcon(static_cast<EffectKind>(kEffectCount)));
    }

    void applicationIconHasTheUsualSizes() {
        const QIcon icon = Skin::AppIcon();
        // Each of the sizes 16, 32, 48 and 256 must be one of the icon's square sizes.
        for (int size : {16, 32, 48, 256})
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    }

    // No text of the program shows a box for a character: every glyph its fonts lay out
    // is a real one.
    void fontsDrawEveryCharacterOfTheTexts() {
        // This runs first, so the fonts below are taken after the program's own start-up steps.
        InitialiseApplication();
        const QString texts[] = {
            "Exit Setup is not complete\uff0cIf you quit now, Stillreel will not be installed.",
            "Stillreel is Runing\uff0cCan't Uninstall!",
            "Cannot create /home/someone/Videos/my clip \u00c4\u00d6\u00fc \u00e900.png",
            "Copyright \u00a9 2026 Tessaline",
        };
        const struct {
            const char *Name;
            QFont Font;
        } fonts[] = {
            {"the windows' face", Skin::UiFont(12)},
            {"the windows' bold face", Skin::UiFont(12, true)},
            {"the application's face", QApplication::font()},
        };
        for (const auto &f : fonts)
            for (const QString &text : texts) {
                QTextLayout layout(text, f.Font);
                layout.beginLayout();
                // A very wide single line keeps each text from wrapping, so all of it is laid out
                // in one go.
                layout.createLine().setLineWidth(100000);
                layout.endLayout();
                int glyphs = 0;
                for (const QGlyphRun &run : layout.glyphRuns())
                    for (quint32 index : run.glyphIndexes()) {
                        ++glyphs;
                        // In TrueType and OpenType fonts, glyph index 0 is the missing-glyph box,
                        // so any zero means a character the font cannot draw.
                        QVERIFY2(index != 0, qPrintable(QString("%1: %2").arg(f.Name, text)));
                    }
                // Without this count the loop would pass vacuously on an empty layout. A
                // 40-character text must still yield at least 38 glyphs.
                QVERIFY(glyphs >= text.size() - 2); // ligatures may merge a few
            }
    }
};

QTEST_MAIN(SkinUiTest)
#include "SkinUiTest.moc"
