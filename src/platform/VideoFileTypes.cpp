/*
 * Turns the video type table into open-dialog patterns and a list of distinct MIME types, both in
 * table order.
 */
#include "platform/VideoFileTypes.h"

QStringList VideoFilePatterns() {
    QStringList patterns;
    for (const VideoFileType &type : kVideoFileTypes)
        patterns << QStringLiteral("*.") + QString::fromLatin1(type.Extension);
    return patterns;
}

QStringList VideoMimeTypes() {
    QStringList types;
    for (const VideoFileType &type : kVideoFileTypes) {
        const QString mime = QString::fromLatin1(type.MimeType);
        // Empty types and repeats such as video/mpeg are skipped.
        if (!mime.isEmpty() && !types.contains(mime))
            types << mime;
    }
    return types;
}
