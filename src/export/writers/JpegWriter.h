#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/DibRaster.h"

// The EXIF fields a JPEG may carry; only Make, Model and Software are ever filled.
struct ExifFields {
    std::string Make;
    std::string Model;
    std::string Software;
    bool Present = false;
};

// The APP1 payload ("Exif" identifier and a little-endian TIFF structure with IFD0) that
// holds the non-empty fields among Make (271), Model (272) and Software (305).
std::vector<uint8_t> BuildExifBlock(const ExifFields &exif);

// Encodes a 24-bit picture as a baseline JPEG of the given quality (1..100), with the EXIF
// block right after the start-of-image marker when the fields are marked present.
std::vector<uint8_t> EncodeJpeg(const TDibRaster &picture24, int quality, const ExifFields &exif);

void WriteJpeg(const TDibRaster &picture, int quality, const ExifFields &exif,
               const std::string &path);
