#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes `bytes` as the file `path`: first to a new temporary file in the same folder, then
// renamed over the old name, so an existing file is either untouched or wholly replaced.
// A file that exists but may not be written is refused, even though the rename could
// replace it. Throws WriteError with the reason.
void WriteFileReplacing(const std::string &path, std::span<const uint8_t> bytes);
