#pragma once

#include <string>
#include <vector>

// Exit statuses of stillreel-cli.
enum CliExitStatus {
    ExitSuccess = 0,
    ExitFailure = 1,      // the work could not be done, or not all of it
    ExitUsage = 2,        // the command line is wrong
    ExitInterrupted = 130 // Ctrl-C, as shells report a program ended by SIGINT
};

// Runs one command line (the arguments after the program name); returns the exit status.
int RunCli(const std::vector<std::string> &arguments);

// The folder the running program lives in; FFmpeg is loaded from its LibAV folder.
std::string ProgramFolder();
