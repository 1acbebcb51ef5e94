/*
 * Finds the format description for a file name's lower-cased extension and hands the picture to
 * that format's writer. A name without a known extension writes nothing and returns false.
 */
#include "export/PictureWriter.h"

#include <algorithm>
#include <cctype>

#include "export/PictureFormat.h"

std::string LowerCaseExtension(const std::string &fileName) {
    const auto dot = fileName.rfind('.');
    const auto slash = fileName.rfind('/');
    // The dot must come after the last slash, so "dir.v2/photo" has no extension: the dot at 3
    // lies before the slash at 6, and the result is "".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool WritePicture(const TDibRaster &picture, const std::string &fileName,
                  const PictureWriterParameters &parameters, const PictureFileOptions &options) {
    // Lower-casing first lets "PHOTO.JPG" find the same format as ".jpg".
    const PictureFormatDescription *format = FormatOfExtension(LowerCaseExtension(fileName));
    if (!format)
        return false;
    format->Write(picture, fileName, parameters, options);
    return true;
}
