/*
 * Turns the export dialog's per-format setup into writer parameters for one serial picture.
 * PlanSerialPicture starts from a copy of the current program parameters and picks a format panel
 * only for an extension that is its format's own key. It then overwrites just the fields that
 * panel governs. Choices that belong to one file alone, the monochrome reduction and icon
 * transparency, go into the separate file options. The BMP, TGA and TIFF depth choices all become
 * a bits-per-sample and samples-per-pixel pair, which Depth later turns into 1, 4, 8 or 24 bits
 * per pixel.
 */
#include "export/SerialPictureSetup.h"

#include "export/PictureFormat.h"

#include <algorithm>

namespace {

void SetDepth(PictureWriterParameters &p, int bitsPerSample, int samplesPerPixel) {
    p.BitsPerSample = bitsPerSample;
    p.SamplesPerPixel = samplesPerPixel;
}

// Monochrome is 1/1, 256 colours 8/1 and true colour 8/3, the pairs Depth maps to 1, 8 and 24
// bits.
void SetDepth(PictureWriterParameters &p, DepthOption depth) {
    switch (depth) {
    case DepthOption::Monochrome:
        return SetDepth(p, 1, 1);
    case DepthOption::Colors256:
        return SetDepth(p, 8, 1);
    case DepthOption::TrueColor24:
        return SetDepth(p, 8, 3);
    }
}

void SetBmpDepth(SerialPictureWrite &write, BmpOption bmp) {
    PictureWriterParameters &p = write.Parameters;
    switch (bmp) {
    case BmpOption::BlackWhite:
        // Black and white by the fixed threshold rather than the picture's mean, so a dark
        // frame stays dark; the dithered choice spreads the error instead.
        SetDepth(p, 1, 1);
        write.File.MonochromeDither = DitherKind::Nearest;
        return;
    // Dithered black and white keeps the same 1/1 depth; only the reduction recorded for the file
    // differs.
    case BmpOption::BlackWhiteDithering:
        SetDepth(p, 1, 1);
        write.File.MonochromeDither = DitherKind::Stucki;
        return;
    case BmpOption::Colors16:
        return SetDepth(p, 4, 1);
    case BmpOption::Colors256:
        return SetDepth(p, 8, 1);
    case BmpOption::TrueColor24:
        return SetDepth(p, 8, 3);
    }
}

// The exported still format whose own extension this is: ".jpg" but not ".jpeg".
FormatPanel PanelOfOwnExtension(std::string_view extension) {
    const PictureFormatDescription *format = FormatOfExtension(extension);
    // The extension counts as the format's own only when, without its leading dot, it equals the
    // format's key. A format not flagged for export also gives None, so the plan then leaves every
    // parameter as it was.
    if (!format || !format->Export || extension.substr(1) != format->Key)
        return FormatPanel::None;
    return format->Panel;
}

} // namespace

SerialPictureWrite PlanSerialPicture(std::string_view extension, const SerialPictureSetup &setup,
                                     const PictureWriterParameters &current) {
    // Copying current keeps every field the chosen format does not set.
    SerialPictureWrite write{current, {}};
    PictureWriterParameters &p = write.Parameters;
    switch (PanelOfOwnExtension(extension)) {
    case FormatPanel::Jpeg:
        SetDepth(p, 8, 3);
        // Out-of-range qualities are pulled into 1..100: 0 becomes 1 and 150 becomes 100.
        p.JpegQuality = std::clamp(setup.JpegQuality, 1, 100);
        // The maker fields are filled only while Make is empty, so a Make already set is kept.
        if (p.Exif.Make.empty()) {
            p.Exif.Make = "Brio";
            p.Exif.Model = "Tessaline";
            p.Exif.Software = "Quillmere";
            p.Exif.Present = true;
        }
        break;
    case FormatPanel::Bmp:
        SetBmpDepth(write, setup.Bmp);
        break;
    case FormatPanel::Tga:
        SetDepth(p, setup.Tga);
        p.TgaCompressed = setup.TgaCompression;
        break;
    case FormatPanel::Tiff:
        SetDepth(p, setup.Tiff);
        p.TiffCompressionKind = setup.TiffCompressionKind;
        // A JPEG-compressed TIFF always gets quality 90; other compressions keep the previous
        // TiffJpegQuality.
        if (setup.TiffCompressionKind == TiffCompression::Jpeg)
            p.TiffJpegQuality = 90;
        break;
    case FormatPanel::Webp:
        p.Webp = {std::clamp(setup.Webp.Quality, 1, 100), setup.Webp.Lossless};
        break;
    case FormatPanel::Icon:
        // Any size other than 16 or 64 falls back to 32, so 48 gives 32.
        p.IconSize = setup.IconSize == 16 || setup.IconSize == 64 ? setup.IconSize : 32;
        // The colour choices map to 4, 8 or 32 bits per icon pixel.
        p.IconBitCount = setup.IconColor == IconColorOption::Colors16    ? 4
                         : setup.IconColor == IconColorOption::Colors256 ? 8
                                                                         : 32;
        if (setup.IconTransparent)
            write.File.IconTransparent = setup.IconTransparentColor;
        break;
    // Animated formats and extensions that are no exported format's own return the current
    // parameters unchanged.
    case FormatPanel::None:
    case FormatPanel::AnimatedGif:
    case FormatPanel::AnimatedWebp:
        break;
    }
    return write;
}
