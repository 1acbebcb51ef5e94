#pragma once

#include "export/ExportFormat.h"

#include <cstdint>
#include <string>

// The texts an export run shows its host.

inline constexpr const char *FinishedText =
    "                 Generation process finish!\r         Do you want to open destination "
    "folder?";

// What the completion question says beside asking to open the folder; each note that is
// set adds its line.
struct CompletionNotes {
    int32_t Failed = 0;      // pictures that could not be written,
    int32_t Attempted = 0;   // of this many
    std::string FirstError;  // why the first of them could not
    std::string EndNote;     // where a video cut short ends
    std::string ListProblem; // why the picture list could not be written
};

std::string CompletionText(const CompletionNotes &notes = {});

// What a run the user stopped says: how many of its pictures were written, and where;
// when one was, it asks to open the folder.
std::string StoppedText(int32_t written, int32_t frameCount, const std::string &folder,
                        const std::string &listProblem = {});

// What a stopped run of an animated file says: the file is not saved.
std::string AnimationStoppedText(ExportFormat format);

// The line on a picture list that could not be written.
std::string PictureListProblemText(const std::string &reason);

// What a run that the video's end cut short says: "the video ends at 00:00:07.680, before
// the work area's end: 8 of 20 pictures written".
std::string VideoEndedText(int64_t videoEndUs, int32_t written, int32_t frameCount);

// The notice of a run in which not one picture could be written.
std::string NothingWrittenText(const std::string &reason);

// The notice of a work area that makes more pictures than one run can number.
std::string TooManyPicturesText(int64_t count);

// The notice of an animated file that could not be saved.
std::string AnimationNotSavedText(ExportFormat format, const std::string &reason);
