#pragma once

#include "imaging/RotatePicture.h"
#include "video/FFmpegLibraries.h"

#include <initializer_list>
#include <string>

// The first of `keys` that the stream's or else the container's tags hold, or "".
std::string ContainerTag(const FFmpegLibraries &av, const AVFormatContext *format,
                         const AVStream *stream, std::initializer_list<const char *> keys);

// The container's creation time and ISO 6709 location tags, as written.
std::string CreationTimeTag(const FFmpegLibraries &av, const AVFormatContext *format,
                            const AVStream *stream);
std::string LocationTag(const FFmpegLibraries &av, const AVFormatContext *format,
                        const AVStream *stream);

// How the stream's pictures are turned upright, from its display matrix (upright when
// it has none).
PictureOrientation StreamOrientation(const FFmpegLibraries &av, const AVStream *stream);
