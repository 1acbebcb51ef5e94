#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes a whole file so that a reader never sees it half-written: the bytes go to a new
// file in the same folder, which then replaces the target in one rename. An existing file
// that may not be written (read-only, or a folder) is refused and left as it is; a
// replaced file keeps its permission bits. Throws WriteError.
void WriteFileAtomically(const std::string &path, std::span<const uint8_t> bytes);
