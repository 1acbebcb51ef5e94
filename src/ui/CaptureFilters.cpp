#include "ui/CaptureFilters.h"

QString CaptureSuffix(const CaptureFormatDescription &format) {
    const std::string_view dotless = format.Extension.substr(1);
    return QString::fromUtf8(dotless.data(), static_cast<qsizetype>(dotless.size()));
}

QString CaptureFilterText(const CaptureFormatDescription &format) {
    return QString("%1 (*.%2)")
        .arg(
            QString::fromUtf8(format.Caption.data(), static_cast<qsizetype>(format.Caption.size())),
            CaptureSuffix(format));
}

BitmapLayout CaptureLayoutOfFilter(const QString &filter) {
    for (const CaptureFormatDescription &format : kCaptureFormats)
        if (CaptureFilterText(format) == filter)
            return format.Layout;
    return BitmapLayout::Windows;
}
