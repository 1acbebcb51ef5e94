/*
 * Each format's write function brings the picture to 24 bits and then either hands it straight to
 * the format's encoder or first reduces it to an indexed picture. Source24 holds any converted
 * copy for as long as the writer needs it. ReduceForDepth turns a depth into a threshold or a
 * palette size, and Palette256 serves the formats always written with 256 colours. Depths and
 * compression settings come from the parameters; existing-file handling, provenance and quantizer
 * threads come from the options.
 */
#include "export/FormatWriters.h"

#include "export/gif/StillGifWriter.h"
#include "export/writers/IcoWriter.h"
#include "export/writers/Jpeg2000Writer.h"
#include "export/writers/PcxWriter.h"
#include "export/writers/PngWriter.h"
#include "export/writers/PnmWriter.h"
#include "export/writers/TgaWriter.h"
#include "export/writers/WebpWriter.h"
#include "export/writers/WriterSupport.h"

namespace format_writers {

namespace {

// The picture at 24 bits, converted only when it comes at another depth.
class Source24 {
    TDibRaster Converted; // first, so it stands before Picture may refer to it

  public:
    // Picture may refer into Converted, so it is valid only while this object lives: a temporary
    // Source24, as the one-line writers build, lasts to the end of the full expression, which
    // covers the writer's call.
    Source24(const TDibRaster &picture, const std::string &fileName)
        : Picture(As24Bit(picture, Converted, fileName)) {}
    const TDibRaster &Picture;
};

// Depth 1 thresholds against the mean; any other depth asks the quantizer for 1 << depth colours,
// so 4 gives 16 and 8 gives 256. No caller passes 24 here.
IndexedPicture ReduceForDepth(const TDibRaster &picture24, int depth, int threads) {
    return depth == 1 ? MeanThreshold(picture24) : PaletteQuantizer(picture24, 1 << depth, threads);
}

IndexedPicture Palette256(const TDibRaster &picture, const std::string &fileName,
                          const PictureFileOptions &options) {
    // These formats ignore the parameters' depth: their file is always indexed at 256 colours.
    return PaletteQuantizer(Source24(picture, fileName).Picture, 256, options.PictureThreads);
}

} // namespace

void Jpeg(const TDibRaster &picture, const std::string &fileName,
          const PictureWriterParameters &parameters, const PictureFileOptions &options) {
    WriteJpeg(Source24(picture, fileName).Picture, parameters.JpegQuality, parameters.Exif,
              fileName, options.Provenance, options.Existing);
}

void Bmp(const TDibRaster &picture, const std::string &fileName,
         const PictureWriterParameters &parameters, const PictureFileOptions &options) {
    const Source24 source(picture, fileName);
    const int depth = parameters.Depth();
    // 24 bits is written as it is; 1 bit is dithered only when the options carry a dither choice,
    // through ReduceToPalette at monochrome quality; every other depth, and 1 bit without that
    // choice, goes through ReduceForDepth and is written at that depth.
    if (depth == 24)
        WriteBmp(source.Picture, options.BmpLayout, fileName, options.Existing);
    else if (depth == 1 && options.MonochromeDither)
        WriteBmp(ReduceToPalette(source.Picture, GifQuality::Monochrome, *options.MonochromeDither),
                 1, options.BmpLayout, fileName, options.Existing);
    else
        WriteBmp(ReduceForDepth(source.Picture, depth, options.PictureThreads), depth,
                 options.BmpLayout, fileName, options.Existing);
}

void StillGif(const TDibRaster &picture, const std::string &fileName,
              const PictureWriterParameters &, const PictureFileOptions &options) {
    WriteStillGif(Palette256(picture, fileName, options), fileName, options.Existing);
}

void Tga(const TDibRaster &picture, const std::string &fileName,
         const PictureWriterParameters &parameters, const PictureFileOptions &options) {
    const Source24 source(picture, fileName);
    const int depth = parameters.Depth();
    // At 24 bits the parameters' compression flag passes unchanged.
    if (depth == 24)
        WriteTga(source.Picture, parameters.TgaCompressed, fileName, options.Existing);
    else // two-colour pictures are never run-length encoded
        WriteTga(ReduceForDepth(source.Picture, depth, options.PictureThreads),
                 depth != 1 && parameters.TgaCompressed, fileName, options.Existing);
}

void Tiff(const TDibRaster &picture, const std::string &fileName,
          const PictureWriterParameters &parameters, const PictureFileOptions &options) {
    const Source24 source(picture, fileName);
    const int depth = parameters.Depth();
    // Only the 24-bit path passes a JPEG quality; both paths carry the compression kind and
    // provenance, and the indexed one also its depth.
    if (depth == 24)
        WriteTiff(source.Picture, parameters.TiffCompressionKind, parameters.TiffJpegQuality,
                  fileName, options.Provenance, options.Existing);
    else
        WriteTiff(ReduceForDepth(source.Picture, depth, options.PictureThreads), depth,
                  parameters.TiffCompressionKind, fileName, options.Provenance, options.Existing);
}

void Pcx(const TDibRaster &picture, const std::string &fileName, const PictureWriterParameters &,
         const PictureFileOptions &options) {
    WritePcx(Palette256(picture, fileName, options), fileName, options.Existing);
}

void Dcx(const TDibRaster &picture, const std::string &fileName, const PictureWriterParameters &,
         const PictureFileOptions &options) {
    // Same 256-colour picture as Pcx; only the writer called differs.
    WriteDcx(Palette256(picture, fileName, options), fileName, options.Existing);
}

void Png(const TDibRaster &picture, const std::string &fileName,
         const PictureWriterParameters &parameters, const PictureFileOptions &options) {
    // Only the compression level is read from the parameters; the depth setting has no effect
    // here.
    WritePng(Palette256(picture, fileName, options), parameters.PngCompressionLevel, fileName,
             options.Provenance, options.Existing);
}

void Icon(const TDibRaster &picture, const std::string &fileName,
          const PictureWriterParameters &parameters, const PictureFileOptions &options) {
    // No reduction happens here: the 24-bit picture goes to WriteIco with the parameters' icon
    // size and bit count.
    WriteIco(Source24(picture, fileName).Picture, parameters.IconSize, parameters.IconBitCount,
             options.IconTransparent, fileName, options.Existing);
}

void Webp(const TDibRaster &picture, const std::string &fileName,
          const PictureWriterParameters &parameters, const PictureFileOptions &options) {
    WriteWebp(Source24(picture, fileName).Picture, parameters.Webp, fileName, options.Existing);
}

void Pixmap(const TDibRaster &picture, const std::string &fileName, const PictureWriterParameters &,
            const PictureFileOptions &options) {
    WritePnm(Source24(picture, fileName).Picture, PnmKind::Pixmap, fileName, options.Existing);
}

void Greymap(const TDibRaster &picture, const std::string &fileName,
             const PictureWriterParameters &, const PictureFileOptions &options) {
    // Same 24-bit source as Pixmap; only the PNM kind differs.
    WritePnm(Source24(picture, fileName).Picture, PnmKind::Greymap, fileName, options.Existing);
}

void Bitmap(const TDibRaster &picture, const std::string &fileName, const PictureWriterParameters &,
            const PictureFileOptions &options) {
    // Always two colours by mean threshold, whatever depth the parameters ask.
    WritePbm(MeanThreshold(Source24(picture, fileName).Picture), fileName, options.Existing);
}

void Jpeg2000(const TDibRaster &picture, const std::string &fileName,
              const PictureWriterParameters &, const PictureFileOptions &options) {
    WriteJpeg2000(Source24(picture, fileName).Picture, Jpeg2000Container::Jp2, fileName,
                  options.Existing);
}

void Jpeg2000CodeStream(const TDibRaster &picture, const std::string &fileName,
                        const PictureWriterParameters &, const PictureFileOptions &options) {
    // Differs from Jpeg2000 only in the container, a bare code stream.
    WriteJpeg2000(Source24(picture, fileName).Picture, Jpeg2000Container::CodeStream, fileName,
                  options.Existing);
}

} // namespace format_writers
