#pragma once

#include <QStringList>

// The kinds of video file the program offers to open, written down once: the open dialog's
// "All Media" filter lists their extensions and the desktop entries announce their types, so
// a file the program opens by drag and drop is also one the dialog shows and a file manager
// offers it for.
struct VideoFileType {
    const char *Extension; // without the dot, in lower case
    const char *MimeType;  // "" where no type is registered for the extension
};

inline constexpr VideoFileType kVideoFileTypes[] = {
    {"avi", "video/x-msvideo"},
    {"mpg", "video/mpeg"},
    {"mpeg", "video/mpeg"},
    {"m1v", "video/mpeg"},
    {"mp2", "video/mpeg"},
    {"wmv", "video/x-ms-wmv"},
    {"wm", "video/x-ms-wmv"},
    {"asf", "application/vnd.ms-asf"},
    {"vob", "video/mpeg"},
    {"dvr-ms", ""},
    {"rm", "application/vnd.rn-realmedia"},
    {"rmvb", "application/vnd.rn-realmedia"},
    {"mp4", "video/mp4"},
    {"3gp", "video/3gpp"},
    {"mov", "video/quicktime"},
    {"mkv", "video/x-matroska"},
    {"webm", "video/webm"},
    {"m4v", "video/x-m4v"},
    {"ts", "video/mp2t"},
    {"mts", "video/mp2t"},
    {"m2ts", "video/mp2t"},
    {"flv", "video/x-flv"},
    {"ogv", "video/ogg"},
};

// "*.avi", "*.mpg", ... in the table's order.
QStringList VideoFilePatterns();

// The table's MIME types in its order, each once.
QStringList VideoMimeTypes();
