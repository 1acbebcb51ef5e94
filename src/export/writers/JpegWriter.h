#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/writers/AtomicFile.h"
#include "export/writers/ExifBlock.h"
#include "imaging/DibRaster.h"

// Encodes a 24-bit picture as a baseline JPEG of the given quality (1..100), with the EXIF
// block right after the start-of-image marker when the fields are marked present or a
// provenance is given (see BuildExifBlock).
std::vector<uint8_t> EncodeJpeg(const TDibRaster &picture24, int quality, const ExifFields &exif,
                                const PictureProvenance &provenance = {});

void WriteJpeg(const TDibRaster &picture, int quality, const ExifFields &exif,
               const std::string &path, const PictureProvenance &provenance = {},
               ExistingFile existing = ExistingFile::Replace);
