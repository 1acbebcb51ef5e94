#pragma once

#include "export/PictureFormat.h"
#include "export/SerialPictureSetup.h"
#include "export/gif/AnimatedGifWriter.h"
#include "export/writers/AnimatedWebpWriter.h"
#include "imaging/Effects.h"
#include "imaging/ResampleOutput.h"

#include <cstdint>
#include <string>

// The choices an export is made of, in the program's own terms; the windows and the
// command line translate their controls and words into it. The job reads each field at the
// moment it would read the control, so a host that lets the user change an option while a
// run pumps its messages updates this struct from its handlers and the next read sees the
// change.
struct ExportRequest {
    // Main window.
    std::string VideoPath; // the full path of the open video
    double ImagesPerSecond = 1;
    double OutputWidth = 0;                      // the output size in pixels, used rounded
    double OutputHeight = 0;                     //
    ResizeFilter Filter = ResizeFilter::Sharpen; // the interpolation of the resize
    EffectKind Effect = EffectKind::None;
    ExportFormat Format = ExportFormat::Jpeg; // the output kind with the dialog's list

    // Export dialog.
    bool OriginalFolder = true;  // "Original Folder"; else "To Folder "
    std::string FolderText;      // the destination folder typed
    SerialPictureSetup Serial;   // the setup panels of the serial formats
    AnimatedGifOptions Gif;      // the animated GIF panel; its size is the job's to fill
    AnimatedWebpOptions AniWebp; // the animated WebP panel; its size is the job's to fill

    // The name the pictures' file names start with; empty for the video's own file name
    // without its extension. A run over several videos gives one another where two would
    // write the same names.
    std::string PictureBaseName;

    // Whether other decoders may find the pictures of later stretches of the work area
    // while the job's own decoder works, on threads of their own.
    bool DecodeAhead = true;
    // How many of them start with the run, on the first stretches; after that, more join
    // and these stop as the run measures where it waits.
    int OtherDecodersAtStart = 0;
};
