/*
 * Turns the command-line words into CliOptions. The first word picks the command; each later word
 * is a video or an option. Each option is looked up in a table that says whether it takes a value
 * and which commands accept it, and Apply then parses and range-checks its value. Every mistake is
 * thrown as a UsageError whose message names the option and quotes the bad text. Numbers go
 * through from_chars, so they read the same in any locale. ParseTime, EffectFromName,
 * ParseCliArguments and HelpText are outside the anonymous namespace; the rest serve them.
 */
#include "cli/CliArguments.h"

#include "export/PictureFormat.h"
#include "imaging/ListChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <string_view>

namespace {

std::string Lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
    // which would be undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Decimal numbers are read the same whatever the user's locale says about commas.
std::optional<double> ParseDecimal(const std::string &text) {
    // A leading '+' or space is refused up front; from_chars must then use the whole text and give
    // a finite value, so "2.5s", "1e400" (out of range) and "inf" all fail while "-3" and "1e2"
    // pass.
    if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Decimal digits with an optional '-', filling the whole text: "12.0", "+5", " 5", an empty text
// and values beyond the int64 range all give nothing.
std::optional<int64_t> ParseWhole(const std::string &text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// ParseIntIn("--jobs", "65", 1, 64) throws "--jobs takes a whole number from 1 to 64, not '65'";
// the bounds are inclusive.
int ParseIntIn(const std::string &option, const std::string &text, int low, int high) {
    const auto value = ParseWhole(text);
    if (!value || *value < low || *value > high)
        throw UsageError(option + " takes a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + text + "'");
    return static_cast<int>(*value);
}

template <typename T>
T Choose(const std::string &option, const std::string &text,
         const std::vector<std::pair<std::string_view, T>> &choices) {
    // Only the typed text is lowered, so each choice's name must already be lowercase to match at
    // all.
    const std::string key = Lower(text);
    // The names are gathered while searching, so a miss can list every choice:
    // "ask|all|skip|stop".
    std::string names;
    for (const auto &[name, value] : choices) {
        if (key == name)
            return value;
        if (!names.empty())
            names += '|';
        names += name;
    }
    throw UsageError(option + " takes " + names + ", not '" + text + "'");
}

// The command line's words for a table's rows, in the table's order: each row's `word`
// names its `value`.
template <typename Row, size_t N, typename T>
std::vector<std::pair<std::string_view, T>> WordsOf(const std::array<Row, N> &table,
                                                    std::string_view Row::*word, T Row::*value) {
    // Member pointers pick which field of a row is the word and which its value, so one helper
    // serves tables with different field names.
    std::vector<std::pair<std::string_view, T>> words;
    for (const Row &row : table)
        words.emplace_back(row.*word, row.*value);
    return words;
}

// The command line's words for a table of named choices: each choice's key names it.
template <typename T, size_t N>
std::vector<std::pair<std::string_view, T>> WordsOf(const std::array<NamedChoice<T>, N> &table) {
    // Each choice's Key is its command-line word, in the table's order.
    return WordsOf(table, &NamedChoice<T>::Key, &NamedChoice<T>::Value);
}

SizeChoice ParseSize(const std::string &text) {
    SizeChoice size;
    // "original" in any case returns the default SizeChoice; both sides are left as that default
    // sets them.
    if (Lower(text) == "original")
        return size;
    // The x is found in the lowered text so "640X360" works; lowering keeps the length, so the
    // position also holds for `text`, which is split as typed.
    const auto x = Lower(text).find('x');
    const auto bad = [&] {
        return UsageError("--size takes original, WxH, Wx or xH (e.g. 640x360, 640x, x360), "
                          "not '" +
                          text + "'");
    };
    if (x == std::string::npos)
        throw bad();
    const std::string w = text.substr(0, x);
    const std::string h = text.substr(x + 1);
    // At least one side must be given: "x" alone is refused, "640x" sets only the width and "x360"
    // only the height.
    if (w.empty() && h.empty())
        throw bad();
    size.Original = false;
    // Each given side is parsed into its own field through a pointer; a side left out stays at the
    // SizeChoice default. Only the first x splits, so "1x2x3" leaves "2x3" as the height, which
    // ParseWhole refuses.
    for (const auto &[part, target] : {std::pair{w, &size.Width}, std::pair{h, &size.Height}}) {
        if (part.empty())
            continue;
        const auto value = ParseWhole(part);
        if (!value)
            throw bad();
        if (*value < 1 || *value > 10000)
            throw UsageError("--size: each side must be from 1 to 10000 pixels, not '" + part +
                             "'");
        *target = static_cast<int32_t>(*value);
    }
    return size;
}

RgbQuad ParseColour(const std::string &text) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#')
        hex.erase(0, 1);
    // Exactly six hex digits after an optional '#', so "fff" and "#ff00ff00" are refused before
    // stoul sees them.
    if (hex.size() != 6 ||
        !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
        throw UsageError("--ico-transparent takes a colour as RRGGBB (e.g. ffffff), not '" + text +
                         "'");
    const unsigned long rgb = std::stoul(hex, nullptr, 16);
    // Bytes are placed last pair first: "ff8000" gives {0x00, 0x80, 0xff, 0}.
    return RgbQuad{static_cast<uint8_t>(rgb & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
                   static_cast<uint8_t>((rgb >> 16) & 0xFF), 0};
}

// Options that take a value, by the commands that accept them.
struct OptionSpec {
    // Whether the option consumes a value, given after '=' or as the next word.
    bool TakesValue;
    // Which commands accept the option; ParseCliArguments refuses it for any other.
    bool Probe, Capture, Export;
};

// Looked up by the exact spelling before any '=', so "-o" and "--output" are two entries with the
// same rules.
const std::map<std::string, OptionSpec> kOptions = {
    {"--json", {false, true, false, false}},
    {"-o", {true, false, true, false}},
    {"--output", {true, false, true, false}},
    {"--at", {true, false, true, false}},
    {"--start", {true, false, false, true}},
    {"--end", {true, false, false, true}},
    {"--ips", {true, false, false, true}},
    {"--format", {true, false, false, true}},
    {"--to", {true, false, false, true}},
    {"--quiet", {false, false, true, true}},
    {"-q", {false, false, true, true}},
    {"--jobs", {true, false, false, true}},
    {"--manifest", {true, false, false, true}},
    {"--overwrite", {true, false, true, true}},
    {"--size", {true, false, true, true}},
    {"--filter", {true, false, true, true}},
    {"--effect", {true, false, true, true}},
    {"--jpeg-quality", {true, false, true, true}},
    {"--bmp", {true, false, true, true}},
    {"--tga", {true, false, true, true}},
    {"--tga-rle", {false, false, true, true}},
    {"--tif", {true, false, true, true}},
    {"--tif-compression", {true, false, true, true}},
    {"--ico-size", {true, false, true, true}},
    {"--ico-colors", {true, false, true, true}},
    {"--ico-transparent", {true, false, true, true}},
    {"--webp-quality", {true, false, true, true}},
    {"--webp-lossless", {false, false, true, true}},
    {"--gif-delay", {true, false, false, true}},
    {"--gif-quality", {true, false, false, true}},
    {"--gif-dither", {true, false, false, true}},
};

// Only names found in kOptions reach here, and options that take no value arrive with an empty
// value.
void Apply(CliOptions &o, const std::string &name, const std::string &value) {
    if (name == "--json") {
        o.Json = true;
    } else if (name == "-o" || name == "--output") {
        // An empty value can only come from "-o=" or an empty next word, since a value is always
        // present for this option.
        if (value.empty())
            throw UsageError(name + " needs a file name");
        o.OutputFile = value;
    } else if (name == "--at") {
        // ParseTime throws its own UsageError naming both time forms.
        o.AtUs = ParseTime(value);
    } else if (name == "--start") {
        o.StartUs = ParseTime(value);
    } else if (name == "--end") {
        o.EndUs = ParseTime(value);
    } else if (name == "--ips") {
        const auto ips = ParseDecimal(value);
        // Zero and negative rates are refused; 10000 itself is accepted.
        if (!ips || *ips <= 0 || *ips > 10000)
            throw UsageError("--ips takes a number of images per second above 0 and up to "
                             "10000, not '" +
                             value + "'");
        o.ImagesPerSecond = *ips;
    } else if (name == "--format") {
        o.Format = Choose(name, value, ExportFormatWords());
    } else if (name == "--to") {
        if (value.empty())
            throw UsageError("--to needs a folder");
        o.ToFolder = value;
    } else if (name == "--quiet" || name == "-q") {
        o.Quiet = true;
    } else if (name == "--jobs") {
        o.Jobs = ParseIntIn(name, value, 1, 64);
    } else if (name == "--manifest") {
        if (value.empty())
            throw UsageError("--manifest needs a file name");
        o.ManifestPath = value;
    } else if (name == "--overwrite") {
        // Choose lowers the typed value, so "SKIP" also selects Skip.
        o.Overwrite = Choose<OverwritePolicy>(name, value,
                                              {{"ask", OverwritePolicy::Ask},
                                               {"all", OverwritePolicy::All},
                                               {"skip", OverwritePolicy::Skip},
                                               {"stop", OverwritePolicy::Stop}});
    } else if (name == "--size") {
        o.Size = ParseSize(value);
    } else if (name == "--filter") {
        o.Filter = Choose(name, value, WordsOf(kResizeFilters));
    } else if (name == "--effect") {
        const auto effect = EffectFromName(value);
        // The error lists every effect caption joined with ", ", in the kEffects order.
        if (!effect) {
            std::string names;
            for (const EffectDescription &row : kEffects)
                names += (names.empty() ? "" : ", ") + std::string(row.Caption);
            throw UsageError("--effect takes one of " + names + ", not '" + value + "'");
        }
        o.Effect = *effect;
    } else if (name == "--jpeg-quality") {
        o.Serial.JpegQuality = ParseIntIn(name, value, 1, 100);
        // SerialOptionsGiven records that at least one picture-format option was given.
        o.SerialOptionsGiven = true;
    } else if (name == "--bmp") {
        o.Serial.Bmp = Choose<BmpOption>(name, value,
                                         {{"bw", BmpOption::BlackWhite},
                                          {"bw-dither", BmpOption::BlackWhiteDithering},
                                          {"16", BmpOption::Colors16},
                                          {"256", BmpOption::Colors256},
                                          {"24", BmpOption::TrueColor24}});
        o.SerialOptionsGiven = true;
    } else if (name == "--tga" || name == "--tif") {
        const DepthOption depth = Choose<DepthOption>(name, value,
                                                      {{"mono", DepthOption::Monochrome},
                                                       {"256", DepthOption::Colors256},
                                                       {"24", DepthOption::TrueColor24}});
        (name == "--tga" ? o.Serial.Tga : o.Serial.Tiff) = depth;
        o.SerialOptionsGiven = true;
    } else if (name == "--tga-rle") {
        o.Serial.TgaCompression = true;
        o.SerialOptionsGiven = true;
    } else if (name == "--tif-compression") {
        o.Serial.TiffCompressionKind = Choose(name, value, WordsOf(kTiffCompressions));
        o.SerialOptionsGiven = true;
    } else if (name == "--ico-size") {
        // The icon size is kept as the number itself: "32" gives 32.
        o.Serial.IconSize = Choose<int>(name, value, {{"16", 16}, {"32", 32}, {"64", 64}});
        o.SerialOptionsGiven = true;
    } else if (name == "--ico-colors") {
        o.Serial.IconColor = Choose<IconColorOption>(name, value,
                                                     {{"16", IconColorOption::Colors16},
                                                      {"256", IconColorOption::Colors256},
                                                      {"16m", IconColorOption::TrueColor}});
        o.SerialOptionsGiven = true;
    } else if (name == "--ico-transparent") {
        o.Serial.IconTransparent = true;
        o.Serial.IconTransparentColor = ParseColour(value);
        o.SerialOptionsGiven = true;
    } else if (name == "--webp-quality") {
        o.Serial.Webp.Quality = ParseIntIn(name, value, 1, 100);
        // The WebP quality is copied to the animated WebP encoding, so one option sets stills and
        // animations alike.
        o.AniWebp.Encoding.Quality = o.Serial.Webp.Quality;
        o.SerialOptionsGiven = true;
    } else if (name == "--webp-lossless") {
        // Lossless is likewise set for both still and animated WebP.
        o.Serial.Webp.Lossless = o.AniWebp.Encoding.Lossless = true;
        o.SerialOptionsGiven = true;
    } else if (name == "--gif-delay") {
        // The delay box takes digits and points only.
        const bool digits = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
            // The character test refuses "-1", "1e2" and " 2", which ParseDecimal alone would
            // take; "1.2.3" passes the character test and then fails ParseDecimal.
            return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
        });
        if (!digits || !ParseDecimal(value))
            throw UsageError("--gif-delay takes seconds such as 0.1 or 2, not '" + value + "'");
        // The delay is kept as the text typed, for both animated GIF and animated WebP.
        o.Gif.DelayText = o.AniWebp.DelayText = value;
    } else if (name == "--gif-quality") {
        o.Gif.Quality = Choose(name, value, WordsOf(kGifQualities));
    } else if (name == "--gif-dither") {
        // Only "on" and "off" in any case are accepted.
        o.Gif.DitherColor = Choose<bool>(name, value, {{"on", true}, {"off", false}});
    }
}

const char *CommandName(CliCommandKind kind) {
    switch (kind) {
    case CliCommandKind::Probe:
        return "probe";
    case CliCommandKind::Capture:
        return "capture";
    // Help and Version return before this is ever called, so the default only meets Export.
    default:
        return "export";
    }
}

} // namespace

// A time becomes whole microseconds, from either plain seconds or a clock time with one or two
// colons.
int64_t ParseTime(const std::string &text) {
    const auto bad = [&] {
        return UsageError("a time is seconds (12.5) or hh:mm:ss[.mmm] (00:01:02.500), not '" +
                          text + "'");
    };
    if (text.find(':') == std::string::npos) {
        const auto seconds = ParseDecimal(text);
        if (!seconds || *seconds < 0 || *seconds > 1e9)
            throw bad();
        // Plain seconds are kept between 0 and 1e9 and rounded to the nearest microsecond: "12.5"
        // gives 12500000.
        return static_cast<int64_t>(std::llround(*seconds * 1e6));
    }
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t colon; (colon = text.find(':', from)) != std::string::npos; from = colon + 1)
        parts.push_back(text.substr(from, colon - from));
    parts.push_back(text.substr(from));
    // At most three parts, hh:mm:ss; "mm:ss" has two.
    if (parts.size() > 3)
        throw bad();
    int64_t wholeSeconds = 0;
    // Every part but the last must be whole, non-negative and at most six characters. The loop
    // accumulates in minutes: "01:02:03.5" leaves 1 * 60 + 2 = 62. Only the seconds part is kept
    // below 60.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto value = ParseWhole(parts[i]);
        if (!value || *value < 0 || parts[i].size() > 6)
            throw bad();
        wholeSeconds = wholeSeconds * 60 + *value;
    }
    // The seconds part of a clock time may carry a fraction, no sign and at most 59.
    const std::string &last = parts.back();
    // The first character must be a digit, which refuses ".5", "+5", "-1" and an empty part as in
    // "1:".
    if (last.empty() || !std::isdigit(static_cast<unsigned char>(last[0])))
        throw bad();
    const auto seconds = ParseDecimal(last);
    if (!seconds || *seconds < 0 || *seconds >= 60)
        throw bad();
    // Minutes become microseconds and the seconds are added: 62 * 60 * 1000000 + 3500000 =
    // 3723500000 for "01:02:03.5".
    return wholeSeconds * 60 * 1000000 + static_cast<int64_t>(std::llround(*seconds * 1e6));
}

