/*
 * Builds the texts an export run shows its host. Each message is a heading followed by note lines
 * joined with LineBreak, and counts are worded through Pictures. The completion and stopped texts
 * end by asking to open the destination folder only when something was written there.
 */
#include "export/ExportMessages.h"

#include "export/ExportAnimation.h"
#include "video/Timing.h"

#include <limits>

namespace {

// Starts each following line of a message, the same break and indent FinishedText uses between its
// heading and its question.
const char *const LineBreak = "\r         ";

// Only exactly one takes the singular: Pictures(1) gives "1 picture", while Pictures(0) and
// Pictures(20) take the plural.
std::string Pictures(int32_t count) {
    return std::to_string(count) + (count == 1 ? " picture" : " pictures");
}

} // namespace

std::string CompletionText(const CompletionNotes &notes) {
    // With no failure, no end note and no list problem, the plain finished text is returned
    // unchanged.
    if (notes.Failed <= 0 && notes.EndNote.empty() && notes.ListProblem.empty())
        return FinishedText;
    std::string text = std::string("                 Generation process finish!") + LineBreak;
    if (!notes.EndNote.empty())
        text += notes.EndNote + "." + LineBreak;
    if (notes.Failed > 0) {
        // Failed 2 and Attempted 20 read "2 of 20 pictures could not be written.", followed by the
        // first error on its own line when one was given.
        text += std::to_string(notes.Failed) + " of " + Pictures(notes.Attempted) +
                " could not be written." + LineBreak;
        if (!notes.FirstError.empty())
            text += notes.FirstError + LineBreak;
    }
    if (!notes.ListProblem.empty())
        text += PictureListProblemText(notes.ListProblem) + LineBreak;
    return text + "Do you want to open destination folder?";
}

std::string StoppedText(int32_t written, int32_t frameCount, const std::string &folder,
                        const std::string &listProblem) {
    std::string text = std::string("                 Generation process stopped!") + LineBreak;
    if (written <= 0)
        text += "No picture was written.";
    else {
        // The folder as a user would name it, without the separator the names are built on.
        std::string shown = folder;
        // A folder of "out/" is shown as "out"; a lone "/" keeps its slash, and an empty folder is
        // shown as the current folder.
        if (shown.size() > 1 && shown.back() == '/')
            shown.pop_back();
        text += std::to_string(written) + " of " + Pictures(frameCount) + " written to " +
                (shown.empty() ? std::string("the current folder") : shown) + ".";
    }
    if (!listProblem.empty())
        text += LineBreak + PictureListProblemText(listProblem);
    // A run that wrote nothing leaves no folder worth opening, so the question is left off.
    if (written > 0)
        text += std::string(LineBreak) + "Do you want to open destination folder?";
    return text;
}

std::string AnimationStoppedText(ExportFormat format) {
    return std::string("                 Generation process stopped!") + LineBreak +
           "The animated " + AnimationFileKind(format) + " is not saved.";
}

std::string PictureListProblemText(const std::string &reason) {
    return "The picture list was not written: " + reason;
}

std::string VideoEndedText(int64_t videoEndUs, int32_t written, int32_t frameCount) {
    return "the video ends at " + ClockText(videoEndUs) +
           ", before the work area's end: " + std::to_string(written) + " of " +
           Pictures(frameCount) + " written";
}

std::string NothingWrittenText(const std::string &reason) {
    std::string text = "          Error! no picture could be written!";
    if (!reason.empty())
        text += "\r" + reason;
    return text;
}

std::string TooManyPicturesText(int64_t count) {
    // The limit quoted is the largest int32_t, the type the run's counts are kept in.
    return "          Error! too many pictures!\rThe work area makes " + std::to_string(count) +
           " pictures at this rate; one run makes at most " +
           std::to_string(std::numeric_limits<int32_t>::max()) + ".";
}

std::string AnimationNotSavedText(ExportFormat format, const std::string &reason) {
    std::string text = std::string("          Error! the animated ") + AnimationFileKind(format) +
                       " could not be saved!";
    if (!reason.empty())
        text += "\r" + reason;
    return text;
}
