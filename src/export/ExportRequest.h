#pragma once

#include "export/PictureWriter.h"
#include "export/gif/AnimatedGifWriter.h"

#include <cstdint>
#include <string>

// The choices an export is made of, as the main window and the export dialog hold them.
// The job reads each field at the moment it would read the control, so a host that lets
// the user change an option while a run pumps its messages updates this struct from its
// handlers and the next read sees the change.
struct ExportRequest {
    // Main window.
    std::string VideoPath;           // `path`: full path of the open video
    double ImagesPerSecond = 1;      // `IPS`
    double PicWidth = 0;             // `pic_width`, used rounded
    double PicHeight = 0;            // `pic_height`, used rounded
    int FilterIndex = 1;             // `ComboBox1`: 0 Smooth, 1 Sharpen, 2 Sawtooth
    std::string EffectName = "None"; // `Label11` caption
    bool SerialPictures = true;      // `RadioButton1`; false for one animated GIF

    // Export dialog.
    bool OriginalFolder = true; // `RadioButton1` "Original Folder"; else "To Folder "
    std::string FolderText;     // `Edit1`
    int FormatIndex = 0;        // `ComboBox1`
    SerialPictureSetup Serial;  // the setup panels of the serial formats
    AnimatedGifOptions Gif;     // `gif_setup`; its size is the job's to fill
};

// Format key of a request: the extension of serial pictures, or "gif". An index outside
// the serial list also leaves "gif".
inline std::string ExportFormatKey(const ExportRequest &request) {
    static const char *const keys[] = {"jpg", "bmp", "gif", "tga", "tif", "pcx", "png", "ico"};
    if (request.SerialPictures && request.FormatIndex >= 0 && request.FormatIndex < 8)
        return keys[request.FormatIndex];
    return "gif";
}

// One animated GIF rather than numbered pictures. With serial pictures index 0 is JPEG, so
// only the animated list's single entry makes a GIF animation.
inline bool ExportIsAnimated(const ExportRequest &request) {
    return ExportFormatKey(request) == "gif" && request.FormatIndex == 0;
}