std::optional<EffectKind> EffectFromName(const std::string &name) {
    // Both the name and each caption are lowered, so "grayscale" and "GRAYSCALE" both find the
    // GrayScale row.
    const std::string key = Lower(name);
    for (const EffectDescription &row : kEffects)
        if (Lower(std::string(row.Caption)) == key)
            return row.Kind;
    return std::nullopt;
}

CliOptions ParseCliArguments(const std::vector<std::string> &arguments) {
    CliOptions o;
    if (arguments.empty())
        throw UsageError("no command given");
    const std::string &command = arguments[0];
    // Help and version as the first word end parsing at once; whatever follows is not read.
    if (command == "-h" || command == "--help" || command == "help") {
        o.Command = CliCommandKind::Help;
        return o;
    }
    if (command == "--version" || command == "version") {
        o.Command = CliCommandKind::Version;
        return o;
    }
    if (command == "probe")
        o.Command = CliCommandKind::Probe;
    else if (command == "capture")
        o.Command = CliCommandKind::Capture;
    else if (command == "export")
        o.Command = CliCommandKind::Export;
    else
        throw UsageError("unknown command '" + command + "' (use probe, capture or export)");

    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // A word that does not start with '-' or is shorter than two characters is a video, so "-"
        // alone is a video path; after "--" every word is.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            // An export runs each video in turn; the other commands take one.
            if (!o.VideoPath.empty() && o.Command != CliCommandKind::Export)
                throw UsageError("more than one video given ('" + o.VideoPath + "' and '" +
                                 argument + "')");
            // VideoPath keeps the first video and VideoPaths every video in order, so the other
            // commands see both hold the same single path.
            if (o.VideoPath.empty())
                o.VideoPath = argument;
            o.VideoPaths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A help option anywhere ends parsing with Help, but only if no earlier word has already
        // thrown.
        if (argument == "-h" || argument == "--help") {
            o.Command = CliCommandKind::Help;
            return o;
        }
        std::string name = argument;
        std::optional<std::string> value;
        // The split is at the first '=', so "--to=a=b" gives the folder "a=b".
        if (const auto equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        // An unknown name is reported before whether it applies, so a typo reads as unknown rather
        // than as not applying.
        const auto option = kOptions.find(name);
        if (option == kOptions.end())
            throw UsageError("unknown option '" + name + "'");
        const bool accepted = (o.Command == CliCommandKind::Probe && option->second.Probe) ||
                              (o.Command == CliCommandKind::Capture && option->second.Capture) ||
                              (o.Command == CliCommandKind::Export && option->second.Export);
        if (!accepted)
            throw UsageError(name + " does not apply to " + CommandName(o.Command));
        // A value taken from the next word is used even if it starts with '-': "--at -1" passes
        // "-1" to ParseTime, which refuses it.
        if (option->second.TakesValue && !value) {
            if (i + 1 >= arguments.size())
                throw UsageError(name + " needs a value");
            value = arguments[++i];
        } else if (!option->second.TakesValue && value) {
            throw UsageError(name + " takes no value");
        }
        // Options are applied in the order given, so for a field Apply overwrites, a repeated
        // option's last value wins.
        Apply(o, name, value.value_or(""));
    }
    // These checks need every word read, so they follow the loop.
    if (o.VideoPath.empty())
        throw UsageError(std::string(CommandName(o.Command)) + " needs a video file");
    if (o.Command == CliCommandKind::Capture && o.OutputFile.empty())
        throw UsageError("capture needs -o FILE");
    // The order of --start and --end is checked only when both are given.
    if (o.StartUs && o.EndUs && *o.StartUs >= *o.EndUs)
        throw UsageError("--start must come before --end");
    return o;
}

