#pragma once

#include <cstdint>
#include <span>
#include <string>

// What a write may do to a file that already stands at its name when the new one is ready.
// Keep is for a name the caller found free (or was told not to replace): should another
// program take the name meanwhile, the write fails rather than replace that file.
enum class ExistingFile { Replace, Keep };

// Writes a whole file so that a reader never sees it half-written: the bytes go to a new
// file in the same folder, which then takes the name in one step. A symbolic link at the
// name is never followed: it is replaced itself, and where it points stays as it was. An
// existing file that may not be written (read-only, or a folder) is refused and left as it
// is; a replaced file keeps its permission bits. Throws WriteError.
void WriteFileAtomically(const std::string &path, std::span<const uint8_t> bytes,
                         ExistingFile existing = ExistingFile::Replace);

// Whether anything stands at the name, a symbolic link included, even one whose target is
// missing: the overwrite question asks about every such name.
bool NameIsTaken(const std::string &path);
