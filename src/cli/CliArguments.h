#pragma once

#include "cli/CliOptions.h"
#include "cli/UsageError.h"

#include <string>
#include <vector>

// Parses the arguments after the program name. Throws UsageError.
CliOptions ParseCliArguments(const std::vector<std::string> &arguments);
