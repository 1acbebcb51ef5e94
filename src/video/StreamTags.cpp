/*
 * Reads the metadata the program shows: tags looked up by key, with the stream tried before the
 * container for each key, and the orientation taken from the stream's display-matrix side data.
 * Every lookup goes through the loaded libraries.
 */
#include "video/StreamTags.h"

#include "video/DisplayMatrix.h"

#include <cstring>

namespace {

const char *Lookup(const FFmpegLibraries &av, const AVDictionary *tags, const char *key) {
    const AVDictionaryEntry *entry = tags ? av.av_dict_get(tags, key, nullptr, 0) : nullptr;
    // A tag that is present but empty counts as absent, so the search moves on to the next source
    // or key.
    return entry && entry->value && *entry->value ? entry->value : nullptr;
}

} // namespace

std::string ContainerTag(const FFmpegLibraries &av, const AVFormatContext *format,
                         const AVStream *stream, std::initializer_list<const char *> keys) {
    // Keys are tried in order, and for each key the stream comes before the container, so an
    // earlier key found only in the container wins over a later key found in the stream.
    for (const char *key : keys) {
        if (stream)
            if (const char *value = Lookup(av, stream->metadata, key))
                return value;
        if (format)
            if (const char *value = Lookup(av, format->metadata, key))
                return value;
    }
    return {};
}

std::string CreationTimeTag(const FFmpegLibraries &av, const AVFormatContext *format,
                            const AVStream *stream) {
    // The container's own time first: a stream's may be when it was last re-encoded.
    const std::string own = ContainerTag(av, format, nullptr, {"creation_time"});
    return own.empty() ? ContainerTag(av, nullptr, stream, {"creation_time"}) : own;
}

std::string LocationTag(const FFmpegLibraries &av, const AVFormatContext *format,
                        const AVStream *stream) {
    // MP4's user data gives "location" (also under a language suffix); QuickTime's
    // metadata keys give the long Apple name.
    return ContainerTag(av, format, stream,
                        {"com.apple.quicktime.location.ISO6709", "location", "location-eng"});
}

PictureOrientation StreamOrientation(const FFmpegLibraries &av, const AVStream *stream) {
    if (!stream)
        return {};
    size_t size = 0;
    const uint8_t *data = av.av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // The display matrix is nine 32-bit values; side data that is missing or shorter is treated as
    // none, which leaves the picture upright.
    if (!data || size < 9 * sizeof(int32_t))
        return {};
    int32_t matrix[9];
    std::memcpy(matrix, data, sizeof matrix);
    return OrientationOfDisplayMatrix(matrix);
}
