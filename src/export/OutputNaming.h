#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where an export writes, how each output file is named, and the overwrite question.

inline constexpr const char *SelectFolderText = "          Please select output folder!";
inline constexpr const char *PathDisabledText = "          Error! current path is disabled!";

// Folder the export writes to, ending in "/" unless it is empty: the video's own folder
// for "Original Folder", otherwise the folder text as typed.
std::string DestinationFolder(bool originalFolder, const std::string &videoPath,
                              const std::string &folderText);

enum class DestinationCheck { Ready, NoFolderGiven, FolderUnusable };

// The start-of-run check of a typed destination: an empty text is refused, and a folder
// that does not exist is created, one level only, so a mistyped parent is not conjured up.
// When the folder is unusable, `problem` says which folder and why ("/x/y: Permission
// denied").
DestinationCheck PrepareDestination(const std::string &folderText, std::string &problem);

// The video's file name without its last extension ("clip.part1.avi" gives "clip.part1").
std::string VideoBaseName(const std::string &videoPath);

// The frame index left-padded with zeros to the number of digits of the frame count, so
// the files of one run sort in frame order.
std::string FrameNumberText(int32_t frameIndex, int32_t frameCount);

// The file of one round: folder + base name + number + "." + format key for serial
// pictures, folder + base name + "." + format key for the one animated file.
std::string OutputFileName(const std::string &folder, const std::string &baseName, bool animated,
                           const std::string &formatKey, int32_t frameIndex, int32_t frameCount);

// Whether a file name (without its folder) is one an export gives the pictures of a video
// of this base name: base name + digits + "." + format key, or base name + "." + format key
// for the animated file.
bool IsPictureFileName(const std::string &fileName, const std::string &baseName,
                       const std::string &formatKey, bool animated);

// One video of a run that exports several into folders: where its pictures go (as the
// caller compares folders) and its own base name.
struct PicturePlace {
    std::string Folder;
    std::string BaseName;
};

// The base names the videos of one run give their pictures, in order: each its own, unless
// the pictures of an earlier video could take the same names in the same folder ("clip"
// twice, or "clip" beside "clip1", whose tenth picture and clip's first of ten meet); then
// the first of "clip-2", "clip-3", ... that meets no other video's names.
std::vector<std::string> DistinctBaseNames(const std::vector<PicturePlace> &videos, bool animated);

// Everything after the last "/", or the whole text.
std::string FileNamePart(const std::string &path);

// Everything up to and including the last "/", or empty.
std::string FolderPart(const std::string &path);

// Names longer than this are cut in the question, with the full name as its hint.
constexpr int ShownNameLimit = 40;

struct OverwriteQuestion {
    std::string MessageText; // shown name, "\r", "already exist,overwrite currently file?"
    std::string Hint;        // the full file name when the shown one is cut, else empty
};

OverwriteQuestion MakeOverwriteQuestion(const std::string &fileName);

// The answers of the message window in overwrite mode. Closing the window answers No.
enum class OverwriteAnswer { Yes, YesToAll, No, Cancel, Closed };
