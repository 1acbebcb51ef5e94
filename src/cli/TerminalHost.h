#pragma once

#include "cli/CliArguments.h"
#include "export/ExportHost.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

// What the export dialog would show, on a terminal: a progress bar with rate and remaining
// time (or plain lines when standard error is not a terminal), notices as errors, and
// overwrite questions answered by policy or asked on the terminal. There is nothing to
// pump: Ctrl-C reaches the job through its cancel flag, so waits need not wait.
class TerminalHost final : public ExportHost {
  public:
    TerminalHost(OverwritePolicy policy, bool quiet, std::FILE *progress = stderr);

    void ShowPicture(TDibRaster &) override {}
    void ProcessMessages() override {}
    void PumpDelay(int32_t) override {}

    void ShowNotice(const std::string &text) override;
    // The completion question ("open the destination folder?") is not asked: the command
    // line says where the pictures are instead.
    bool AskQuestion(const std::string &) override { return false; }
    OverwriteAnswer AskOverwrite(const OverwriteQuestion &question) override;
    void SetProgressRange(int32_t maximum) override;
    void SetProgress(int32_t value) override;
    void SetBusy(bool busy) override;
    void OpenFolder(const std::string &) override {}

    // The folder the run writes to, so a question on the terminal can name the whole path.
    void SetDestination(const std::string &folder) { Destination = folder; }

    // Ends the progress display with its last state.
    void FinishProgress();

    // Where an overwrite question was answered with Cancel (by --overwrite stop or by the
    // user), or empty.
    const std::string &StoppedAt() const { return Stopped; }
    int NoticesShown() const { return Notices; }

  private:
    void Draw(bool force);
    void ClearLine();

    OverwritePolicy Policy;
    bool Quiet;
    std::FILE *Out;
    bool Terminal;
    bool Assembling = false;
    int32_t Maximum = 0;
    int32_t Value = 0;
    int LastPercentLine = -1;
    int32_t LastLineValue = -1;
    bool LineOpen = false;
    std::chrono::steady_clock::time_point Started;
    std::chrono::steady_clock::time_point LastDraw;
    std::string Stopped;
    std::string Destination;
    int Notices = 0;
};

// The program's message text for a terminal: leading spaces gone, each "\r" a new line,
// any other control character (from a file name in it) escaped.
std::string TerminalText(const std::string &text);
