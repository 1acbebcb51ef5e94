/*
 * Declares one write function per picture format, all sharing the PictureWriteFunction signature,
 * so the format table can store and call any of them alike. Formats that need no parameters still
 * take them and ignore them; which settings each one reads differs, as noted at each declaration.
 */
#pragma once

#include <string>

#include "export/PictureWriterParameters.h"
#include "imaging/DibRaster.h"

// The write function of each picture format, as the format table names them: each takes
// the picture at whatever depth it comes, makes of it what the format and the parameters
// ask, and writes the file or throws WriteError.
using PictureWriteFunction = void (*)(const TDibRaster &picture, const std::string &fileName,
                                      const PictureWriterParameters &parameters,
                                      const PictureFileOptions &options);

namespace format_writers {

void Jpeg(const TDibRaster &, const std::string &, const PictureWriterParameters &,
          const PictureFileOptions &);
// Reads the depth: 24 as is, 1 with optional dithering, or a palette of 1 << depth colours.
void Bmp(const TDibRaster &, const std::string &, const PictureWriterParameters &,
         const PictureFileOptions &);
void StillGif(const TDibRaster &, const std::string &, const PictureWriterParameters &,
              const PictureFileOptions &);
void Tga(const TDibRaster &, const std::string &, const PictureWriterParameters &,
         const PictureFileOptions &);
// Reads the depth, the compression kind and, at 24 bits only, the JPEG quality.
void Tiff(const TDibRaster &, const std::string &, const PictureWriterParameters &,
          const PictureFileOptions &);
// Pcx, Dcx and StillGif read no parameters and always write 256 colours.
void Pcx(const TDibRaster &, const std::string &, const PictureWriterParameters &,
         const PictureFileOptions &);
void Dcx(const TDibRaster &, const std::string &, const PictureWriterParameters &,
         const PictureFileOptions &);
// Reads only the compression level; always 256 colours.
void Png(const TDibRaster &, const std::string &, const PictureWriterParameters &,
         const PictureFileOptions &);
void Icon(const TDibRaster &, const std::string &, const PictureWriterParameters &,
          const PictureFileOptions &);
void Webp(const TDibRaster &, const std::string &, const PictureWriterParameters &,
          const PictureFileOptions &);
void Pixmap(const TDibRaster &, const std::string &, const PictureWriterParameters &,
            const PictureFileOptions &);
void Greymap(const TDibRaster &, const std::string &, const PictureWriterParameters &,
             const PictureFileOptions &);
// Always two colours, by mean threshold.
void Bitmap(const TDibRaster &, const std::string &, const PictureWriterParameters &,
            const PictureFileOptions &);
void Jpeg2000(const TDibRaster &, const std::string &, const PictureWriterParameters &,
              const PictureFileOptions &);
// As Jpeg2000, but written as a bare code stream.
void Jpeg2000CodeStream(const TDibRaster &, const std::string &, const PictureWriterParameters &,
                        const PictureFileOptions &);

} // namespace format_writers
