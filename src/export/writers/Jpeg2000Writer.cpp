/*
 * Encodes a bottom-up BGR raster losslessly with OpenJPEG into a byte vector, and WriteJpeg2000
 * stores that file atomically. EncodeJpeg2000 copies the pixels into three 8-bit planes of an sRGB
 * image, sets single-layer reversible parameters, then drives the codec through an in-memory
 * stream whose callbacks grow a MemoryStream. The codec's error handler keeps the last message,
 * and any WriteError carries it. The unique_ptr deleters release image, codec and stream on every
 * exit, throws included.
 */
#include "export/writers/Jpeg2000Writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <openjpeg.h>

#include "export/WriteError.h"
#include "export/writers/AtomicFile.h"

namespace {

// The codec's output. Bytes grows to cover any position that is written or reached, and Position
// is where the next write lands.
struct MemoryStream {
    std::vector<uint8_t> Bytes;
    size_t Position = 0;
};

OPJ_SIZE_T StreamWrite(void *buffer, OPJ_SIZE_T size, void *user) {
    auto *s = static_cast<MemoryStream *>(user);
    if (s->Position + size > s->Bytes.size())
        s->Bytes.resize(s->Position + size);
    // The resize above guarantees room. A write after a seek back overwrites bytes already there.
    std::memcpy(s->Bytes.data() + s->Position, buffer, size);
    s->Position += size;
    return size;
}

OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void *user) {
    auto *s = static_cast<MemoryStream *>(user);
    // A skip is relative to Position. A target before the start fails with -1, and one past the
    // end zero-fills the gap by resizing.
    const auto target = static_cast<OPJ_OFF_T>(s->Position) + count;
    if (target < 0)
        return -1;
    s->Position = static_cast<size_t>(target);
    if (s->Position > s->Bytes.size())
        s->Bytes.resize(s->Position);
    return count;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T offset, void *user) {
    auto *s = static_cast<MemoryStream *>(user);
    if (offset < 0)
        return OPJ_FALSE;
    s->Position = static_cast<size_t>(offset);
    if (s->Position > s->Bytes.size())
        s->Bytes.resize(s->Position);
    return OPJ_TRUE;
}

void OnMessage(const char *message, void *user) {
    // Only the error handler passes a string; warnings and info arrive with a null user and are
    // dropped. Each error overwrites the previous one, so the string keeps the latest.
    if (user && message)
        *static_cast<std::string *>(user) = message;
}

struct CodecDeleter {
    void operator()(opj_codec_t *c) const { opj_destroy_codec(c); }
};
struct ImageDeleter {
    void operator()(opj_image_t *i) const { opj_image_destroy(i); }
};
struct StreamDeleter {
    void operator()(opj_stream_t *s) const { opj_stream_destroy(s); }
};

} // namespace

std::vector<uint8_t> EncodeJpeg2000(const TDibRaster &picture24, Jpeg2000Container container) {
    const int width = picture24.Width;
    const int height = picture24.RowCount;

    opj_image_cmptparm_t components[3];
    std::memset(components, 0, sizeof components);
    for (auto &c : components) {
        c.dx = c.dy = 1;
        c.w = static_cast<OPJ_UINT32>(width);
        c.h = static_cast<OPJ_UINT32>(height);
        c.prec = 8;
        c.sgnd = 0;
    }
    std::unique_ptr<opj_image_t, ImageDeleter> image(
        opj_image_create(3, components, OPJ_CLRSPC_SRGB));
    if (!image)
        throw WriteError("JPEG 2000 encoding failed: out of memory");
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    // Component order red, green, blue matches OPJ_CLRSPC_SRGB. Each plane holds width x height
    // values, row-major from the top.
    OPJ_INT32 *red = image->comps[0].data;
    OPJ_INT32 *green = image->comps[1].data;
    OPJ_INT32 *blue = image->comps[2].data;
    for (int y = 0; y < height; ++y) {
        // Stored rows run bottom-up with bytes in blue, green, red order, so image row y reads
        // stored row height-1-y and splits each triple into the planes.
        const uint8_t *src = picture24.Row(height - 1 - y);
        const size_t at = static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            blue[at + x] = src[3 * x];
            green[at + x] = src[3 * x + 1];
            red[at + x] = src[3 * x + 2];
        }
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0; // lossless
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 0;
    // Worked case for the loop below, starting from 6 levels with a 20 x 40 picture: 1 << 5 = 32 >
    // 20 drops to 5 levels, then 16 <= 20 stops there.
    parameters.tcp_mct = 1;
    // Each resolution level halves the picture; a small picture supports fewer of them.
    while (parameters.numresolution > 1 &&
           (1 << (parameters.numresolution - 1)) > std::min(width, height))
        --parameters.numresolution;

    std::unique_ptr<opj_codec_t, CodecDeleter> codec(
        opj_create_compress(container == Jpeg2000Container::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    std::string error;
    // Setup and encoding errors land in `error`, which the WriteErrors below append. It stays
    // empty if the codec reports nothing.
    opj_set_error_handler(codec.get(), OnMessage, &error);
    opj_set_warning_handler(codec.get(), OnMessage, nullptr);
    opj_set_info_handler(codec.get(), OnMessage, nullptr);
    if (!opj_setup_encoder(codec.get(), &parameters, image.get()))
        throw WriteError("JPEG 2000 encoding failed: " + error);

    MemoryStream memory;
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
    if (!stream)
        throw WriteError("JPEG 2000 encoding failed: out of memory");
    // A null free function is passed because the stream only borrows `memory`, which lives in this
    // frame beyond the stream.
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    opj_stream_set_write_function(stream.get(), StreamWrite);
    opj_stream_set_skip_function(stream.get(), StreamSkip);
    opj_stream_set_seek_function(stream.get(), StreamSeek);

    if (!opj_start_compress(codec.get(), image.get(), stream.get()) ||
        !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
        throw WriteError("JPEG 2000 encoding failed: " + error);
    stream.reset(); // flushes what the stream still buffers
    // The bytes are taken only after the stream is released, since until then it still pointed at
    // `memory`.
    return std::move(memory.Bytes);
}

void WriteJpeg2000(const TDibRaster &picture24, Jpeg2000Container container,
                   const std::string &path, ExistingFile existing) {
    WriteFileAtomically(path, EncodeJpeg2000(picture24, container), existing);
}
