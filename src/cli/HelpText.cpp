/*
 * Assembles the --help text from a fixed opening, then for each entry of kSections its lead-in,
 * the options of that group from CliOptionTable in table order, and its trailer, then a fixed
 * closing. OptionHelpLines lays out one option: its names and value placeholder, then its
 * description aligned at the option's HelpColumn, with each further description line indented to
 * that same column. An option whose group no section names does not appear in the text.
 */
#include "cli/HelpText.h"

#include "cli/CliOptionTable.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kOpening = R"HELP(Usage:
  stillreel-cli probe VIDEO [--json]
  stillreel-cli capture VIDEO -o FILE [--at TIME] [picture options] [--overwrite MODE]
  stillreel-cli export VIDEO... [--start TIME] [--end TIME] [--ips N] [--format FORMAT]
                             [--to DIR] [--manifest FILE] [picture options]
                             [--overwrite MODE] [--quiet]
  stillreel-cli --help | --version

Turns video into still pictures, as the Stillreel window does, from a terminal.

)HELP";

// The options of a group, between what introduces them and what follows them.
struct HelpSection {
    OptionGroup Group;
    std::string_view Before;
    std::string_view After;
};

// Sections print in this order; Picture and PictureFormat run on as one block, the first carrying
// the heading and the second the closing note on captures given no format option.
constexpr HelpSection kSections[] = {
    {OptionGroup::Probe,
     R"HELP(probe     Prints what the main window shows of a video: duration (hh:mm:ss:zzz), total
          frames, size (W x H), aspect (#.## : 1) and frame rate (N FPS).
          A video filmed turned (a phone held upright) shows its upright size, and
          a line with the turn.
)HELP",
     "\n"},
    {OptionGroup::Capture,
     R"HELP(capture   Saves one picture, as the Capture button does: the first picture of the
          video, or the one a click on the position bar at --at shows. It is always
          resampled to the output size, then the effect is applied.
)HELP",
     "\n"},
    {OptionGroup::Export,
     R"HELP(export    Writes the work area as numbered pictures or as one animated GIF or
          WebP (VIDEO.gif, VIDEO.webp), as the Run button and the export dialog's
          start button do. The pictures are numbered from 0 in the order written,
          with as many digits as the number of pictures has: 20 pictures of
          clip.mp4 are clip00.jpg to clip19.jpg. Several videos are exported in
          turn with the same options, each under its own names; a video that fails
          does not stop the others, and a summary line follows.
)HELP",
     "\n"},
    {OptionGroup::Picture, "Picture options (capture and export):\n", ""},
    {OptionGroup::PictureFormat, "",
     R"HELP(  A capture given none of these format options writes with the picture writer's
  start-up settings (JPEG quality 80, 64x64 256-colour icons, 24-bit BMP, TGA, TIFF,
  lossy WebP at quality 80).

)HELP"},
    {OptionGroup::Overwrite, "", "\n"},
};

constexpr std::string_view kClosing =
    R"HELP(TIME is seconds (12.5) or hh:mm:ss[.mmm] (00:01:02.500; mm:ss also works).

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

} // namespace

std::string OptionHelpLines(const CliOption &option) {
    // The names are joined by a comma and a space in table order, so names a and b give "  a, b"
    // with the two-space lead.
    std::string usage = "  " + option.Names.front();
    for (size_t i = 1; i < option.Names.size(); ++i)
        usage += ", " + option.Names[i];
    // Only an option that takes a value shows its placeholder, one space after the last name.
    if (option.Value.Taken()) {
        usage += ' ';
        usage += option.Value.Shown();
    }
    // The description starts at the column, or two spaces after names that reach it; names
    // that run past it put the description on a line of its own.
    const size_t column = static_cast<size_t>(option.HelpColumn);
    const std::string indent(column, ' ');
    std::string lines = usage;
    if (usage.size() > column)
        lines += "\n" + indent;
    else
        lines += std::string(std::max(column - usage.size(), size_t{2}), ' ');
    // Each newline inside the description is followed by the indent, so continuation lines start
    // under the first line's description.
    for (const char c : option.Help) {
        lines += c;
        if (c == '\n')
            lines += indent;
    }
    // The closing newline ends the option's block, so the next option starts on its own line.
    return lines + "\n";
}

std::string HelpText() {
    std::string text(kOpening);
    for (const HelpSection &section : kSections) {
        text += section.Before;
        // The whole table is scanned once per section, which keeps the table's own order among
        // options of one group.
        for (const CliOption &option : CliOptionTable())
            if (option.Group == section.Group)
                text += OptionHelpLines(option);
        text += section.After;
    }
    // The closing text follows the last section's trailer directly.
    return text + std::string(kClosing);
}
