#include "export/ExportMessages.h"

#include "export/ExportAnimation.h"
#include "video/Timing.h"

#include <limits>

std::string CompletionText(int32_t failed, int32_t attempted, const std::string &endNote) {
    if (failed <= 0 && endNote.empty())
        return FinishedText;
    std::string text = "                 Generation process finish!\r         ";
    if (!endNote.empty())
        text += endNote + ".\r         ";
    if (failed > 0)
        text += std::to_string(failed) + " of " + std::to_string(attempted) +
                (attempted == 1 ? " picture" : " pictures") + " could not be written.\r         ";
    return text + "Do you want to open destination folder?";
}

std::string VideoEndedText(int64_t videoEndUs, int32_t written, int32_t frameCount) {
    return "the video ends at " + ClockText(videoEndUs) +
           ", before the work area's end: " + std::to_string(written) + " of " +
           std::to_string(frameCount) + (frameCount == 1 ? " picture" : " pictures") + " written";
}

std::string NothingWrittenText(const std::string &reason) {
    std::string text = "          Error! no picture could be written!";
    if (!reason.empty())
        text += "\r" + reason;
    return text;
}

std::string TooManyPicturesText(int64_t count) {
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
