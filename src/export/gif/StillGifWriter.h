#pragma once

#include "export/writers/AtomicFile.h"
#include "imaging/ColorReduction.h"

#include <string>

// Writes one picture as a GIF89a file holding a single image with its palette as the
// global colour table. Throws WriteError when the file cannot be written.
void WriteStillGif(const IndexedPicture &picture, const std::string &path,
                   ExistingFile existing = ExistingFile::Replace);
