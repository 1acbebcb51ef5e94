#include "export/PictureWriter.h"

#include <algorithm>
#include <cctype>

#include "export/WriteError.h"
#include "export/gif/StillGifWriter.h"
#include "export/writers/IcoWriter.h"
#include "export/writers/Jpeg2000Writer.h"
#include "export/writers/PcxWriter.h"
#include "export/writers/PngWriter.h"
#include "export/writers/PnmWriter.h"
#include "export/writers/TgaWriter.h"
#include "export/writers/WebpWriter.h"
#include "export/writers/WriterSupport.h"
#include "imaging/ColorReduction.h"

std::string LowerCaseExtension(const std::string &fileName) {
    const auto dot = fileName.rfind('.');
    const auto slash = fileName.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

void TPictureWriter::SetDepth(int bitsPerSample, int samplesPerPixel) {
    Parameters.BitsPerSample = bitsPerSample;
    Parameters.SamplesPerPixel = samplesPerPixel;
}

// Bits per pixel the parameters ask of BMP, TGA and TIFF: 1, 4, 8 or 24.
int TPictureWriter::Depth() const {
    if (Parameters.SamplesPerPixel >= 3)
        return 24;
    if (Parameters.BitsPerSample <= 1)
        return 1;
    return Parameters.BitsPerSample <= 4 ? 4 : 8;
}

namespace {

IndexedPicture ReduceForDepth(const TDibRaster &picture24, int depth, int threads) {
    return depth == 1 ? MeanThreshold(picture24) : PaletteQuantizer(picture24, 1 << depth, threads);
}

} // namespace

bool TPictureWriter::WriteByExtension(const TDibRaster &picture, const std::string &extension,
                                      const std::string &fileName, BitmapLayout bmpLayout,
                                      std::optional<RgbQuad> iconTransparent,
                                      const PictureProvenance &provenance, ExistingFile existing) {
    TDibRaster converted;
    auto source = [&]() -> const TDibRaster & { return As24Bit(picture, converted, fileName); };
    const int depth = Depth();

    if (extension == ".jpg" || extension == ".jpeg") {
        WriteJpeg(source(), Parameters.JpegQuality, Parameters.Exif, fileName, provenance,
                  existing);
    } else if (extension == ".bmp") {
        if (depth == 24)
            WriteBmp(source(), bmpLayout, fileName, existing);
        else
            WriteBmp(ReduceForDepth(source(), depth, PictureThreads), depth, bmpLayout, fileName,
                     existing);
    } else if (extension == ".tga") {
        if (depth == 24)
            WriteTga(source(), Parameters.TgaCompressed, fileName, existing);
        else // two-colour pictures are never run-length encoded
            WriteTga(ReduceForDepth(source(), depth, PictureThreads),
                     depth != 1 && Parameters.TgaCompressed, fileName, existing);
    } else if (extension == ".tif" || extension == ".tiff") {
        if (depth == 24)
            WriteTiff(source(), Parameters.TiffCompressionKind, Parameters.TiffJpegQuality,
                      fileName, provenance, existing);
        else
            WriteTiff(ReduceForDepth(source(), depth, PictureThreads), depth,
                      Parameters.TiffCompressionKind, fileName, provenance, existing);
    } else if (extension == ".pcx") {
        WritePcx(PaletteQuantizer(source(), 256, PictureThreads), fileName, existing);
    } else if (extension == ".dcx") {
        WriteDcx(PaletteQuantizer(source(), 256, PictureThreads), fileName, existing);
    } else if (extension == ".png") {
        WritePng(PaletteQuantizer(source(), 256, PictureThreads), Parameters.PngCompressionLevel,
                 fileName, provenance, existing);
    } else if (extension == ".gif") {
        WriteStillGif(PaletteQuantizer(source(), 256, PictureThreads), fileName, existing);
    } else if (extension == ".ico") {
        WriteIco(source(), Parameters.IconSize, Parameters.IconBitCount, iconTransparent, fileName,
                 existing);
    } else if (extension == ".pxm" || extension == ".ppm") {
        WritePnm(source(), PnmKind::Pixmap, fileName, existing);
    } else if (extension == ".pgm") {
        WritePnm(source(), PnmKind::Greymap, fileName, existing);
    } else if (extension == ".pbm") {
        WritePbm(MeanThreshold(source()), fileName, existing);
    } else if (extension == ".jp2") {
        WriteJpeg2000(source(), Jpeg2000Container::Jp2, fileName, existing);
    } else if (extension == ".j2k") {
        WriteJpeg2000(source(), Jpeg2000Container::CodeStream, fileName, existing);
    } else if (extension == ".webp") {
        WriteWebp(source(), Parameters.Webp, fileName, existing);
    } else {
        return false;
    }
    return true;
}

bool TPictureWriter::WritePicture(const TDibRaster &picture, const std::string &fileName,
                                  BitmapLayout bmpLayout, const PictureProvenance &provenance,
                                  ExistingFile existing) {
    return WriteByExtension(picture, LowerCaseExtension(fileName), fileName, bmpLayout,
                            std::nullopt, provenance, existing);
}

bool TPictureWriter::WriteSerialPicture(const TDibRaster &picture, const std::string &fileName,
                                        const SerialPictureSetup &setup,
                                        const PictureProvenance &provenance,
                                        ExistingFile existing) {
    const std::string extension = LowerCaseExtension(fileName);
    std::optional<RgbQuad> iconTransparent;
    auto depthOf = [this](DepthOption option) {
        switch (option) {
        case DepthOption::Monochrome:
            SetDepth(1, 1);
            break;
        case DepthOption::Colors256:
            SetDepth(8, 1);
            break;
        case DepthOption::TrueColor24:
            SetDepth(8, 3);
            break;
        }
    };

    if (extension == ".jpg") {
        SetDepth(8, 3);
        Parameters.JpegQuality = std::clamp(setup.JpegQuality, 1, 100);
        if (Parameters.Exif.Make.empty()) {
            Parameters.Exif.Make = "Brio";
            Parameters.Exif.Model = "Tessaline";
            Parameters.Exif.Software = "Quillmere";
            Parameters.Exif.Present = true;
        }
    } else if (extension == ".bmp") {
        switch (setup.Bmp) {
        case BmpOption::BlackWhite:
        case BmpOption::BlackWhiteDithering: {
            // Black and white by the fixed threshold rather than the picture's mean, so a
            // dark frame stays dark; the dithered choice spreads the error instead.
            SetDepth(1, 1);
            TDibRaster converted;
            const DitherKind dither =
                setup.Bmp == BmpOption::BlackWhite ? DitherKind::Nearest : DitherKind::Stucki;
            WriteBmp(ReduceToPalette(As24Bit(picture, converted, fileName), GifQuality::Monochrome,
                                     dither),
                     1, BitmapLayout::Windows, fileName, existing);
            return true;
        }
        case BmpOption::Colors16:
            SetDepth(4, 1);
            break;
        case BmpOption::Colors256:
            SetDepth(8, 1);
            break;
        case BmpOption::TrueColor24:
            SetDepth(8, 3);
            break;
        }
    } else if (extension == ".tga") {
        depthOf(setup.Tga);
        Parameters.TgaCompressed = setup.TgaCompression;
    } else if (extension == ".tif") {
        depthOf(setup.Tiff);
        Parameters.TiffCompressionKind = setup.TiffCompressionKind;
        if (setup.TiffCompressionKind == TiffCompression::Jpeg)
            Parameters.TiffJpegQuality = 90;
    } else if (extension == ".webp") {
        Parameters.Webp = {std::clamp(setup.Webp.Quality, 1, 100), setup.Webp.Lossless};
    } else if (extension == ".ico") {
        Parameters.IconSize = setup.IconSize == 16 || setup.IconSize == 64 ? setup.IconSize : 32;
        Parameters.IconBitCount = setup.IconColor == IconColorOption::Colors16    ? 4
                                  : setup.IconColor == IconColorOption::Colors256 ? 8
                                                                                  : 32;
        if (setup.IconTransparent)
            iconTransparent = setup.IconTransparentColor;
    }
    return WriteByExtension(picture, extension, fileName, BitmapLayout::Windows, iconTransparent,
                            provenance, existing);
}
