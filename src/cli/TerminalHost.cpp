#include "cli/TerminalHost.h"

#include "cli/PrintableText.h"
#include "export/ExportJob.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unistd.h>

std::string TerminalText(const std::string &text) {
    std::string out;
    bool lineStart = true;
    size_t from = 0;
    for (;;) {
        const size_t end = std::min(text.find('\r', from), text.size());
        for (const char c : PrintableText(text.substr(from, end - from))) {
            if (!(lineStart && c == ' ')) {
                out += c;
                lineStart = false;
            }
        }
        if (end == text.size())
            return out;
        // Trailing spaces of a line go with its leading ones.
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += '\n';
        lineStart = true;
        from = end + 1;
    }
}

TerminalHost::TerminalHost(OverwritePolicy policy, bool quiet, std::FILE *progress)
    : Policy(policy), Quiet(quiet), Out(progress), Terminal(isatty(fileno(progress)) == 1),
      Started(std::chrono::steady_clock::now()), LastDraw(Started) {}

void TerminalHost::ClearLine() {
    if (LineOpen) {
        std::fputs("\r\033[K", Out);
        LineOpen = false;
    }
}

void TerminalHost::ShowNotice(const std::string &text) {
    ++Notices;
    // The job's own "nothing could be written" notice is left to the command, which counts
    // the pictures its worker threads could not write too.
    if (text.rfind(NothingWrittenText(""), 0) == 0)
        return;
    // So is the unusable folder's, which the command names with its reason.
    if (text == PathDisabledText)
        return;
    // And the picture list's, which the command reports once the last video is done.
    if (text.rfind(PictureListProblemText(""), 0) == 0)
        return;
    ClearLine();
    std::fprintf(stderr, "stillreel-cli: %s\n", TerminalText(text).c_str());
}

OverwriteAnswer TerminalHost::AskOverwrite(const OverwriteQuestion &question) {
    // The question shows the file's own name, cut when long with the whole name as hint;
    // a terminal has room for the whole path.
    std::string name = question.Hint;
    if (name.empty())
        name = question.MessageText.substr(0, question.MessageText.find('\r'));
    name = PrintableText(Destination + name);
    switch (Policy) {
    case OverwritePolicy::All:
        return OverwriteAnswer::YesToAll;
    case OverwritePolicy::Skip:
        return OverwriteAnswer::No;
    case OverwritePolicy::Stop:
        Stopped = name;
        return OverwriteAnswer::Cancel;
    case OverwritePolicy::Ask:
        break;
    }

    ClearLine();
    std::FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty) {
        std::fprintf(stderr, "stillreel-cli: %s exists and there is no terminal to ask on\n",
                     name.c_str());
        Stopped = name;
        return OverwriteAnswer::Cancel;
    }
    OverwriteAnswer answer = OverwriteAnswer::Closed;
    for (;;) {
        std::fprintf(tty,
                     "%s\nalready exist,overwrite currently file? [y]es, [a]ll, [n]o, "
                     "[c]ancel: ",
                     name.c_str());
        std::fflush(tty);
        char line[64];
        if (!std::fgets(line, sizeof line, tty))
            break; // end of input: as the window's close button
        const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
        if (key == 'y') {
            answer = OverwriteAnswer::Yes;
        } else if (key == 'a') {
            answer = OverwriteAnswer::YesToAll;
        } else if (key == 'n') {
            answer = OverwriteAnswer::No;
        } else if (key == 'c') {
            answer = OverwriteAnswer::Cancel;
            Stopped = name;
        } else {
            continue;
        }
        break;
    }
    std::fclose(tty);
    return answer;
}

void TerminalHost::SetProgressRange(int32_t maximum) {
    Maximum = maximum;
    Value = 0;
    LastPercentLine = -1;
    LastLineValue = -1;
    if (!Assembling)
        Started = std::chrono::steady_clock::now();
}

void TerminalHost::SetProgress(int32_t value) {
    Value = value;
    Draw(false);
}

void TerminalHost::SetBusy(bool busy) {
    // The job is busy while it assembles the animated GIF and asks its completion question.
    if (busy && !Assembling) {
        Draw(true);
        Assembling = true;
    } else if (!busy) {
        Assembling = false;
    }
}

namespace {

std::string Clock(double seconds) {
    const long s = std::lround(std::max(0.0, seconds));
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%02ld:%02ld", s / 60, s % 60);
    return text;
}

} // namespace

void TerminalHost::Draw(bool force) {
    if (Quiet || Maximum <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - Started).count();
    const int percent = static_cast<int>(100LL * Value / Maximum);
    const char *what = Assembling ? "saving GIF" : "pictures";

    if (!Terminal) {
        // Plain lines for logs: one per tenth of the way, and not more than one a second
        // in between.
        const int tenth = percent / 10;
        const bool newTenth = tenth != LastPercentLine;
        const bool secondPassed = now - LastDraw >= std::chrono::seconds(1);
        if (Value == 0 || Value == LastLineValue || (!newTenth && !secondPassed))
            return;
        LastPercentLine = tenth;
        LastLineValue = Value;
        LastDraw = now;
        std::fprintf(Out, "%s %d/%d (%d%%)\n", what, Value, Maximum, percent);
        std::fflush(Out);
        return;
    }

    if (!force && Value != Maximum && now - LastDraw < std::chrono::milliseconds(100))
        return;
    LastDraw = now;
    constexpr int width = 30;
    const int filled = static_cast<int>(static_cast<int64_t>(width) * Value / Maximum);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(width, '-');
    std::string tail;
    if (Value > 0 && elapsed > 0.05) {
        const double rate = Value / elapsed;
        char figures[64];
        std::snprintf(figures, sizeof figures, "  %.1f/s  %s left", rate,
                      Clock((Maximum - Value) / rate).c_str());
        tail = figures;
    }
    std::fprintf(Out, "\r\033[K[%s] %d/%d %s%s", bar.c_str(), Value, Maximum, what, tail.c_str());
    std::fflush(Out);
    LineOpen = true;
}

void TerminalHost::FinishProgress() {
    if (Quiet)
        return;
    if (LineOpen) {
        std::fputc('\n', Out);
        LineOpen = false;
    }
}
