#pragma once

#include "export/PictureFormat.h"

#include <QString>

// The capture save dialog's filter line of a format: "JPEG Bitmap (JPG) (*.jpg)".
QString CaptureFilterText(const PictureFormatDescription &format);

// The extension a name typed without one takes under this format's filter: "jpg".
QString CaptureSuffix(const PictureFormatDescription &format);

// The bitmap layout the chosen filter line stands for; Windows for a line of no format.
BitmapLayout CaptureLayoutOfFilter(const QString &filter);
