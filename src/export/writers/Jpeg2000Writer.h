#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/writers/AtomicFile.h"
#include "imaging/DibRaster.h"

// ".jp2" files wrap the code stream in the JP2 box structure; ".j2k" files are the bare
// code stream.
enum class Jpeg2000Container { Jp2, CodeStream };

// A losslessly coded RGB picture (reversible 5/3 wavelet with the colour transform), so a
// capture keeps every pixel of the frame.
std::vector<uint8_t> EncodeJpeg2000(const TDibRaster &picture24, Jpeg2000Container container);

void WriteJpeg2000(const TDibRaster &picture24, Jpeg2000Container container,
                   const std::string &path, ExistingFile existing = ExistingFile::Replace);
