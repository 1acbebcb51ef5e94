/*
 * Keeps every picture format in one table and answers each lookup by scanning it: the export
 * dialog's lists, the command line's words, the writer for a file extension, and the capture save
 * dialog's filters. Rows with an Export value are the exported formats. Rows with only a capture
 * place are the extra filters of the capture's save dialog. Table order matters, because the lists
 * follow it, and where extensions collide the earlier row wins.
 */
#include "export/PictureFormat.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace {

using FP = FormatPanel;
using EF = ExportFormat;
namespace fw = format_writers;

// Nineteen rows: eleven exported formats (nine still, then the two animated ones), then eight
// capture-only rows. CapturePlace values run from 0 to 15 across sixteen rows. Icon and the two
// animated rows keep -1, so the capture dialog does not offer them.
constexpr std::array<PictureFormatDescription, 19> kPictureFormats = {{
    {.Export = EF::Jpeg,
     .Key = "jpg",
     .OtherKey = "jpeg",
     .CliName = "jpg",
     .Caption = "JPEG Bitmap (*.jpg)",
     .CaptureCaption = "JPEG Bitmap (JPG)",
     .CapturePlace = 0,
     .Panel = FP::Jpeg,
     .Write = fw::Jpeg},
    {.Export = EF::Bmp,
     .Key = "bmp",
     .CliName = "bmp",
     .Caption = "Windows Bitmap (*.bmp)",
     .CaptureCaption = "Windows Bitmap (BMP)",
     .CapturePlace = 5,
     .Panel = FP::Bmp,
     .Write = fw::Bmp},
    {.Export = EF::StillGif,
     .Key = "gif",
     .CliName = "gif",
     .Caption = "Still GIF (*.gif)",
     .CaptureCaption = "CompuServe Bitmap (GIF)",
     .CapturePlace = 1,
     .Write = fw::StillGif},
    {.Export = EF::Tga,
     .Key = "tga",
     .CliName = "tga",
     .Caption = "Targa Bitmap (*.tga)",
     .CaptureCaption = "Targa Bitmap (TGA)",
     .CapturePlace = 7,
     .Panel = FP::Tga,
     .Write = fw::Tga},
    {.Export = EF::Tiff,
     .Key = "tif",
     .OtherKey = "tiff",
     .CliName = "tif",
     .Caption = "TIFF Bitmap (*.tif)",
     .CaptureCaption = "TIFF Bitmap (TIF)",
     .CapturePlace = 2,
     .Panel = FP::Tiff,
     .Write = fw::Tiff},
    {.Export = EF::Pcx,
     .Key = "pcx",
     .CliName = "pcx",
     .Caption = "PaintBrush (*.pcx)",
     .CaptureCaption = "PaintBrush (PCX)",
     .CapturePlace = 3,
     .Write = fw::Pcx},
    {.Export = EF::Png,
     .Key = "png",
     .CliName = "png",
     .Caption = "Portable Network Graphics (*.png)",
     .CaptureCaption = "Portable Network Graphics (PNG)",
     .CapturePlace = 4,
     .Write = fw::Png},
    {.Export = EF::Icon,
     .Key = "ico",
     .CliName = "ico",
     .Caption = "Windows Icon (*.ico)",
     .Panel = FP::Icon,
     .Write = fw::Icon},
    {.Export = EF::Webp,
     .Key = "webp",
     .CliName = "webp",
     .Caption = "WebP (*.webp)",
     .CaptureCaption = "WebP (WEBP)",
     .CapturePlace = 15,
     .Panel = FP::Webp,
     .Write = fw::Webp},
    {.Export = EF::AnimatedGif,
     .Key = "gif",
     .CliName = "anigif",
     .Caption = "Animation GIF (*.gif)",
     .Panel = FP::AnimatedGif,
     .Animated = true},
    {.Export = EF::AnimatedWebp,
     .Key = "webp",
     .CliName = "aniwebp",
     .Caption = "Animated WebP",
     .Panel = FP::AnimatedWebp,
     .Animated = true},
    {.Key = "bmp",
     .CaptureCaption = "OS/2 Bitmap (BMP)",
     .CapturePlace = 6,
     .Layout = BitmapLayout::Os2,
     .Write = fw::Bmp},
    {.Key = "pxm",
     .CaptureCaption = "Portable PixMap (PXM)",
     .CapturePlace = 8,
     .Write = fw::Pixmap},
    {.Key = "ppm",
     .CaptureCaption = "Portable PixMap (PPM)",
     .CapturePlace = 9,
     .Write = fw::Pixmap},
    {.Key = "pgm",
     .CaptureCaption = "Portable GreyMap (PGM)",
     .CapturePlace = 10,
     .Write = fw::Greymap},
    {.Key = "pbm",
     .CaptureCaption = "Portable Bitmap (PBM)",
     .CapturePlace = 11,
     .Write = fw::Bitmap},
    {.Key = "jp2", .CaptureCaption = "JPEG2000 (JP2)", .CapturePlace = 12, .Write = fw::Jpeg2000},
    {.Key = "j2k",
     .CaptureCaption = "JPEG2000 Code Stream (J2K)",
     .CapturePlace = 13,
     .Write = fw::Jpeg2000CodeStream},
    {.Key = "dcx", .CaptureCaption = "Multipage PCX (DCX)", .CapturePlace = 14, .Write = fw::Dcx},
}};

