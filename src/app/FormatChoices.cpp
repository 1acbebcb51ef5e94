/*
 * Maps each export format option to a key of Setup.ini's Setup section and back. Loading reads
 * through one ProfileReader and takes each key's fallback from a default-constructed
 * FormatChoices. Delays and colours are checked here against their own patterns; the other options
 * go through the reader with a range or a list of allowed values. Saving gathers every key in a
 * ProfileWriter and writes them in a single call.
 */
#include "app/FormatChoices.h"

#include "app/ExportSettings.h"
#include "app/ProfileValues.h"

#include <QRegularExpression>

namespace {

constexpr int MinQuality = 1;
constexpr int MaxQuality = 100;

// The delay box takes digits and one point, nothing else; a kept delay must be one it could
// show.
QString ReadDelay(const ProfileReader &file, const char *key, const std::string &fallback) {
    // The pattern accepts "12", "12.", "1.5" and ".5", but not "", "." or "1.2.3".
    static const QRegularExpression seconds(R"(^(\d+\.?\d*|\.\d+)$)");
    const QString text = file.Text(key).value_or(QString()).trimmed();
    // Both tests must pass: "655.35" (six characters) is kept, while "1000000" (seven) gives the
    // fallback.
    return text.size() <= MaxDelayTextLength && seconds.match(text).hasMatch()
               ? text
               : QString::fromStdString(fallback);
}

RgbQuad ReadColour(const ProfileReader &file, const char *key, RgbQuad fallback) {
    static const QRegularExpression hex(R"(^#[0-9a-fA-F]{6}$)");
    const QString text = file.Text(key).value_or(QString()).trimmed();
    if (!hex.match(text).hasMatch())
        return fallback;
    // After the pattern check the six hex digits always parse: "#102030" gives 0x102030, which is
    // split from the low byte up into 0x30, 0x20, 0x10, with 0 last.
    const uint32_t rgb = text.mid(1).toUInt(nullptr, 16);
    return RgbQuad{uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 0};
}

// "#rrggbb", as colours are written on the web.
QString ColourText(RgbQuad c) {
    // Width 6 with '0' padding keeps leading zeros: red 0x01, green 0, blue 0x0a gives "#01000a".
    // Lower-case digits are written; ReadColour accepts either case.
    return QString("#%1").arg((c.Red << 16) | (c.Green << 8) | c.Blue, 6, 16, QChar('0'));
}

WebpOptions ReadWebp(const ProfileReader &file, const char *quality, const char *lossless,
                     WebpOptions d) {
    // Shared by the still and the animated WebP options, which differ only in their key names;
    // quality must lie within 1 to 100.
    return {file.Whole(quality, MinQuality, MaxQuality, d.Quality),
            file.Flag(lossless, d.Lossless)};
}

} // namespace

FormatChoices LoadFormatChoices(const QString &settingsFolder) {
    const ProfileReader file(SetupIniPath(settingsFolder), SetupSection);
    const FormatChoices d;
    FormatChoices c;
    // s refers into c, so each read below fills the returned result.
    SerialPictureSetup &s = c.Serial;
    s.JpegQuality = file.Whole("JpegQuality", MinQuality, MaxQuality, d.Serial.JpegQuality);
    s.Bmp = file.Choice("BmpColors", kBmpDepths, d.Serial.Bmp);
    s.Tga = file.Choice("TgaColors", kDepths, d.Serial.Tga);
    s.TgaCompression = file.Flag("TgaCompression", d.Serial.TgaCompression);
    s.Tiff = file.Choice("TiffColors", kDepths, d.Serial.Tiff);
    s.TiffCompressionKind =
        file.Choice("TiffCompression", kTiffCompressions, d.Serial.TiffCompressionKind);
    s.IconSize = file.Choice("IconSize", kIconSizes, d.Serial.IconSize);
    s.IconColor = file.Choice("IconColors", kIconColors, d.Serial.IconColor);
    s.IconTransparent = file.Flag("IconTransparent", d.Serial.IconTransparent);
    s.IconTransparentColor =
        ReadColour(file, "IconTransparentColor", d.Serial.IconTransparentColor);
    s.Webp = ReadWebp(file, "WebpQuality", "WebpLossless", d.Serial.Webp);

    // The check works on QString; the options keep the delay as std::string.
    c.Gif.DelayText = ReadDelay(file, "GifDelay", d.Gif.DelayText).toStdString();
    c.Gif.Quality = file.Choice("GifQuality", kGifQualities, d.Gif.Quality);
    c.Gif.DitherColor = file.Flag("GifDither", d.Gif.DitherColor);

    c.AniWebp.DelayText = ReadDelay(file, "AnimatedWebpDelay", d.AniWebp.DelayText).toStdString();
    c.AniWebp.Encoding =
        ReadWebp(file, "AnimatedWebpQuality", "AnimatedWebpLossless", d.AniWebp.Encoding);
    return c;
}

bool SaveFormatChoices(const QString &settingsFolder, const FormatChoices &choices) {
    ProfileWriter file;
    const SerialPictureSetup &s = choices.Serial;
    file.Whole("JpegQuality", s.JpegQuality);
    file.Choice("BmpColors", kBmpDepths, s.Bmp);
    file.Choice("TgaColors", kDepths, s.Tga);
    file.Flag("TgaCompression", s.TgaCompression);
    file.Choice("TiffColors", kDepths, s.Tiff);
    file.Choice("TiffCompression", kTiffCompressions, s.TiffCompressionKind);
    file.Choice("IconSize", kIconSizes, s.IconSize);
    file.Choice("IconColors", kIconColors, s.IconColor);
    file.Flag("IconTransparent", s.IconTransparent);
    // Written in the "#rrggbb" form that ReadColour's pattern expects, so the colour reads back
    // the same.
    file.Text("IconTransparentColor", ColourText(s.IconTransparentColor));
    file.Whole("WebpQuality", s.Webp.Quality);
    file.Flag("WebpLossless", s.Webp.Lossless);

    // The delay text is written without checking; if it fails the loader's pattern or length, it
    // reads back as the default.
    file.Text("GifDelay", QString::fromStdString(choices.Gif.DelayText));
    file.Choice("GifQuality", kGifQualities, choices.Gif.Quality);
    file.Flag("GifDither", choices.Gif.DitherColor);

    file.Text("AnimatedWebpDelay", QString::fromStdString(choices.AniWebp.DelayText));
    file.Whole("AnimatedWebpQuality", choices.AniWebp.Encoding.Quality);
    file.Flag("AnimatedWebpLossless", choices.AniWebp.Encoding.Lossless);
    // Nothing reaches the file until this single write; its result is the function's result.
    return file.WriteTo(SetupIniPath(settingsFolder), SetupSection);
}
