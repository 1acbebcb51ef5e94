/*
 * Encodes a picture as a single WebP image in memory: settings come from the options, the picture
 * is drawn onto an ARGB canvas of its own size, and the encoder writes through libwebp's memory
 * writer into EncodedBytes. WriteWebp refuses an empty picture, naming the path, before anything
 * is encoded.
 */
#include "export/writers/WebpWriter.h"

#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"

namespace {

// The encoder's output, freed with the encoder's own allocator.
struct EncodedBytes {
    WebPMemoryWriter Writer;
    EncodedBytes() { WebPMemoryWriterInit(&Writer); }
    ~EncodedBytes() { WebPMemoryWriterClear(&Writer); }
    EncodedBytes(const EncodedBytes &) = delete;
    EncodedBytes &operator=(const EncodedBytes &) = delete;
};

} // namespace

std::vector<uint8_t> EncodeWebp(const TDibRaster &picture, const WebpOptions &options) {
    const WebPConfig config = MakeWebpConfig(options);
    WebpCanvas canvas(picture.Width, picture.RowCount);
    canvas.Draw(picture);
    EncodedBytes out;
    WebPPicture &pic = canvas.Picture();
    pic.writer = WebPMemoryWrite;
    pic.custom_ptr = &out.Writer;
    if (!WebPEncode(&config, &pic))
        throw WriteError("WebP encoding failed: " + WebpErrorText(pic.error_code));
    // Copied out because the encoder's buffer is freed when `out` leaves scope.
    return std::vector<uint8_t>(out.Writer.mem, out.Writer.mem + out.Writer.size);
}

void WriteWebp(const TDibRaster &picture, const WebpOptions &options, const std::string &path,
               ExistingFile existing) {
    if (picture.IsEmpty() || picture.Width <= 0 || picture.RowCount <= 0)
        throw WriteError("Cannot write " + path + ": the picture is empty");
    WriteFileAtomically(path, EncodeWebp(picture, options), existing);
}
