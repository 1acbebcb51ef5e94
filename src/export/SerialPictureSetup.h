#pragma once

#include "export/PictureWriterParameters.h"
#include "imaging/ListChoice.h"

#include <array>
#include <optional>
#include <string_view>

// The export dialog's per-format setup choices, as the export reads them for a picture.
// Each table lists its choices in the order the dialog shows them.
enum class BmpOption { BlackWhite, BlackWhiteDithering, Colors16, Colors256, TrueColor24 };
inline constexpr std::array<NamedChoice<BmpOption>, 5> kBmpDepths = {{
    {BmpOption::BlackWhite, "bw", "B/W"},
    {BmpOption::BlackWhiteDithering, "bw-dither", "B/W_Dithering"},
    {BmpOption::Colors16, "16", "16 Color"},
    {BmpOption::Colors256, "256", "256 Color"},
    {BmpOption::TrueColor24, "24", "24-Bit True Color"},
}};

// The depths of TGA and TIFF pictures.
enum class DepthOption { Monochrome, Colors256, TrueColor24 };
inline constexpr std::array<NamedChoice<DepthOption>, 3> kDepths = {{
    {DepthOption::Monochrome, "mono", "Monochrome"},
    {DepthOption::Colors256, "256", "256 Color"},
    {DepthOption::TrueColor24, "24", "24-Bit True Color"},
}};

inline constexpr std::array<NamedChoice<TiffCompression>, 4> kTiffCompressions = {{
    {TiffCompression::None, "none", "UNCOMPRESSED"},
    {TiffCompression::Lzw, "lzw", "LZW"},
    {TiffCompression::Jpeg, "jpeg", "JPEG"},
    {TiffCompression::Deflate, "zip", "ZIP"},
}};

// Icon sizes in pixels, width and height alike.
inline constexpr std::array<NamedChoice<int>, 3> kIconSizes = {{
    {16, "16", "16*16"},
    {32, "32", "32*32"},
    {64, "64", "64*64"},
}};

enum class IconColorOption { Colors16, Colors256, TrueColor };
inline constexpr std::array<NamedChoice<IconColorOption>, 3> kIconColors = {{
    {IconColorOption::Colors16, "16", "16 Color"},
    {IconColorOption::Colors256, "256", "256 Color"},
    {IconColorOption::TrueColor, "16m", "16M Color"},
}};

// The compression at an index of the export dialog's list; none for an index outside it.
inline std::optional<TiffCompression> TiffCompressionFromIndex(int index) {
    return ValueAtListIndex(kTiffCompressions, index);
}

struct SerialPictureSetup {
    int JpegQuality = 80;
    BmpOption Bmp = BmpOption::TrueColor24;
    DepthOption Tga = DepthOption::TrueColor24;
    bool TgaCompression = false;
    DepthOption Tiff = DepthOption::TrueColor24;
    TiffCompression TiffCompressionKind = TiffCompression::None;
    int IconSize = 32;
    IconColorOption IconColor = IconColorOption::Colors256;
    bool IconTransparent = false;
    RgbQuad IconTransparentColor{255, 255, 255, 0}; // white until the user picks another
    WebpOptions Webp;
};

// How one serial picture is written: the program's parameters as the file's format sets
// them from the setup choices (they stay so after the file), and what applies to the file
// alone.
struct SerialPictureWrite {
    PictureWriterParameters Parameters;
    PictureFileOptions File;
};

// What the export does for each serial picture before writing it: the format of the file
// name's lower-case `extension` sets the parameters its setup choices decide on top of
// `current`; an extension that is not an exported format's own changes nothing.
SerialPictureWrite PlanSerialPicture(std::string_view extension, const SerialPictureSetup &setup,
                                     const PictureWriterParameters &current);