// Exact match of a dotted extension against a key: key "jpg" matches ".jpg" but not "jpg" or
// ".JPG". An empty key, the default OtherKey, matches nothing, so rows without a second extension
// are never picked through it.
bool Names(std::string_view key, std::string_view extension) {
    return !key.empty() && extension.size() == key.size() + 1 && extension.front() == '.' &&
           extension.substr(1) == key;
}

} // namespace

std::span<const PictureFormatDescription> PictureFormats() {
    return kPictureFormats;
}

// Linear scan where the first row with that Export wins. A value with no row throws
// invalid_argument carrying its number instead of returning some default row.
const PictureFormatDescription &DescribeFormat(ExportFormat format) {
    for (const PictureFormatDescription &row : kPictureFormats)
        if (row.Export == format)
            return row;
    throw std::invalid_argument("unknown export format " +
                                std::to_string(static_cast<int>(format)));
}

// Rows without a writer, the animated ones, are skipped. So ".gif" finds Still GIF and ".webp"
// finds still WebP. ".bmp" finds the Windows Bitmap row, never the later OS/2 one, and ".jpeg"
// reaches JPEG through OtherKey.
const PictureFormatDescription *FormatOfExtension(std::string_view extension) {
    for (const PictureFormatDescription &row : kPictureFormats)
        if (row.Write && (Names(row.Key, extension) || Names(row.OtherKey, extension)))
            return &row;
    return nullptr;
}

// Only rows with an Export value contribute, so capture-only rows have no command-line word. The
// animated rows share a key with still rows, which is why their words ("anigif", "aniwebp") differ
// from their keys.
std::vector<std::pair<std::string_view, ExportFormat>> ExportFormatWords() {
    std::vector<std::pair<std::string_view, ExportFormat>> words;
    for (const PictureFormatDescription &row : kPictureFormats)
        if (row.Export)
            words.emplace_back(row.CliName, *row.Export);
    return words;
}

// The still list holds the nine rows from JPEG to WebP, and the animated list holds Animated GIF,
// then Animated WebP. Both follow table order.
std::vector<ExportFormat> FormatList(bool animated) {
    std::vector<ExportFormat> list;
    for (const PictureFormatDescription &row : kPictureFormats)
        if (row.Export && row.Animated == animated)
            list.push_back(*row.Export);
    return list;
}

// Rebuilds the list on each call. For example, animated index 1 gives Animated WebP, while index 2
// or -1 gives none.
std::optional<ExportFormat> FormatOfListItem(bool animated, int index) {
    const std::vector<ExportFormat> list = FormatList(animated);
    if (index >= 0 && index < static_cast<int>(list.size()))
        return list[static_cast<size_t>(index)];
    return std::nullopt;
}

// Sorted by CapturePlace, not by table order: JPEG (0), GIF (1), TIFF (2) and so on, so
// kCaptureDefaultFormat picks TIFF. The places are unique, so an unstable sort still gives one
// fixed order.
std::vector<const PictureFormatDescription *> CaptureFormats() {
    std::vector<const PictureFormatDescription *> filters;
    for (const PictureFormatDescription &row : kPictureFormats)
        if (row.CapturePlace >= 0)
            filters.push_back(&row);
    std::sort(filters.begin(), filters.end(),
              [](const auto *a, const auto *b) { return a->CapturePlace < b->CapturePlace; });
    return filters;
}
