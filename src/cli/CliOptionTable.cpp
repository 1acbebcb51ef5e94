/*
 * Builds the one table of command-line options that parsing, the per-command checks and --help all
 * read. Each row pairs an option's names with the commands that accept or require it, its --help
 * placement and text, and an OptionValue whose Store lambda parses the typed text into CliOptions,
 * throwing UsageError on a bad value. The Switch, Text and OneOf helpers build those OptionValues
 * in three shapes: no value, free text with a placeholder, or one of a fixed word list. The table
 * is built once, on the first call to CliOptionTable, and FindCliOption hands out pointers into
 * it. Checks that need every option already read live apart, in CliOptionRules.
 */
#include "cli/CliOptionTable.h"

#include "cli/OptionValues.h"
#include "cli/UsageError.h"
#include "export/PictureFormat.h"
#include "export/SerialPictureSetup.h"
#include "imaging/ColorReduction.h"

#include <algorithm>
#include <cctype>

namespace {

// The bit union 2|4 = 6, so rows using it are accepted by capture and export but rejected for
// probe.
constexpr CommandSet kPictureCommands = kCaptureCommand | kExportCommand;

// Help columns: the commands' own options, the longer ones, and the format options.
constexpr int kShortColumn = 22;
constexpr int kLongColumn = 29;
constexpr int kFormatColumn = 37;
// In this table only --overwrite uses this column, because its help is a paragraph that starts on
// its own indent rather than after the option name.
constexpr int kParagraphColumn = 10;

// An empty placeholder and no words make Taken() false, so the option consumes no argument. The
// store is a plain function pointer, which the captureless lambdas in the table convert to, and it
// ignores the name and text.
OptionValue Switch(void (*store)(CliOptions &)) {
    return {"", {}, [store](CliOptions &o, const std::string &, const std::string &) { store(o); }};
}

// Every call site passes a non-empty placeholder, which makes Taken() true. Text without one would
// look like a switch.
OptionValue Text(std::string placeholder, decltype(OptionValue::Store) store) {
    return {std::move(placeholder), {}, std::move(store)};
}

// Copies each word's first element into Words so --help can show them. The Store captures the
// WordList by value, so a temporary list such as {{"on", true}, {"off", false}} stays alive for
// later parsing. It hands the typed text, the option name and the list to Choose and stores its
// result.
template <typename T, typename Store> OptionValue OneOf(const WordList<T> &words, Store store) {
    OptionValue value;
    for (const auto &word : words)
        value.Words.emplace_back(word.first);
    value.Store = [words, store](CliOptions &o, const std::string &name, const std::string &text) {
        store(o, Choose(name, text, words));
    };
    return value;
}

// Rejects only an empty value, with a message built from the option as typed: "-o" with "" gives
// "-o needs a file name". Any other text is returned unchanged.
std::string NonEmpty(const std::string &name, const std::string &text, const char *needs) {
    if (text.empty())
        throw UsageError(name + " needs " + needs);
    return text;
}

// FindCliOption scans these rows in order and returns the first whose names match, so a name
// repeated in two rows would only ever reach the earlier row.
std::vector<CliOption> MakeTable() {
    return {
        {.Names = {"--json"},
         .Commands = kProbeCommand,
         .Value = Switch([](CliOptions &o) { o.Json = true; }),
         .Group = OptionGroup::Probe,
         .HelpColumn = kShortColumn,
         .Help = "one JSON object with DurationUs, Width, Height, FramesPerSecond,\n"
                 "TotalFrames, FrameIntervalUs, Rotation (degrees clockwise that\n"
                 "the stored pictures are turned to stand upright) and Mirrored"},
        {.Names = {"-o", "--output"},
         .Commands = kCaptureCommand,
         .RequiredBy = kCaptureCommand,
         .Value = Text("FILE",
                       [](CliOptions &o, const std::string &name, const std::string &text) {
                           // This option is RequiredBy capture. NonEmpty stops an empty argument
                           // from meeting that requirement.
                           o.OutputFile = NonEmpty(name, text, "a file name");
                       }),
         .Group = OptionGroup::Capture,
         .HelpColumn = kShortColumn,
         .Help = "the picture; its extension picks the format: jpg gif tif pcx png\n"
                 "bmp tga pxm ppm pgm pbm jp2 j2k dcx webp ico (any other is an\n"
                 "error)"},
        {.Names = {"--at"},
         .Commands = kCaptureCommand,
         .Value = Text("TIME", [](CliOptions &o, const std::string &,
                                  const std::string &text) { o.AtUs = ParseTime(text); }),
         .Group = OptionGroup::Capture,
         .HelpColumn = kShortColumn,
         .Help = "the time to show before capturing"},
        {.Names = {"--start"},
         .Commands = kExportCommand,
         .Value = Text("TIME", [](CliOptions &o, const std::string &,
                                  const std::string &text) { o.StartUs = ParseTime(text); }),
         .Group = OptionGroup::Export,
         .HelpColumn = kShortColumn,
         .Help = "work-area start (default 0)"},
        {.Names = {"--end"},
         .Commands = kExportCommand,
         .Value = Text("TIME", [](CliOptions &o, const std::string &,
                                  const std::string &text) { o.EndUs = ParseTime(text); }),
         .Group = OptionGroup::Export,
         .HelpColumn = kShortColumn,
         .Help = "work-area end (default the end of the video)"},
        {.Names = {"--ips"},
         .Commands = kExportCommand,
         .Value = Text("N",
                       [](CliOptions &o, const std::string &, const std::string &text) {
                           // ParseDecimal gives an empty result for text it cannot read, and the
                           // check below treats that as a usage error.
                           const auto ips = ParseDecimal(text);
                           // The accepted range is above 0 and up to 10000: "0.5" and "10000"
                           // pass, while "0", "-1" and "10001" fail.
                           if (!ips || *ips <= 0 || *ips > 10000)
                               throw UsageError(
                                   "--ips takes a number of images per second above 0 and "
                                   "up to 10000, not '" +
                                   text + "'");
                           o.ImagesPerSecond = *ips;
                       }),
         .Group = OptionGroup::Export,
         .HelpColumn = kShortColumn,
         .Help = "images per second, above 0 up to 10000 (default 1)"},
        {.Names = {"--format"},
         .Commands = kExportCommand,
         .Value = Text("FORMAT",
                       [](CliOptions &o, const std::string &name, const std::string &text) {
                           // This calls Choose directly instead of using OneOf, so --help shows
                           // the FORMAT placeholder and the help text spells out the words and
                           // what each does.
                           o.Format = Choose(name, text, ExportFormatWords());
                       }),
         .Group = OptionGroup::Export,
         .HelpColumn = kShortColumn,
         .Help = "jpg (default), bmp, gif (still GIF pictures), tga, tif, pcx, png,\n"
                 "ico, webp, anigif (one animated GIF) or aniwebp (one animated\n"
                 "WebP, every frame at full colour)"},
        {.Names = {"--to"},
         .Commands = kExportCommand,
         .Value = Text("DIR",
                       [](CliOptions &o, const std::string &name, const std::string &text) {
                           // Only an empty name is refused here; whether the folder or its parent
                           // exists is not checked while parsing.
                           o.ToFolder = NonEmpty(name, text, "a folder");
                       }),
         .Group = OptionGroup::Export,
         .HelpColumn = kShortColumn,
         .Help = "destination folder, created if its parent exists (default: the\n"
                 "video's own folder)"},
        {.Names = {"--quiet", "-q"},
         .Commands = kPictureCommands,
         .Value = Switch([](CliOptions &o) { o.Quiet = true; }),
         .Group = OptionGroup::Export,
         .HelpColumn = kShortColumn,
         .Help = "no progress display"},
        {.Names = {"--jobs"},
         .Commands = kExportCommand,
         .Value =
             Text("N", [](CliOptions &o, const std::string &name,
                          const std::string &text) { o.Jobs = ParseIntIn(name, text, 1, 64); }),
         .Group = OptionGroup::Export,
         .HelpColumn = kShortColumn,
         .Help = "worker threads for resizing, effects and encoding (default: one\n"
                 "per processor; 1 runs everything on one thread, with one decoder)"},
        {.Names = {"--manifest"},
         .Commands = kExportCommand,
         .Value = Text("FILE",
                       [](CliOptions &o, const std::string &name, const std::string &text) {
                           // JSON versus CSV is decided from this name's ending, as the help text
                           // states; the path is stored as typed.
                           o.ManifestPath = NonEmpty(name, text, "a file name");
                       }),
         .Group = OptionGroup::Export,
         .HelpColumn = kShortColumn,
         .Help = "also write a list of the pictures written, one row each: file\n"
                 "name, time in seconds, frame number, key frame or not, source\n"
                 "video. JSON when FILE ends in .json, CSV otherwise; written at\n"
                 "the end, whole or not at all"},
        {.Names = {"--gif-delay"},
         .Commands = kExportCommand,
         .Value = Text("SECONDS",
                       [](CliOptions &o, const std::string &, const std::string &text) {
                           // The delay box takes digits and points only.
                           const bool digits =
                               !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                                   // The cast to unsigned char keeps std::isdigit defined for
                                   // chars with the high bit set.
                                   return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
                               });
                           // Both checks must pass: the character filter keeps out signs, letters
                           // and spaces, and ParseDecimal must still yield a value for the whole
                           // text.
                           if (!digits || !ParseDecimal(text))
                               throw UsageError(
                                   "--gif-delay takes seconds such as 0.1 or 2, not '" + text +
                                   "'");
                           // The text itself is stored, not the parsed number, and one option sets
                           // the delay of both animated GIF and animated WebP through the chained
                           // assignment.
                           o.Gif.DelayText = o.AniWebp.DelayText = text;
                       }),
         .Group = OptionGroup::Export,
         .HelpColumn = kLongColumn,
         .Help = "animated GIF and WebP frame delay (default 0.1)"},
        {.Names = {"--gif-quality"},
         .Commands = kExportCommand,
         .Value =
             OneOf(WordsOf(kGifQualities), [](CliOptions &o, GifQuality q) { o.Gif.Quality = q; }),
         .Group = OptionGroup::Export,
         .HelpColumn = kLongColumn,
         .Help = "animated GIF colours (default best: \"Best Quality (slowest)\")"},
        {.Names = {"--gif-dither"},
         .Commands = kExportCommand,
         .Value = OneOf(WordList<bool>{{"on", true}, {"off", false}},
                        [](CliOptions &o, bool on) { o.Gif.DitherColor = on; }),
         .Group = OptionGroup::Export,
         .HelpColumn = kLongColumn,
         .Help = "dither the animated GIF's colours (default on)"},
        {.Names = {"--size"},
         .Commands = kPictureCommands,
         .Value =
             Text("original|WxH|Wx|xH", [](CliOptions &o, const std::string &,
                                           const std::string &text) { o.Size = ParseSize(text); }),
         .Group = OptionGroup::Picture,
         .HelpColumn = kLongColumn,
         .Help = "output size (default original); with one side left out\n"
                 "the other follows the video's proportions"},
        {.Names = {"--filter"},
         .Commands = kPictureCommands,
         .Value =
             OneOf(WordsOf(kResizeFilters), [](CliOptions &o, ResizeFilter f) { o.Filter = f; }),
         .Group = OptionGroup::Picture,
         .HelpColumn = kLongColumn,
         .Help = "interpolation when resizing (default sharpen)"},
        {.Names = {"--effect"},
         .Commands = kPictureCommands,
         .Value = Text("NAME",
                       [](CliOptions &o, const std::string &, const std::string &text) {
                           // EffectFromName gives an empty result for an unknown name, which leads
                           // to the error below.
                           const auto effect = EffectFromName(text);
                           if (!effect) {
                               // Joins every caption in kEffects with ", ". With captions A and B
                               // and input x, the message reads "--effect takes one of A, B, not
                               // 'x'".
                               std::string names;
                               for (const EffectDescription &row : kEffects)
                                   names += (names.empty() ? "" : ", ") + std::string(row.Caption);
                               throw UsageError("--effect takes one of " + names + ", not '" +
                                                text + "'");
                           }
                           o.Effect = *effect;
                       }),
         .Group = OptionGroup::Picture,
         .HelpColumn = kShortColumn,
         .Help = "None (default), Black/White, GrayScale, Emboss, Invert, Blur,\n"
                 "Sharpen, Noise, Brighten, Red, Green, Blue (any case)"},
        {.Names = {"--jpeg-quality"},
         .Commands = kPictureCommands,
         .Value = Text("1..100",
                       [](CliOptions &o, const std::string &name, const std::string &text) {
                           // ParseIntIn receives the option name so its error can name the option
                           // as typed.
                           o.Serial.JpegQuality = ParseIntIn(name, text, 1, 100);
                       }),
         .Group = OptionGroup::PictureFormat,
         .HelpColumn = kFormatColumn,
         .Help = "JPEG quality (default 80)"},
        {.Names = {"--bmp"},
         .Commands = kPictureCommands,
         .Value = OneOf(WordsOf(kBmpDepths),
                        [](CliOptions &o, BmpOption depth) { o.Serial.Bmp = depth; }),
         .Group = OptionGroup::PictureFormat,
         .HelpColumn = kFormatColumn,
         .Help = "BMP depth (default 24)"},
        {.Names = {"--tga"},
         .Commands = kPictureCommands,
         .Value = OneOf(WordsOf(kDepths),
                        [](CliOptions &o, DepthOption depth) { o.Serial.Tga = depth; }),
         .Group = OptionGroup::PictureFormat,
         .HelpColumn = kFormatColumn,
         .Help = "TGA depth (default 24)"},
        {.Names = {"--tga-rle"},
         .Commands = kPictureCommands,
         .Value = Switch([](CliOptions &o) { o.Serial.TgaCompression = true; }),
         .Group = OptionGroup::PictureFormat,
         .HelpColumn = kFormatColumn,
         .Help = "run-length encode TGA pictures"},
        {.Names = {"--tif"},
         .Commands = kPictureCommands,
         .Value = OneOf(WordsOf(kDepths),
                        [](CliOptions &o, DepthOption depth) { o.Serial.Tiff = depth; }),
         .Group = OptionGroup::PictureFormat,
         .HelpColumn = kFormatColumn,
         .Help = "TIFF depth (default 24)"},
        {.Names = {"--tif-compression"},
         .Commands = kPictureCommands,
         .Value = OneOf(WordsOf(kTiffCompressions),
                        [](CliOptions &o, TiffCompression c) { o.Serial.TiffCompressionKind = c; }),
         .Group = OptionGroup::PictureFormat,
         .HelpColumn = kFormatColumn,
         .Help = "TIFF compression (default none)"},
        {.Names = {"--ico-size"},
         .Commands = kPictureCommands,
         .Value =
             OneOf(WordsOf(kIconSizes), [](CliOptions &o, int side) { o.Serial.IconSize = side; }),
         .Group = OptionGroup::PictureFormat,
         .HelpColumn = kFormatColumn,
         .Help = "icon size (default 32)"},
        {.Names = {"--ico-colors"},
         .Commands = kPictureCommands,
         .Value = OneOf(WordsOf(kIconColors),
                        [](CliOptions &o, IconColorOption colors) { o.Serial.IconColor = colors; }),
         .Group = OptionGroup::PictureFormat,
         .HelpColumn = kFormatColumn,
         .Help = "icon colours (default 256)"},
        {.Names = {"--ico-transparent"},
         .Commands = kPictureCommands,
         .Value = Text("RRGGBB",
                       [](CliOptions &o, const std::string &, const std::string &text) {
                           // Giving a colour is what turns icon transparency on; there is no
                           // separate switch for it.
                           o.Serial.IconTransparent = true;
                           o.Serial.IconTransparentColor = ParseColour(text);
                       }),
         .Group = OptionGroup::PictureFormat,
         .HelpColumn = kFormatColumn,
         .Help = "make this colour transparent in icons"},
        {.Names = {"--webp-quality"},
         .Commands = kPictureCommands,
         .Value = Text("1..100",
                       [](CliOptions &o, const std::string &name, const std::string &text) {
                           // One value sets the quality of both still WebP pictures and animated
                           // WebP through the chained assignment, as the help text says.
                           o.Serial.Webp.Quality = o.AniWebp.Encoding.Quality =
                               ParseIntIn(name, text, 1, 100);
                       }),
         .Group = OptionGroup::PictureFormat,
         .HelpColumn = kFormatColumn,
         .Help = "WebP quality, stills and animations (default 80)"},
        {.Names = {"--webp-lossless"},
         .Commands = kPictureCommands,
         .Value = Switch(
             [](CliOptions &o) { o.Serial.Webp.Lossless = o.AniWebp.Encoding.Lossless = true; }),
         .Group = OptionGroup::PictureFormat,
         .HelpColumn = kFormatColumn,
         .Help = "WebP keeping every pixel; the quality is not used"},
        {.Names = {"--overwrite"},
         .Commands = kPictureCommands,
         .Value = OneOf(WordList<OverwritePolicy>{{"ask", OverwritePolicy::Ask},
                                                  {"all", OverwritePolicy::All},
                                                  {"skip", OverwritePolicy::Skip},
                                                  {"stop", OverwritePolicy::Stop}},
                        [](CliOptions &o, OverwritePolicy policy) { o.Overwrite = policy; }),
         .Group = OptionGroup::Overwrite,
         .HelpColumn = kParagraphColumn,
         .Help = "what to do when an output file exists: ask on the terminal, overwrite all\n"
                 "(Yes to all), skip that picture (No), or stop the run (Cancel). Default: ask\n"
                 "when run from a terminal, stop otherwise."},
    };
}

} // namespace

