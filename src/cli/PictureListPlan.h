#pragma once

#include "cli/TerminalHost.h"
#include "export/OutputNaming.h"
#include "export/writers/AtomicFile.h"

#include <string>
#include <vector>

// What becomes of the picture list's file, settled before the first picture is written so
// that a list the run may not write costs no export.
struct PictureListPlan {
    enum class Action { Write, LeaveExisting, Refuse } Chosen = Action::Write;
    ExistingFile Existing = ExistingFile::Keep; // for Write: whether a file there may go
    std::string Reason;                         // for LeaveExisting and Refuse: why
};

// The list is never one of the run's videos (the same file, by any name) nor one of its
// pictures (`places` holds each video's destination, as FolderKey gives it, and chosen
// base name); a file already at its name is put to the overwrite question as a picture's
// would be.
PictureListPlan PlanPictureList(const std::string &listPath,
                                const std::vector<std::string> &videoPaths,
                                const std::vector<PicturePlace> &places,
                                const std::string &formatKey, bool animated, TerminalHost &host);

// A folder as compared between the videos of a run: absolute, with links and dots resolved
// as far as it exists ("" is the current folder).
std::string FolderKey(const std::string &folder);
