/*
 * Builds destination folders and picture file names, and checks the folder before a run. A name is
 * the folder, a base name, for serial pictures a frame number zero-padded to the digit count of
 * the frame count, and the format key as extension; IsPictureFileName recognises names of that
 * shape. DistinctBaseNames renames later videos that share a folder with an earlier one when their
 * names could spell the same file, and MakeOverwriteQuestion shortens long names by whole UTF-8
 * characters.
 */
#include "export/OutputNaming.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

bool AllDigits(const std::string &text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

std::string DestinationFolder(bool originalFolder, const std::string &videoPath,
                              const std::string &folderText) {
    std::string folder = originalFolder ? FolderPart(videoPath) : folderText;
    // An empty folder stays empty, so names built on it are relative to the working directory.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

DestinationCheck PrepareDestination(const std::string &folderText, std::string &problem) {
    if (folderText.empty())
        return DestinationCheck::NoFolderGiven;
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory(folderText, error))
        return DestinationCheck::Ready;
    // create_directory gives false when the folder already exists or cannot be made, so only a
    // true result with no error counts as made.
    if (fs::create_directory(folderText, error) && !error)
        return DestinationCheck::Ready;
    // Creating over a file fails with "File exists", which reads as if all were well.
    std::error_code ignored;
    // symlink_status counts a dangling link as an existing entry too, not only paths that resolve.
    if (fs::exists(fs::symlink_status(folderText, ignored)))
        problem = folderText + ": exists and is not a folder";
    else
        problem = folderText + ": " + (error ? error.message() : "cannot be created");
    return DestinationCheck::FolderUnusable;
}

std::string FileNamePart(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string VideoBaseName(const std::string &videoPath) {
    std::string name = FileNamePart(videoPath);
    // Only the last dot of the file part is cut: clip.part.mp4 gives clip.part, and dots in folder
    // names are never reached.
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

std::string FrameNumberText(int32_t frameIndex, int32_t frameCount) {
    std::string number = std::to_string(frameIndex);
    // Index 7 of 250 frames gives 007; an index with more digits than the count, such as 1234 of
    // 250, is kept whole.
    const size_t width = std::to_string(frameCount).size();
    if (number.size() < width)
        number.insert(0, width - number.size(), '0');
    return number;
}

std::string OutputFileName(const std::string &folder, const std::string &baseName, bool animated,
                           const std::string &formatKey, int32_t frameIndex, int32_t frameCount) {
    if (animated)
        return folder + baseName + "." + formatKey;
    return folder + baseName + FrameNumberText(frameIndex, frameCount) + "." + formatKey;
}

bool IsPictureFileName(const std::string &fileName, const std::string &baseName,
                       const std::string &formatKey, bool animated) {
    const std::string tail = "." + formatKey;
    // With base clip and key png, clip007.png leaves 007 and matches only serial names, while
    // clip.png leaves nothing and matches only the animated name.
    if (fileName.size() < baseName.size() + tail.size() || fileName.rfind(baseName, 0) != 0 ||
        fileName.compare(fileName.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string number =
        fileName.substr(baseName.size(), fileName.size() - baseName.size() - tail.size());
    if (animated)
        return number.empty();
    return !number.empty() && AllDigits(number);
}

namespace {

// Whether a base name followed by a frame number can spell the other's base name followed
// by one, and so name the same file.
bool NamesMayMeet(const std::string &a, const std::string &b, bool animated) {
    if (animated)
        return a == b;
    const std::string &shorter = a.size() <= b.size() ? a : b;
    const std::string &longer = a.size() <= b.size() ? b : a;
    // Serial names clip and clip2 meet, since clip2 with frame 5 and clip with frame 25 both spell
    // clip25; equal names meet too, as an empty rest counts as all digits.
    return longer.rfind(shorter, 0) == 0 && AllDigits(longer.substr(shorter.size()));
}

bool MeetsAnother(const std::vector<PicturePlace> &videos, const std::vector<std::string> &chosen,
                  size_t index, const std::string &baseName, bool animated) {
    for (size_t other = 0; other < videos.size(); ++other) {
        // Videos in different folders never share a file.
        if (other == index || videos[other].Folder != videos[index].Folder)
            continue;
        // Earlier videos keep the names already chosen; later ones may still keep their own.
        const std::string &otherName = other < index ? chosen[other] : videos[other].BaseName;
        if (NamesMayMeet(baseName, otherName, animated))
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> DistinctBaseNames(const std::vector<PicturePlace> &videos, bool animated) {
    std::vector<std::string> chosen;
    for (size_t i = 0; i < videos.size(); ++i) {
        std::string name = videos[i].BaseName;
        // Only an earlier video's names make this one give way, so the first keeps its own.
        bool clash = false;
        for (size_t other = 0; other < i; ++other)
            clash = clash || (videos[other].Folder == videos[i].Folder &&
                              NamesMayMeet(name, chosen[other], animated));
        // In one folder with base names clip, clip, clip-2: the first keeps clip; the second
        // clashes, tries clip-2, which meets the third's own name, and takes clip-3; the third
        // meets neither clip nor clip-3 and keeps clip-2.
        for (int n = 2; clash; ++n) {
            // The dash keeps a frame number from running on into the added number.
            name = videos[i].BaseName + "-" + std::to_string(n);
            clash = MeetsAnother(videos, chosen, i, name, animated);
        }
        chosen.push_back(name);
    }
    return chosen;
}

namespace {

// Byte length of the first `count` characters of UTF-8 text, so a cut never splits one.
size_t Utf8Prefix(const std::string &text, size_t count) {
    size_t bytes = 0;
    // Each step takes one lead byte and the continuation bytes after it, so a two-byte é counts as
    // one character; text shorter than count gives its whole length.
    for (size_t chars = 0; bytes < text.size() && chars < count; ++chars) {
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
            ++bytes;
    }
    return bytes;
}

} // namespace

OverwriteQuestion MakeOverwriteQuestion(const std::string &fileName) {
    const std::string name = FileNamePart(fileName);
    OverwriteQuestion question;
    std::string shown = name;
    const size_t cut = Utf8Prefix(name, ShownNameLimit);
    // Hint is set to the full name only when the shown name was cut.
    if (cut < name.size()) {
        shown = name.substr(0, cut) + "...";
        question.Hint = name;
    }
    question.MessageText = shown + "\r" + "already exist,overwrite currently file?";
    return question;
}
