/*
 * Encodes a 24-bit raster as JPEG through libjpeg into memory, optionally with an EXIF APP1 block,
 * and WriteJpeg writes the result atomically. libjpeg reports errors through OnJpegError, which
 * longjmps back into RunEncoder; EncodeJpeg then throws a WriteError with the formatted message.
 * Encoding owns the compressor and the output buffer, so its destructor frees both whether the
 * encode finished or jumped out.
 */
#include "export/writers/JpegWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"
#include "export/writers/WriterSupport.h"

namespace {

struct ErrorManager {
    // Base must stay first, because libjpeg hands back a pointer to it and OnJpegError casts that
    // pointer to the whole ErrorManager.
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    auto *err = reinterpret_cast<ErrorManager *>(info->err);
    info->err->format_message(info, err->Message);
    std::longjmp(err->Jump, 1);
}

// Everything the encoder touches lives outside the function that may longjmp, so no C++
// object with a destructor is skipped by the jump.
struct Encoding {
    jpeg_compress_struct Info{};
    ErrorManager Error{};
    unsigned char *Buffer = nullptr;
    unsigned long Size = 0;
    ~Encoding() {
        jpeg_destroy_compress(&Info);
        std::free(Buffer);
    }
};

bool RunEncoder(Encoding &e, const TDibRaster &picture, int quality,
                const std::vector<uint8_t> &exif) {
    e.Info.err = jpeg_std_error(&e.Error.Base);
    e.Error.Base.error_exit = OnJpegError;
    // The jump target is set before any libjpeg call that can fail. A later error returns here
    // with a nonzero value, and the function reports failure.
    if (setjmp(e.Error.Jump))
        return false;
    jpeg_create_compress(&e.Info);
    // libjpeg allocates Buffer and sets Size as output grows. The Encoding destructor frees the
    // buffer.
    jpeg_mem_dest(&e.Info, &e.Buffer, &e.Size);
    e.Info.image_width = static_cast<JDIMENSION>(picture.Width);
    e.Info.image_height = static_cast<JDIMENSION>(picture.RowCount);
    e.Info.input_components = 3;
    // The frame's own byte order, so rows go to the encoder without a copy.
    e.Info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&e.Info);
    // Quality outside 1..100 is clamped, so 0 becomes 1. TRUE forces baseline-compatible
    // quantisation tables.
    jpeg_set_quality(&e.Info, std::clamp(quality, 1, 100), TRUE);
    // EXIF readers expect APP1 straight after the start of the image.
    if (!exif.empty())
        e.Info.write_JFIF_header = FALSE;
    jpeg_start_compress(&e.Info, TRUE);
    if (!exif.empty())
        jpeg_write_marker(&e.Info, JPEG_APP0 + 1, exif.data(),
                          static_cast<unsigned int>(exif.size()));
    while (e.Info.next_scanline < e.Info.image_height) {
        // Stored rows run bottom-up; JPEG scan lines top-down.
        JSAMPROW row = const_cast<JSAMPROW>(
            picture.Row(picture.RowCount - 1 - static_cast<int>(e.Info.next_scanline)));
        jpeg_write_scanlines(&e.Info, &row, 1);
    }
    jpeg_finish_compress(&e.Info);
    return true;
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const TDibRaster &picture24, int quality, const ExifFields &exif,
                                const PictureProvenance &provenance) {
    // With neither EXIF fields nor a provenance, the block stays empty, so no APP1 is written and
    // the default JFIF header stays on.
    const std::vector<uint8_t> block = exif.Present || provenance.Present()
                                           ? BuildExifBlock(exif, provenance)
                                           : std::vector<uint8_t>{};
    Encoding e;
    if (!RunEncoder(e, picture24, quality, block))
        throw WriteError(std::string("JPEG encoding failed: ") + e.Error.Message);
    // The bytes are copied out because Buffer is freed along with `e` when the function returns.
    return std::vector<uint8_t>(e.Buffer, e.Buffer + e.Size);
}

void WriteJpeg(const TDibRaster &picture, int quality, const ExifFields &exif,
               const std::string &path, const PictureProvenance &provenance,
               ExistingFile existing) {
    TDibRaster converted;
    const TDibRaster &picture24 = As24Bit(picture, converted, path);
    WriteFileAtomically(path, EncodeJpeg(picture24, quality, exif, provenance), existing);
}