// Puts the placeholder first, then the words joined by '|'. Words "on" and "off" with no
// placeholder give "on|off", and a Switch gives "", so --help shows nothing after its names.
std::string OptionValue::Shown() const {
    std::string shown = Placeholder;
    for (const std::string &word : Words) {
        if (!shown.empty())
            shown += '|';
        shown += word;
    }
    return shown;
}

// The function-local static is initialised once, and since C++11 that first initialisation is
// thread-safe. Pointers returned by FindCliOption stay valid until the program ends.
const std::vector<CliOption> &CliOptionTable() {
    static const std::vector<CliOption> table = MakeTable();
    return table;
}

// A linear, exact and case-sensitive match against every name of every row. "--Json" finds nothing
// and gets null, which callers must check.
const CliOption *FindCliOption(std::string_view name) {
    for (const CliOption &option : CliOptionTable())
        if (std::find(option.Names.begin(), option.Names.end(), name) != option.Names.end())
            return &option;
    return nullptr;
}

// Each rule's Broken returns true when the options break it, and its Message explains why.
const std::vector<OptionRule> &CliOptionRules() {
    static const std::vector<OptionRule> rules = {
        {[](const CliOptions &o) { return o.StartUs && o.EndUs && *o.StartUs >= *o.EndUs; },
         "--start must come before --end"},
    };
    return rules;
}
