#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

// The formats an export writes: numbered still pictures, one file per frame, or one
// animated file of every frame.
enum class ExportFormat {
    Jpeg,
    Bmp,
    StillGif,
    Tga,
    Tiff,
    Pcx,
    Png,
    Icon,
    Webp,
    AnimatedGif,
    AnimatedWebp,
};

// The export dialog's options panel of a format.
enum class FormatPanel { None, Jpeg, Bmp, Tga, Tiff, Icon, Webp, AnimatedGif, AnimatedWebp };

// One format as every part of the program names it: `Key` is the extension of the files
// (without its dot, as the file names use it), `CliName` the command line's word for it,
// `Caption` its line in the export dialog's format list, `Extension` what picks the
// writer, `Panel` the options the dialog shows for it.
struct ExportFormatDescription {
    ExportFormat Format;
    std::string_view Key;
    std::string_view CliName;
    std::string_view Caption;
    std::string_view Extension;
    FormatPanel Panel;
    bool Animated;
};

// Every format. The export dialog lists the still formats in this order for "Serial
// Pictures" and the animated ones in this order for "Animated GIF"; a new format is one
// more row.
inline constexpr std::array<ExportFormatDescription, 11> kExportFormats = {{
    {ExportFormat::Jpeg, "jpg", "jpg", "JPEG Bitmap (*.jpg)", ".jpg", FormatPanel::Jpeg, false},
    {ExportFormat::Bmp, "bmp", "bmp", "Windows Bitmap (*.bmp)", ".bmp", FormatPanel::Bmp, false},
    {ExportFormat::StillGif, "gif", "gif", "Still GIF (*.gif)", ".gif", FormatPanel::None, false},
    {ExportFormat::Tga, "tga", "tga", "Targa Bitmap (*.tga)", ".tga", FormatPanel::Tga, false},
    {ExportFormat::Tiff, "tif", "tif", "TIFF Bitmap (*.tif)", ".tif", FormatPanel::Tiff, false},
    {ExportFormat::Pcx, "pcx", "pcx", "PaintBrush (*.pcx)", ".pcx", FormatPanel::None, false},
    {ExportFormat::Png, "png", "png", "Portable Network Graphics (*.png)", ".png",
     FormatPanel::None, false},
    {ExportFormat::Icon, "ico", "ico", "Windows Icon (*.ico)", ".ico", FormatPanel::Icon, false},
    {ExportFormat::Webp, "webp", "webp", "WebP (*.webp)", ".webp", FormatPanel::Webp, false},
    {ExportFormat::AnimatedGif, "gif", "anigif", "Animation GIF (*.gif)", ".gif",
     FormatPanel::AnimatedGif, true},
    {ExportFormat::AnimatedWebp, "webp", "aniwebp", "Animated WebP", ".webp",
     FormatPanel::AnimatedWebp, true},
}};

const ExportFormatDescription &DescribeFormat(ExportFormat format);

// The export dialog's format list: the still formats, or the animated ones, in table order.
std::vector<ExportFormat> FormatList(bool animated);

// The format of a line of the export dialog's list; none for a line outside the list.
std::optional<ExportFormat> FormatOfListItem(bool animated, int index);
