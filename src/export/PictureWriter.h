#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "export/writers/AtomicFile.h"
#include "export/writers/BmpWriter.h"
#include "export/writers/JpegWriter.h"
#include "export/writers/TiffWriter.h"
#include "export/writers/WebpPicture.h"
#include "imaging/DibRaster.h"
#include "imaging/ListChoice.h"

// The writer parameters of the picture component. One set lives for the whole program run
// and is shared by capture and export: a value set for one file stays until it is set
// again, and a capture writes with whatever the last export left.
struct PictureWriterParameters {
    // With SamplesPerPixel: 1/1 two colours, 4/1 16 colours, 8/1 256 colours, 8/3 24-bit
    // colour. Decides the depth of BMP, TGA and TIFF files.
    int BitsPerSample = 8;
    int SamplesPerPixel = 3;
    int JpegQuality = 80;
    ExifFields Exif;
    bool TgaCompressed = false;
    TiffCompression TiffCompressionKind = TiffCompression::None;
    int TiffJpegQuality = 80;
    int IconSize = 64;
    int IconBitCount = 8;
    int PngCompressionLevel = 5;
    WebpOptions Webp;
};

// The export dialog's per-format setup choices, as the export job reads them for a frame.
enum class BmpOption { BlackWhite, BlackWhiteDithering, Colors16, Colors256, TrueColor24 };
enum class DepthOption { Monochrome, Colors256, TrueColor24 };
enum class IconColorOption { Colors16, Colors256, TrueColor };

struct SerialPictureSetup {
    int JpegQuality = 80;                                        // jpeg_quality
    BmpOption Bmp = BmpOption::TrueColor24;                      // bmp_bw .. bmp_24
    DepthOption Tga = DepthOption::TrueColor24;                  // tga_bw, tga_256, tga_24
    bool TgaCompression = false;                                 // tga_comession
    DepthOption Tiff = DepthOption::TrueColor24;                 // TIF_BW, TIF_256, TIF_24
    TiffCompression TiffCompressionKind = TiffCompression::None; // TIF_COMBOBOX1
    int IconSize = 32;                                           // ico_size_16/32/64
    IconColorOption IconColor = IconColorOption::Colors256;      // ico_16, ico_256, ico_32
    bool IconTransparent = false;                                // ico_tc
    RgbQuad IconTransparentColor{255, 255, 255, 0};              // ico_c, white at start
    WebpOptions Webp;                                            // webp_quality, webp_lossless
};

// Every TIFF compression, in the order of the export dialog's compression list.
inline constexpr std::array<NamedChoice<TiffCompression>, 4> kTiffCompressions = {{
    {TiffCompression::None, "none", "UNCOMPRESSED"},
    {TiffCompression::Lzw, "lzw", "LZW"},
    {TiffCompression::Jpeg, "jpeg", "JPEG"},
    {TiffCompression::Deflate, "zip", "ZIP"},
}};

// The compression at an index of the export dialog's list; none for an index outside it.
inline std::optional<TiffCompression> TiffCompressionFromIndex(int index) {
    return ValueAtListIndex(kTiffCompressions, index);
}

// The lower-case extension of a file name with its dot (".jpg"), or "" without one.
std::string LowerCaseExtension(const std::string &fileName);

// The picture writer behind `save_image`: writes a 24-bit picture (32- and 8-bit pictures
// are taken too) in the format of the file name's extension. Every file is written whole
// or not at all; an existing file is only ever replaced by a complete new one.
class TPictureWriter {
  public:
    PictureWriterParameters Parameters;
    // Threads the colour reduction of one picture may spread over; 0 for one per processor.
    int PictureThreads = 0;

    // Writes with the current parameters. JPEG, PNG and TIFF files also record the
    // provenance, when one is given. Returns false, writing nothing, when the
    // extension names no format the writer knows; throws WriteError when the file cannot
    // be written. `bmpLayout` picks the OS/2 layout for ".bmp" (the capture dialog's OS/2
    // filter). `existing` says whether a file that stands at the name by then may be
    // replaced.
    [[nodiscard]] bool WritePicture(const TDibRaster &picture, const std::string &fileName,
                                    BitmapLayout bmpLayout = BitmapLayout::Windows,
                                    const PictureProvenance &provenance = {},
                                    ExistingFile existing = ExistingFile::Replace);

    // What the export does for each serial picture: sets the parameters that the format's
    // setup choices decide, then writes as WritePicture does.
    [[nodiscard]] bool WriteSerialPicture(const TDibRaster &picture, const std::string &fileName,
                                          const SerialPictureSetup &setup,
                                          const PictureProvenance &provenance = {},
                                          ExistingFile existing = ExistingFile::Replace);

  private:
    bool WriteByExtension(const TDibRaster &picture24, const std::string &extension,
                          const std::string &fileName, BitmapLayout bmpLayout,
                          std::optional<RgbQuad> iconTransparent,
                          const PictureProvenance &provenance, ExistingFile existing);
    void SetDepth(int bitsPerSample, int samplesPerPixel);
    int Depth() const;
};
