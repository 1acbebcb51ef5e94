// The option table is the one description of the command line: these tests walk its rows
// and check that parsing, each command's checks and --help all follow it.

#include "cli/CliOptionTable.h"
#include "cli/CliArguments.h"
#include "cli/HelpText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The message a command line is refused with; empty when it is taken.
std::string RefusalOf(const std::vector<std::string> &arguments) {
    // Only UsageError counts as a refusal. Any other exception escapes and fails the calling test.
    try {
        ParseCliArguments(arguments);
    } catch (const UsageError &error) {
        return error.what();
    }
    return "";
}

const CliCommand &CommandOf(std::string_view word) {
    // The result is dereferenced directly, so the word must name one of kCliCommands.
    return *std::find_if(kCliCommands.begin(), kCliCommands.end(),
                         [&](const CliCommand &command) { return command.Word == word; });
}

// A value each option that takes free text accepts. A new option of that kind needs one
// here, and the tests say so.
const std::map<std::string, std::string> kSampleValues = {
    {"-o", "picture.png"},    {"--at", "1.5"},          {"--start", "1"},
    {"--end", "2"},           {"--ips", "2"},           {"--format", "png"},
    {"--to", "pictures"},     {"--jobs", "2"},          {"--manifest", "list.csv"},
    {"--gif-delay", "0.5"},   {"--size", "64x"},        {"--effect", "blur"},
    {"--jpeg-quality", "50"}, {"--webp-quality", "50"}, {"--ico-transparent", "ffffff"},
};

// The option as typed with a value it accepts: "--bmp 16", "--tga-rle".
std::vector<std::string> Typed(const CliOption &option, const std::string &name) {
    // A switch is typed bare. An option with fixed words takes its first word. Any other option
    // takes the sample listed under its first name, even when typed by another name. A missing
    // sample fails the test and the name goes alone.
    if (!option.Value.Taken())
        return {name};
    if (!option.Value.Words.empty())
        return {name, option.Value.Words.front()};
    const auto sample = kSampleValues.find(option.Names.front());
    if (sample == kSampleValues.end()) {
        ADD_FAILURE() << option.Names.front() << " has no sample value in this test";
        return {name};
    }
    return {name, sample->second};
}

// A command line of `command` on one video with the option, and what else the command
// cannot do without.
std::vector<std::string> CommandLine(const CliCommand &command, const CliOption &option,
                                     const std::string &name) {
    // The command word and one video come first. Then every option the command requires is added
    // under its first name, skipping the option under test so it is not given twice. The option
    // under test comes last, so its value is always arguments.back().
    std::vector<std::string> arguments = {std::string(command.Word), "clip.avi"};
    for (const CliOption &required : CliOptionTable())
        if ((required.RequiredBy & command.Bit) && &required != &option) {
            const auto typed = Typed(required, required.Names.front());
            arguments.insert(arguments.end(), typed.begin(), typed.end());
        }
    const auto typed = Typed(option, name);
    arguments.insert(arguments.end(), typed.begin(), typed.end());
    return arguments;
}

// Every name of every option is tried with every command. It is taken where the option's command
// set holds the command, and is otherwise refused with a message naming exactly what was typed.
TEST(CliOptionTable, EachCommandTakesItsOptionsAndRefusesTheOthersByAnyName) {
    for (const CliOption &option : CliOptionTable())
        for (const std::string &name : option.Names)
            for (const CliCommand &command : kCliCommands) {
                SCOPED_TRACE(name + " with " + std::string(command.Word));
                const std::string refusal = RefusalOf(CommandLine(command, option, name));
                if (option.Commands & command.Bit)
                    EXPECT_EQ(refusal, "");
                else
                    EXPECT_EQ(refusal, name + " does not apply to " + std::string(command.Word));
            }
}

TEST(CliOptionTable, ValuesAreTakenAfterASpaceOrAnEqualsSignAndSwitchesTakeNone) {
    const CliCommand &exportCommand = CommandOf("export");
    for (const CliOption &option : CliOptionTable()) {
        if (!(option.Commands & exportCommand.Bit))
            continue;
        const std::string &name = option.Names.front();
        SCOPED_TRACE(name);
        // No required options are added, so this expects export to need nothing besides a video.
        std::vector<std::string> arguments = {"export", "clip.avi", name};
        if (option.Value.Taken()) {
            EXPECT_EQ(RefusalOf(arguments), name + " needs a value");
            const auto typed = Typed(option, name);
            // The same value is accepted when joined to the name with '='.
            EXPECT_EQ(RefusalOf({"export", "clip.avi", typed[0] + "=" + typed[1]}), "");
        } else {
            EXPECT_EQ(RefusalOf(arguments), "");
            // A switch followed by '=yes' is refused rather than having the value ignored.
            EXPECT_EQ(RefusalOf({"export", "clip.avi", name + "=yes"}), name + " takes no value");
        }
    }
}

