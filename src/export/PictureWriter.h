#pragma once

#include <string>

#include "export/PictureWriterParameters.h"
#include "imaging/DibRaster.h"

// The lower-case extension of a file name with its dot (".jpg"), or "" without one.
std::string LowerCaseExtension(const std::string &fileName);

// Writes a 24-bit picture (32- and 8-bit pictures are taken too) in the format of the file
// name's extension. Every file is written whole or not at all; an existing file is only
// ever replaced by a complete new one. Returns false, writing nothing, when the extension
// names no format the program writes; throws WriteError when the file cannot be written.
[[nodiscard]] bool WritePicture(const TDibRaster &picture, const std::string &fileName,
                                const PictureWriterParameters &parameters,
                                const PictureFileOptions &options = {});
