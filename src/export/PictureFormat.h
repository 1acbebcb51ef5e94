#pragma once

#include "export/ExportFormat.h"
#include "export/FormatWriters.h"
#include "export/writers/BmpWriter.h"

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// The export dialog's options panel of a format.
enum class FormatPanel { None, Jpeg, Bmp, Tga, Tiff, Icon, Webp, AnimatedGif, AnimatedWebp };

// One picture format as every part of the program names it. A new format is one more row.
struct PictureFormatDescription {
    std::optional<ExportFormat> Export; // none for a format only a capture writes
    // The extension the program gives the format's files, without its dot ("jpg"), and
    // another one that picks the same writer ("jpeg"), if any.
    std::string_view Key;
    std::string_view OtherKey = "";
    std::string_view CliName = "";        // the command line's word; exported formats only
    std::string_view Caption = "";        // its line in the export dialog's format list
    std::string_view CaptureCaption = ""; // its filter in the capture's save dialog, if offered
    int CapturePlace = -1;                // the filter's place in the save dialog's list
    BitmapLayout Layout = BitmapLayout::Windows; // only the OS/2 filter's ".bmp" differs
    FormatPanel Panel = FormatPanel::None;
    bool Animated = false;
    // Writes a still picture; none for the animated formats, which their own writers build
    // frame by frame.
    PictureWriteFunction Write = nullptr;
};

// Every format. The export dialog lists the still formats in this order for "Serial
// Pictures" and the animated ones in this order for "Animated GIF"; the rows without an
// export format come last and are written by extension only.
std::span<const PictureFormatDescription> PictureFormats();

const PictureFormatDescription &DescribeFormat(ExportFormat format);

// The still format that writes files of this lower-case extension with its dot (".jpg");
// none for an extension no writer takes. Where two rows share an extension the first row
// writes it.
const PictureFormatDescription *FormatOfExtension(std::string_view extension);

// The command line's words for the exported formats ("jpg", "anigif"), each with the format
// it names, in table order.
std::vector<std::pair<std::string_view, ExportFormat>> ExportFormatWords();

// The export dialog's format list: the still formats, or the animated ones, in table order.
std::vector<ExportFormat> FormatList(bool animated);

// The format of a line of the export dialog's list; none for a line outside the list.
std::optional<ExportFormat> FormatOfListItem(bool animated, int index);

// The capture save dialog's filters in its order.
std::vector<const PictureFormatDescription *> CaptureFormats();

// The save dialog's preselected filter ("TIFF Bitmap (TIF)"), by its place.
inline constexpr int kCaptureDefaultFormat = 2;