TEST(CliOptionTable, EveryWordTheHelpShowsIsTakenInAnyCaseAndNoOther) {
    const CliCommand &exportCommand = CommandOf("export");
    for (const CliOption &option : CliOptionTable()) {
        if (option.Value.Words.empty())
            continue;
        const std::string &name = option.Names.front();
        SCOPED_TRACE(name);
        for (const std::string &word : option.Value.Words) {
            std::string upper = word;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            for (const std::string &typed : {word, upper}) {
                auto arguments = CommandLine(exportCommand, option, name);
                // CommandLine puts the option last, so the final argument is its value and can be
                // swapped for each word.
                arguments.back() = typed;
                EXPECT_EQ(RefusalOf(arguments), "") << typed;
            }
        }
        auto arguments = CommandLine(exportCommand, option, name);
        arguments.back() = "other";
        // The refusal lists the accepted words in the form Shown gives them.
        EXPECT_EQ(RefusalOf(arguments), name + " takes " + option.Value.Shown() + ", not 'other'");
    }
}

TEST(CliOptionTable, EveryOptionIsInTheHelpUnderACommandThatTakesIt) {
    const std::string help = HelpText();
    struct Heading {
        const char *text;
        CommandSet commands;
    };
    // Headings are listed in the order the test expects them in the help. Each carries the
    // commands an option under it must take.
    const Heading headings[] = {
        {"\nprobe     ", kProbeCommand},
        {"\ncapture   ", kCaptureCommand},
        {"\nexport    ", kExportCommand},
        {"\nPicture options (capture and export):\n", kCaptureCommand | kExportCommand},
    };
    for (const CliOption &option : CliOptionTable()) {
        // The usage line is rebuilt as the help writes it: all names joined by ", ", then the
        // shown value for options that take one.
        std::string usage = "\n  " + option.Names.front();
        for (size_t i = 1; i < option.Names.size(); ++i)
            usage += ", " + option.Names[i];
        if (option.Value.Taken())
            usage += " " + option.Value.Shown();
        SCOPED_TRACE(usage);
        const size_t at = help.find(usage);
        ASSERT_NE(at, std::string::npos);
        const Heading *under = nullptr;
        // under ends as the last heading in the table found before the usage line. A heading
        // missing from the help gives npos, which is never less than at, so it is skipped.
        for (const Heading &heading : headings)
            if (help.find(heading.text) < at)
                under = &heading;
        ASSERT_NE(under, nullptr);
        // The option must take every command its heading covers, and may take more.
        EXPECT_EQ(option.Commands & under->commands, under->commands) << under->text;
    }
}

// The help's three layouts: a description beside the names at the column, or two spaces
// after names that reach it, or on its own line below names that run past it; its further
// lines always continue at the column.
TEST(CliOptionTable, HelpDescriptionsStartAndContinueAtTheirColumn) {
    const std::string help = HelpText();
    // Each string is an exact excerpt, with its spacing, that must appear somewhere in HelpText.
    // Adjacent literals join so an excerpt can span several help lines.
    for (const char *lines : {
             "\n  --json              one JSON object with DurationUs, Width, Height, "
             "FramesPerSecond,\n                      TotalFrames, FrameIntervalUs,",
             "\n  --size original|WxH|Wx|xH  output size (default original); with one side left "
             "out\n                             the other follows the video's proportions\n",
             "\n  --tif-compression none|lzw|jpeg|zip  TIFF compression (default none)\n",
             "\n  --filter smooth|sharpen|sawtooth\n                             interpolation "
             "when resizing (default sharpen)\n",
             "\n  --overwrite ask|all|skip|stop\n          what to do when an output file exists",
             "\n  -o, --output FILE   the picture;",
             "\n  --quiet, -q         no progress display\n",
         })
        EXPECT_NE(help.find(lines), std::string::npos) << lines;
}

TEST(CliOptionTable, OnlyFormatOptionsTakeACaptureOffTheWriterStartUpSettings) {
    // Only these options should mark the capture as having given writer options. Every other
    // capture option must leave SerialOptionsGiven false.
    const std::set<std::string> formatOptions = {
        "--jpeg-quality",    "--bmp",      "--tga",        "--tga-rle",         "--tif",
        "--tif-compression", "--ico-size", "--ico-colors", "--ico-transparent", "--webp-quality",
        "--webp-lossless"};
    const CliCommand &captureCommand = CommandOf("capture");
    for (const CliOption &option : CliOptionTable()) {
        if (!(option.Commands & captureCommand.Bit))
            continue;
        const std::string &name = option.Names.front();
        SCOPED_TRACE(name);
        // Each capture option is parsed alone, along with whatever capture requires.
        const CliOptions parsed = ParseCliArguments(CommandLine(captureCommand, option, name));
        EXPECT_EQ(parsed.SerialOptionsGiven, formatOptions.count(name) == 1);
    }
}