std::string HelpText() {
    // A raw string literal, so the text prints exactly as written, line breaks and quotes
    // included.
    return R"HELP(Usage:
  stillreel-cli probe VIDEO [--json]
  stillreel-cli capture VIDEO -o FILE [--at TIME] [picture options] [--overwrite MODE]
  stillreel-cli export VIDEO... [--start TIME] [--end TIME] [--ips N] [--format FORMAT]
                             [--to DIR] [--manifest FILE] [picture options]
                             [--overwrite MODE] [--quiet]
  stillreel-cli --help | --version

Turns video into still pictures, as the Stillreel window does, from a terminal.

probe     Prints what the main window shows of a video: duration (hh:mm:ss:zzz), total
          frames, size (W x H), aspect (#.## : 1) and frame rate (N FPS).
          A video filmed turned (a phone held upright) shows its upright size, and
          a line with the turn.
  --json              one JSON object with DurationUs, Width, Height, FramesPerSecond,
                      TotalFrames, FrameIntervalUs, Rotation (degrees clockwise that
                      the stored pictures are turned to stand upright) and Mirrored

capture   Saves one picture, as the Capture button does: the first picture of the
          video, or the one a click on the position bar at --at shows. It is always
          resampled to the output size, then the effect is applied.
  -o, --output FILE   the picture; its extension picks the format: jpg gif tif pcx png
                      bmp tga pxm ppm pgm pbm jp2 j2k dcx webp ico (any other is an
                      error)
  --at TIME           the time to show before capturing

export    Writes the work area as numbered pictures (VIDEO000.jpg, VIDEO001.jpg, ...)
          or as one animated GIF or WebP (VIDEO.gif, VIDEO.webp), as the Run button
          and the export dialog's start button do. Several videos are exported in
          turn with the same options, each under its own names; a video that fails
          does not stop the others, and a summary line follows.
  --start TIME        work-area start (default 0)
  --end TIME          work-area end (default the end of the video)
  --ips N             images per second, above 0 up to 10000 (default 1)
  --format FORMAT     jpg (default), bmp, gif (still GIF pictures), tga, tif, pcx, png,
                      ico, webp, anigif (one animated GIF) or aniwebp (one animated
                      WebP, every frame at full colour)
  --to DIR            destination folder, created if its parent exists (default: the
                      video's own folder)
  --quiet, -q         no progress display
  --jobs N            worker threads for resizing, effects and encoding (default: one
                      per processor; 1 runs everything on one thread, with one decoder)
  --manifest FILE     also write a list of the pictures written, one row each: file
                      name, time in seconds, frame number, key frame or not, source
                      video. JSON when FILE ends in .json, CSV otherwise; written at
                      the end, whole or not at all
  --gif-delay SECONDS        animated GIF and WebP frame delay (default 0.1)
  --gif-quality best|win256|web216|gray|win20|gray4|mono
                             animated GIF colours (default best: "Best Quality (slowest)")
  --gif-dither on|off        dither the animated GIF's colours (default on)

Picture options (capture and export):
  --size original|WxH|Wx|xH  output size (default original); with one side left out
                             the other follows the video's proportions
  --filter smooth|sharpen|sawtooth
                             interpolation when resizing (default sharpen)
  --effect NAME       None (default), Black/White, GrayScale, Emboss, Invert, Blur,
                      Sharpen, Noise, Brighten, Red, Green, Blue (any case)
  --jpeg-quality 1..100              JPEG quality (default 80)
  --bmp bw|bw-dither|16|256|24       BMP depth (default 24)
  --tga mono|256|24                  TGA depth (default 24)
  --tga-rle                          run-length encode TGA pictures
  --tif mono|256|24                  TIFF depth (default 24)
  --tif-compression none|lzw|jpeg|zip  TIFF compression (default none)
  --ico-size 16|32|64                icon size (default 32)
  --ico-colors 16|256|16m            icon colours (default 256)
  --ico-transparent RRGGBB           make this colour transparent in icons
  --webp-quality 1..100              WebP quality, stills and animations (default 80)
  --webp-lossless                    WebP keeping every pixel; the quality is not used
  A capture given none of these format options writes with the picture writer's
  start-up settings (JPEG quality 80, 64x64 256-colour icons, 24-bit BMP, TGA, TIFF,
  lossy WebP at quality 80).

  --overwrite ask|all|skip|stop
          what to do when an output file exists: ask on the terminal, overwrite all
          (Yes to all), skip that picture (No), or stop the run (Cancel). Default: ask
          when run from a terminal, stop otherwise.

TIME is seconds (12.5) or hh:mm:ss[.mmm] (00:01:02.500; mm:ss also works).

Progress goes to standard error: a bar with rate and remaining time on a terminal,
plain lines otherwise. Ctrl-C stops an export after the pictures in progress.

Exit status: 0 success, 1 error (a video that cannot be read, a picture that could not
be written, a run stopped at an existing file; with several videos, any of them), 2
wrong usage, 130 interrupted.

JPEG, PNG and TIFF pictures record where they came from: the video's file name, the
picture's time and frame number, and, when the video says so, when and where it was
filmed.

FFmpeg is loaded from the LibAV folder beside this program.
)HELP";
}
