#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/writers/PictureProvenance.h"

// The EXIF fields the program's own rule fills: Make, Model and Software.
struct ExifFields {
    std::string Make;
    std::string Model;
    std::string Software;
    bool Present = false;
};

// The APP1 payload: the "Exif" identifier and a little-endian TIFF structure. IFD0 holds
// the non-empty fields among Make (271), Model (272) and Software (305). With a
// provenance it also holds ImageDescription (270, ProvenanceDescription), and, when the
// video says when it was made, an EXIF IFD with DateTimeOriginal, SubSecTimeOriginal and
// OffsetTimeOriginal (UTC), and when it says where, a GPS IFD with the position.
std::vector<uint8_t> BuildExifBlock(const ExifFields &exif,
                                    const PictureProvenance &provenance = {});
