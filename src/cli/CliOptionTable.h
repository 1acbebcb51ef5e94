#pragma once

#include "cli/CliOptions.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The commands an option applies to, one bit each.
using CommandSet = unsigned;
inline constexpr CommandSet kProbeCommand = 1;
inline constexpr CommandSet kCaptureCommand = 2;
inline constexpr CommandSet kExportCommand = 4;

// A command as it is typed.
struct CliCommand {
    CliCommandKind Kind;
    std::string_view Word;
    CommandSet Bit;
    bool TakesSeveralVideos; // an export runs each video in turn; the others take one
};

inline constexpr std::array<CliCommand, 3> kCliCommands = {{
    {CliCommandKind::Probe, "probe", kProbeCommand, false},
    {CliCommandKind::Capture, "capture", kCaptureCommand, false},
    {CliCommandKind::Export, "export", kExportCommand, true},
}};

// Where an option is listed in --help. The format options are also what takes a capture
// off the picture writer's start-up settings.
enum class OptionGroup { Probe, Capture, Export, Picture, PictureFormat, Overwrite };

// How an option takes its value.
struct OptionValue {
    std::string Placeholder;        // what the value is, in --help: "TIME", "FILE"
    std::vector<std::string> Words; // or, for one of a few words, those words
    // Stores the value; `name` is the option as typed, for the messages of a bad value.
    std::function<void(CliOptions &options, const std::string &name, const std::string &text)>
        Store;

    bool Taken() const { return !Placeholder.empty() || !Words.empty(); }

    // What --help shows after the option's names: "TIME", "16|32|64".
    std::string Shown() const;
};

// One option of the command line: everything parsing, the commands' checks and --help
// know of it.
struct CliOption {
    std::vector<std::string> Names; // as typed; --help lists them in this order
    CommandSet Commands;            // the commands that accept it
    CommandSet RequiredBy = 0;      // the commands that cannot do without it
    OptionValue Value;
    OptionGroup Group;
    int HelpColumn;   // where its description starts in --help
    std::string Help; // its description, its lines separated by '\n'
};

// Every option; a new option is one more row.
const std::vector<CliOption> &CliOptionTable();

// The option of that name (any of its names), or null.
const CliOption *FindCliOption(std::string_view name);

// A rule between options, checked once all are read.
struct OptionRule {
    bool (*Broken)(const CliOptions &options);
    std::string_view Message;
};

const std::vector<OptionRule> &CliOptionRules();