TEST(CliOptionTable, ValuesReachWhatTheyChoose) {
    struct Case {
        const char *name;
        std::vector<std::string> options;
        std::function<bool(const CliOptions &)> holds;
    };
    const Case cases[] = {
        {"TGA depth leaves TIFF's",
         {"--tga", "mono"},
         [](const CliOptions &o) {
             // Setting one format's depth leaves the other at TrueColor24.
             return o.Serial.Tga == DepthOption::Monochrome &&
                    o.Serial.Tiff == DepthOption::TrueColor24;
         }},
        {"TIFF depth leaves TGA's",
         {"--tif", "256"},
         [](const CliOptions &o) {
             return o.Serial.Tiff == DepthOption::Colors256 &&
                    o.Serial.Tga == DepthOption::TrueColor24;
         }},
        {"WebP quality for stills and animations",
         {"--webp-quality", "55"},
         [](const CliOptions &o) {
             return o.Serial.Webp.Quality == 55 && o.AniWebp.Encoding.Quality == 55;
         }},
        {"lossless WebP for stills and animations",
         {"--webp-lossless"},
         [](const CliOptions &o) { return o.Serial.Webp.Lossless && o.AniWebp.Encoding.Lossless; }},
        {"one delay for both animations",
         {"--gif-delay", "0.5"},
         [](const CliOptions &o) {
             return o.Gif.DelayText == "0.5" && o.AniWebp.DelayText == "0.5";
         }},
        {"transparent colour",
         {"--ico-transparent", "#102030"},
         [](const CliOptions &o) {
             // The typed colour's three hex pairs land in the quad in reverse order, with a zero
             // last byte. The sample value without '#' is taken too, by the earlier tests.
             return o.Serial.IconTransparent &&
                    o.Serial.IconTransparentColor == RgbQuad{0x30, 0x20, 0x10, 0};
         }},
        {"format word in capitals",
         {"--format", "ANIWEBP"},
         [](const CliOptions &o) { return o.Format == ExportFormat::AnimatedWebp; }},
        {"size with the height left to the proportions",
         {"--size", "640x"},
         [](const CliOptions &o) {
             // Giving only a width turns Original off and leaves the height at 0 for the
             // proportions to fill.
             return !o.Size.Original && o.Size.Width == 640 && o.Size.Height == 0;
         }},
        {"effect by caption",
         {"--effect", "Black/White"},
         [](const CliOptions &o) { return o.Effect == EffectKind::BlackWhite; }},
        {"overwrite word",
         {"--overwrite=SKIP"},
         [](const CliOptions &o) { return o.Overwrite == OverwritePolicy::Skip; }},
        {"short quiet", {"-q"}, [](const CliOptions &o) { return o.Quiet; }},
        {"icon size",
         {"--ico-size", "64"},
         [](const CliOptions &o) { return o.Serial.IconSize == 64; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"export", "clip.avi"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        EXPECT_TRUE(c.holds(ParseCliArguments(arguments)));
    }
}

TEST(CliArguments, CommandsCheckTheirVideosAndTheRulesAcrossOptions) {
    struct Case {
        const char *name;
        std::vector<std::string> arguments;
        const char *refusal;
    };
    // An empty refusal means the command line is taken. After "--", a word that looks like an
    // option is a video. --help still wins over the invalid "--ips 0" that follows it.
    const Case cases[] = {
        {"unknown command",
         {"convert", "clip.avi"},
         "unknown command 'convert' (use probe, capture or export)"},
        {"no video", {"export", "--quiet"}, "export needs a video file"},
        {"capture without its picture", {"capture", "clip.avi"}, "capture needs -o FILE"},
        {"capture of two videos",
         {"capture", "a.avi", "b.avi", "-o", "x.png"},
         "more than one video given ('a.avi' and 'b.avi')"},
        {"export of several videos", {"export", "a.avi", "b.avi", "c.avi"}, ""},
        {"capture kept quiet, though the help lists --quiet under export",
         {"capture", "clip.avi", "-o", "x.png", "--quiet"},
         ""},
        {"start at the end",
         {"export", "clip.avi", "--start", "5", "--end", "5"},
         "--start must come before --end"},
        {"start before the end", {"export", "clip.avi", "--start", "5", "--end", "6"}, ""},
        {"a video named like an option after --", {"probe", "--", "--json"}, ""},
        {"help after a bad value is still help",
         {"export", "clip.avi", "--help", "--ips", "0"},
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RefusalOf(c.arguments), c.refusal);
    }
}

} // namespace
