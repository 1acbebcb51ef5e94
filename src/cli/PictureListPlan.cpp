/*
 * Decides, before an export starts, whether the picture list may be written at its path. A path
 * that names one of the videos, a name one of the run's pictures would take in its destination
 * folder, or an existing folder is refused. A free name is written; a taken one goes to the host's
 * overwrite question, whose answer chooses replacing the file, leaving it with no list written, or
 * refusing the whole run.
 */
#include "cli/PictureListPlan.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// An empty path stands for the current folder; links and dots are resolved as far as the path
// exists, and if that resolving fails the lexically normalised absolute path is used.
std::string Normalised(const std::string &path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path.empty() ? "." : path, error);
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : resolved).string();
}

// One file, whatever names lead to it: a hard link or a symbolic link to a video is that
// video as much as its own name is.
bool SameFile(const std::string &a, const std::string &b) {
    struct stat first {
    }, second{};
    // Equal device and inode mean one file whatever the names; when either stat fails, for
    // instance because the list does not exist yet, the normalised paths are compared as text.
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return Normalised(a) == Normalised(b);
}

} // namespace

// The '/' is added only when missing, so "/data" and "/data/" give one key.
std::string FolderKey(const std::string &folder) {
    std::string key = Normalised(folder);
    if (key.empty() || key.back() != '/')
        key += '/';
    return key;
}

PictureListPlan PlanPictureList(const std::string &listPath,
                                const std::vector<std::string> &videoPaths,
                                const std::vector<PicturePlace> &places,
                                const std::string &formatKey, bool animated, TerminalHost &host) {
    using Action = PictureListPlan::Action;
    for (const std::string &video : videoPaths)
        if (SameFile(listPath, video))
            return {Action::Refuse, ExistingFile::Keep,
                    "--manifest " + listPath + " is the video " + video +
                        "; the picture list needs a name of its own"};
    const std::string folder = FolderKey(FolderPart(listPath));
    const std::string name = FileNamePart(listPath);
    // Places hold FolderKey values, so the list's folder is keyed the same way before comparing;
    // IsPictureFileName decides whether the name is one this base name and format would produce.
    for (const PicturePlace &place : places)
        if (place.Folder == folder && IsPictureFileName(name, place.BaseName, formatKey, animated))
            return {Action::Refuse, ExistingFile::Keep,
                    "--manifest " + listPath +
                        " is named as one of the pictures of this run; the picture list needs "
                        "a name of its own"};

    // A free name has nothing to replace, so Keep goes with Write.
    if (!NameIsTaken(listPath))
        return {Action::Write, ExistingFile::Keep, {}};
    // No answer lets a list take the place of a folder; better said before the export.
    std::error_code error;
    // symlink_status looks at the name itself, so a link that leads to a folder is not refused
    // here; on error the status is not a folder.
    if (fs::is_directory(fs::symlink_status(listPath, error)))
        return {Action::Refuse, ExistingFile::Keep,
                "--manifest " + listPath + " is a folder; the picture list needs a file name"};
    host.SetDestination(FolderPart(listPath));
    // Yes and YesToAll replace the file; No and a closed question keep it and the export still
    // runs without a list; Cancel breaks out to refuse the run.
    switch (host.AskOverwrite(MakeOverwriteQuestion(listPath))) {
    case OverwriteAnswer::Yes:
    case OverwriteAnswer::YesToAll:
        return {Action::Write, ExistingFile::Replace, {}};
    case OverwriteAnswer::No:
    case OverwriteAnswer::Closed:
        return {Action::LeaveExisting, ExistingFile::Keep,
                listPath + " exists; left as it is, and the picture list is not written"};
    case OverwriteAnswer::Cancel:
        break;
    }
    // Cancel arrives here, as does any answer the switch does not list.
    return {Action::Refuse, ExistingFile::Keep,
            listPath + " already exists; nothing exported (use --overwrite all to replace it, "
                       "or skip to keep it)"};
}
