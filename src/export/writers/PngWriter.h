#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/writers/AtomicFile.h"
#include "export/writers/PictureProvenance.h"
#include "imaging/ColorReduction.h"

// An 8-bit PNG of an indexed picture: grey (colour type 0) when every colour is grey,
// otherwise a palette image (colour type 3). Not interlaced, no row filters, zlib at
// `compressionLevel` (0..9). A provenance adds text chunks before the pixels: "Source"
// (the video's file name), "Description" (ProvenanceDescription), "Creation Time" (when
// the picture was taken, ISO 8601 in UTC, only when the video says when it was made) and
// "Location" (the video's ISO 6709 position, when it has one).
std::vector<uint8_t> EncodePng(const IndexedPicture &picture, int compressionLevel,
                               const PictureProvenance &provenance = {});

void WritePng(const IndexedPicture &picture, int compressionLevel, const std::string &path,
              const PictureProvenance &provenance = {},
              ExistingFile existing = ExistingFile::Replace);
