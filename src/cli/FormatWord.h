#pragma once

#include "export/ExportFormat.h"

#include <string>

// The export format the command line's word names ("png", "anigif"), without regard to
// case. Throws UsageError listing the words when there is none; `option` is the option as
// the user typed it, for that message.
ExportFormat ExportFormatFromWord(const std::string &option, const std::string &word);
