/*
 * Checks the output and format choices kept in the settings file under a folder. A missing file
 * loads as the default-constructed structs, and saved choices load back unchanged. Saving leaves
 * the export dialog's own lines and other sections in place. The damage tests save a full set of
 * changed choices first, then overwrite one key and load again, to show that a bad value resets
 * only its own field. Output choices are compared with ==, while ExpectSame compares format
 * choices field by field.
 */
#include "app/ExportSettings.h"
#include "app/FormatChoices.h"
#include "app/OutputChoices.h"
#include "app/ProfileFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// One temporary folder per test, removed with its file when the object goes out of scope. path()
// ends in a slash, the form the Load and Save functions are given throughout these tests.
struct Folder {
    QTemporaryDir dir;
    QString path() const { return dir.path() + '/'; }
    QString ini() const { return SetupIniPath(path()); }
    // On a failed open, ASSERT_TRUE in a void helper leaves only this helper, so the test goes on
    // and fails on what it reads later. Truncate makes the file hold exactly these bytes.
    void Write(const QByteArray &bytes) const {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Gives empty bytes when the file cannot be opened, so a missing file compares like an empty
    // one.
    QByteArray Bytes() const {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Every field differs from its default, so a load that ignored any one key would be caught. Width
// 10000 is kept on a round trip, while the damage cases show that 10001 is rejected.
OutputChoices ChangedOutputChoices() {
    OutputChoices c;
    c.ImagesPerSecond = 29.97;
    c.Filter = ResizeFilter::Sawtooth;
    c.Effect = EffectKind::Emboss;
    c.UserDefinedSize = true;
    c.Width = 10000;
    c.Height = 17;
    c.ConstrainProportion = false;
    return c;
}

// Every field is moved off its default, as for the output choices. The transparent colour is
// stored blue byte first, so this value is saved as the text #123456, which the round-trip test
// reads back raw.
FormatChoices ChangedFormatChoices() {
    FormatChoices c;
    SerialPictureSetup &s = c.Serial;
    s.JpegQuality = 50;
    s.Bmp = BmpOption::BlackWhiteDithering;
    s.Tga = DepthOption::Monochrome;
    s.TgaCompression = true;
    s.Tiff = DepthOption::Colors256;
    s.TiffCompressionKind = TiffCompression::Deflate;
    s.IconSize = 64;
    s.IconColor = IconColorOption::TrueColor;
    s.IconTransparent = true;
    s.IconTransparentColor = RgbQuad{0x56, 0x34, 0x12, 0};
    s.Webp = {1, true};
    c.Gif.DelayText = "2.25";
    c.Gif.Quality = GifQuality::Netscape216;
    c.Gif.DitherColor = false;
    c.AniWebp.DelayText = ".5";
    c.AniWebp.Encoding = {100, true};
    return c;
}

// Each field is checked by its own EXPECT, so every mismatch is reported with the field's name
// instead of stopping at the first.
void ExpectSame(const FormatChoices &a, const FormatChoices &b) {
    const SerialPictureSetup &x = a.Serial, &y = b.Serial;
    EXPECT_EQ(x.JpegQuality, y.JpegQuality);
    EXPECT_EQ(x.Bmp, y.Bmp);
    EXPECT_EQ(x.Tga, y.Tga);
    EXPECT_EQ(x.TgaCompression, y.TgaCompression);
    EXPECT_EQ(x.Tiff, y.Tiff);
    EXPECT_EQ(x.TiffCompressionKind, y.TiffCompressionKind);
    EXPECT_EQ(x.IconSize, y.IconSize);
    EXPECT_EQ(x.IconColor, y.IconColor);
    EXPECT_EQ(x.IconTransparent, y.IconTransparent);
    EXPECT_EQ(x.IconTransparentColor, y.IconTransparentColor);
    EXPECT_EQ(x.Webp.Quality, y.Webp.Quality);
    EXPECT_EQ(x.Webp.Lossless, y.Webp.Lossless);
    EXPECT_EQ(a.Gif.DelayText, b.Gif.DelayText);
    EXPECT_EQ(a.Gif.Quality, b.Gif.Quality);
    EXPECT_EQ(a.Gif.DitherColor, b.Gif.DitherColor);
    EXPECT_EQ(a.AniWebp.DelayText, b.AniWebp.DelayText);
    EXPECT_EQ(a.AniWebp.Encoding.Quality, b.AniWebp.Encoding.Quality);
    EXPECT_EQ(a.AniWebp.Encoding.Lossless, b.AniWebp.Encoding.Lossless);
}

} // namespace

// With no file in the folder, both loads give value-initialised choices.
TEST(RememberedChoices, MissingFileGivesTheDefaults) {
    Folder f;
    EXPECT_EQ(LoadOutputChoices(f.path()), OutputChoices{});
    ExpectSame(LoadFormatChoices(f.path()), FormatChoices{});
}

// Round trip through the file. The raw reads that follow show the keys are plain text: a decimal
// number, a lowercase effect name and a #RRGGBB colour.
TEST(RememberedChoices, SavedChoicesComeBack) {
    Folder f;
    ASSERT_TRUE(SaveOutputChoices(f.path(), ChangedOutputChoices()));
    ASSERT_TRUE(SaveFormatChoices(f.path(), ChangedFormatChoices()));
    EXPECT_EQ(LoadOutputChoices(f.path()), ChangedOutputChoices());
    ExpectSame(LoadFormatChoices(f.path()), ChangedFormatChoices());
    // Readable keys a user could edit by hand.
    EXPECT_EQ(ReadProfileString(f.ini(), SetupSection, "JpegQuality"), QString("50"));
    EXPECT_EQ(ReadProfileString(f.ini(), SetupSection, "Effect"), QString("emboss"));
    EXPECT_EQ(ReadProfileString(f.ini(), SetupSection, "IconTransparentColor"), QString("#123456"));
}

TEST(RememberedChoices, TheExportDialogsKeysStayAsTheyWere) {
    Folder f;
    // A hand comment, the export dialog's keys, and a JpegQuality in another section. The saves
    // must leave all of these bytes as they were.
    const QByteArray before = "; kept by hand\r\n[Setup]\r\nOutputDir=/home/me/Pictures\r\n"
                              "OutputOption=yes\r\nOutputFormat=3\r\n[Other]\r\nJpegQuality=7\r\n";
    f.Write(before);
    ASSERT_TRUE(SaveOutputChoices(f.path(), ChangedOutputChoices()));
    ASSERT_TRUE(SaveFormatChoices(f.path(), ChangedFormatChoices()));
    const QByteArray after = f.Bytes();
    // The old lines are untouched and in place; the new keys join the section "Setup".
    EXPECT_TRUE(after.startsWith("; kept by hand\r\n[Setup]\r\nOutputDir=/home/me/Pictures\r\n"
                                 "OutputOption=yes\r\nOutputFormat=3\r\n"));
    // The [Other] section is still last with its JpegQuality=7, so the saved quality of 50 went
    // into Setup only, as the last check reads.
    EXPECT_TRUE(after.endsWith("[Other]\r\nJpegQuality=7\r\n"));
    // OutputOption=yes counts as to-folder, as any value but 0 does in the export settings tests.
    const ExportSettings s = LoadExportSettings(f.path(), false, 10);
    EXPECT_EQ(s.OutputDir, QString("/home/me/Pictures"));
    EXPECT_TRUE(s.ToFolder);
    EXPECT_EQ(s.OutputFormat, 3);
    EXPECT_EQ(LoadFormatChoices(f.path()).Serial.JpegQuality, 50);
}

// Each case writes one bad value over a full set of changed choices. toDefault puts the matching
// field of the expected structs back to its default, so the load must differ from the saved
// choices in that field alone.
TEST(RememberedChoices, ADamagedValueGivesItsDefaultAlone) {
    using Reset = std::function<void(OutputChoices &, FormatChoices &)>;
    const OutputChoices o0;
    const FormatChoices f0;
    const Reset ips = [&](auto &o, auto &) { o.ImagesPerSecond = o0.ImagesPerSecond; };
    const Reset jpeg = [&](auto &, auto &f) { f.Serial.JpegQuality = f0.Serial.JpegQuality; };
    const Reset colour = [&](auto &, auto &f) {
        f.Serial.IconTransparentColor = f0.Serial.IconTransparentColor;
    };
    const Reset delay = [&](auto &, auto &f) { f.Gif.DelayText = f0.Gif.DelayText; };
    // Rejected values are whole numbers written as fractions or exponents (50.5, 1e3), numbers
    // outside their range (0 and 101 for quality, 10001 for width, -2 for images per second),
    // non-finite numbers, names or sizes not in their list, malformed colours, and a GIF delay
    // that is longer than the box takes or is not one decimal number.
    const struct {
        const char *key;
        const char *value;
        Reset toDefault;
    } cases[] = {
        {"ImagesPerSecond", "fast", ips},
        {"ImagesPerSecond", "-2", ips},
        {"ImagesPerSecond", "10000.5", ips},
        {"ImagesPerSecond", "nan", ips},
        {"ImagesPerSecond", "inf", ips},
        {"Interpolation", "3", [&](auto &o, auto &) { o.Filter = o0.Filter; }},
        {"Effect", "sepia", [&](auto &o, auto &) { o.Effect = o0.Effect; }},
        {"OutputSize", "custom", [&](auto &o, auto &) { o.UserDefinedSize = false; }},
        {"OutputWidth", "10001", [&](auto &o, auto &) { o.Width = o0.Width; }},
        {"OutputHeight", "1e3", [&](auto &o, auto &) { o.Height = o0.Height; }},
        {"ConstrainProportion", "no", [&](auto &o, auto &) { o.ConstrainProportion = true; }},
        {"JpegQuality", "0", jpeg},
        {"JpegQuality", "101", jpeg},
        {"JpegQuality", "50.5", jpeg},
        {"BmpColors", "32", [&](auto &, auto &f) { f.Serial.Bmp = f0.Serial.Bmp; }},
        {"TiffCompression", "lzma",
         [&](auto &, auto &f) { f.Serial.TiffCompressionKind = f0.Serial.TiffCompressionKind; }},
        {"IconSize", "48", [&](auto &, auto &f) { f.Serial.IconSize = f0.Serial.IconSize; }},
        {"IconTransparentColor", "#12345g", colour},
        {"IconTransparentColor", "red", colour},
        {"WebpLossless", "2", [&](auto &, auto &f) { f.Serial.Webp.Lossless = false; }},
        {"GifDelay", "-1", delay},
        {"GifDelay", "1.2.3", delay},
        {"GifDelay", "", delay},
        {"GifDelay", "1234.56", delay}, // longer than the box takes
        {"GifQuality", "Best", [&](auto &, auto &f) { f.Gif.Quality = f0.Gif.Quality; }},
        {"AnimatedWebpQuality", "x",
         [&](auto &, auto &f) { f.AniWebp.Encoding.Quality = f0.AniWebp.Encoding.Quality; }},
    };
    // A fresh folder for each case, so one case's bad value never reaches the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        Folder f;
        ASSERT_TRUE(SaveOutputChoices(f.path(), ChangedOutputChoices()));
        ASSERT_TRUE(SaveFormatChoices(f.path(), ChangedFormatChoices()));
        // Written after both saves, so this value takes the key's place while every other key
        // keeps its changed value.
        ASSERT_TRUE(WriteProfileString(f.ini(), SetupSection, c.key, c.value));
        OutputChoices output = ChangedOutputChoices();
        FormatChoices formats = ChangedFormatChoices();
        c.toDefault(output, formats);
        EXPECT_EQ(LoadOutputChoices(f.path()), output);
        ExpectSame(LoadFormatChoices(f.path()), formats);
    }
}

// Accepted edge values: images per second from 0 up to 10000, quality 1 and 100, spaces around a
// width, and GIF delays kept exactly as written, such as 5. with nothing after the point.
TEST(RememberedChoices, ValuesWithinTheirRangeAreTaken) {
    const struct {
        const char *key;
        const char *value;
        std::function<bool(const OutputChoices &, const FormatChoices &)> taken;
    } cases[] = {
        {"ImagesPerSecond", "0", [](auto &o, auto &) { return o.ImagesPerSecond == 0; }},
        {"ImagesPerSecond", "10000", [](auto &o, auto &) { return o.ImagesPerSecond == 10000; }},
        {"OutputWidth", " 640 ", [](auto &o, auto &) { return o.Width == 640; }},
        {"JpegQuality", "1", [](auto &, auto &c) { return c.Serial.JpegQuality == 1; }},
        {"JpegQuality", "100", [](auto &, auto &c) { return c.Serial.JpegQuality == 100; }},
        {"GifDelay", "0", [](auto &, auto &c) { return c.Gif.DelayText == "0"; }},
        {"GifDelay", "5.", [](auto &, auto &c) { return c.Gif.DelayText == "5."; }},
        {"GifDelay", "655.35", [](auto &, auto &c) { return c.Gif.DelayText == "655.35"; }},
        {"IconTransparentColor", "#FFaa00",
         [](auto &, auto &c) {
             // #FFaa00 gives red 0xff, green 0xaa and blue 0, stored blue first, and hex digits
             // are read in either case.
             return c.Serial.IconTransparentColor == RgbQuad{0, 0xaa, 0xff, 0};
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        Folder f;
        // Only this key is in the file, so every other field loads as its default and the check
        // looks at this field alone.
        ASSERT_TRUE(WriteProfileString(f.ini(), SetupSection, c.key, c.value));
        EXPECT_TRUE(c.taken(LoadOutputChoices(f.path()), LoadFormatChoices(f.path())));
    }
}
