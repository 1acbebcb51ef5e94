#pragma once

#include "export/writers/AtomicFile.h"

#include <cstdint>
#include <string>
#include <vector>

// One picture of a run, as the picture list records it: one the run wrote, or one that stood
// at its name before the run and was kept there by declining to overwrite it.
struct ManifestRow {
    std::string FileName;      // the picture's full path
    int64_t PictureTimeUs = 0; // its time in the video
    int64_t FrameNumber = 0;   // its frame number by the video's timing
    bool KeyFrame = false;     // whether the decoded picture was a key frame
    std::string SourceFile;    // the video's full path
    bool Repeat = false;       // an earlier picture of the run had the same time in the video
    // The file at this name was left as it stood; the time and frame are those of the round
    // it stands for, not necessarily of what the file holds.
    bool Kept = false;
};

enum class ManifestFormat { Csv, Json };

// JSON when the file name ends in ".json" (in any case), CSV otherwise.
ManifestFormat ManifestFormatFor(const std::string &path);

// The list as CSV (a header line "File,Time,Frame,KeyFrame,Source,Repeat,Kept", then one line per
// picture, fields quoted where they hold a comma, a quote or a line break) or as a JSON
// array of objects with the same keys. Times are in seconds with six decimals.
std::string ManifestText(const std::vector<ManifestRow> &rows, ManifestFormat format);

// Writes the list whole or not at all, in the format its name asks for; throws WriteError.
// `existing` says whether a file that stands at the name by then may be replaced.
void WriteManifest(const std::string &path, const std::vector<ManifestRow> &rows,
                   ExistingFile existing = ExistingFile::Replace);
