#pragma once

#include <string>

struct CliOption;

// The full --help text: every command with the options it takes.
std::string HelpText();

// An option's lines in --help: its names and value, then its description.
std::string OptionHelpLines(const CliOption &option);
