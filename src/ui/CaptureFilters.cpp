/*
 * Builds the capture dialog's filter lines and extensions from format descriptions, and maps a
 * chosen filter line back to its format's bitmap layout.
 */
#include "ui/CaptureFilters.h"

QString CaptureSuffix(const PictureFormatDescription &format) {
    return QString::fromUtf8(format.Key.data(), static_cast<qsizetype>(format.Key.size()));
}

QString CaptureFilterText(const PictureFormatDescription &format) {
    return QString("%1 (*.%2)")
        .arg(QString::fromUtf8(format.CaptureCaption.data(),
                               static_cast<qsizetype>(format.CaptureCaption.size())),
             CaptureSuffix(format));
}

BitmapLayout CaptureLayoutOfFilter(const QString &filter) {
    // Each capture format's line is rebuilt and compared with the filter as exact text, and the
    // first match wins.
    for (const PictureFormatDescription *format : CaptureFormats())
        if (CaptureFilterText(*format) == filter)
            return format->Layout;
    return BitmapLayout::Windows;
}
