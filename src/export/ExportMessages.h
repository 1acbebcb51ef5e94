#pragma once

#include "export/ExportFormat.h"

#include <cstdint>
#include <string>

// The texts an export run shows its host.

inline constexpr const char *FinishedText =
    "                 Generation process finish!\r         Do you want to open destination "
    "folder?";

// The completion question, with a line on the pictures that could not be written and,
// when not empty, the line `endNote`.
std::string CompletionText(int32_t failed, int32_t attempted, const std::string &endNote = {});

// What a run that the video's end cut short says: "the video ends at 00:00:07.680, before
// the work area's end: 8 of 20 pictures written".
std::string VideoEndedText(int64_t videoEndUs, int32_t written, int32_t frameCount);

// The notice of a run in which not one picture could be written.
std::string NothingWrittenText(const std::string &reason);

// The notice of a work area that makes more pictures than one run can number.
std::string TooManyPicturesText(int64_t count);

// The notice of an animated file that could not be saved.
std::string AnimationNotSavedText(ExportFormat format, const std::string &reason);
