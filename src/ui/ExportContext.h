#pragma once

#include "export/PictureWriter.h"
#include "imaging/Effects.h"
#include "video/VideoState.h"

#include <QString>

#include <functional>

class QWidget;
class VideoDecoder;
class TDibRaster;

// What the export dialog reads from the main window. The shared state is reached through
// pointers that must outlive the dialog's showing; the values of the main window's controls
// are read through callbacks, at the moment the export reads them, so the dialog never works
// from a stale copy. Every callback but ShowPicture is set whenever Decoder is: a context
// without a decoder has nothing to export.
struct ExportContext {
    QWidget *MainWindow = nullptr; // the dialog and its questions are centred over it

    VideoDecoder *Decoder = nullptr; // stands at the work-area start when the dialog opens
    const ::VideoInfo *VideoInfo = nullptr;
    ::WorkArea *WorkArea = nullptr;           // the export stores WorkSeconds and ExportCount
    ::PlaybackState *PlaybackState = nullptr; // PositionUs and DecodePositionUs move on
    TDibRaster *FramePicture = nullptr;       // receives the last frame taken; may be null
    // The writer parameters shared with capture: the run starts from them, and a run that
    // wrote pictures hands back those it left.
    PictureWriterParameters WriterParameters;
    std::function<void(const PictureWriterParameters &)> KeepWriterParameters;
    QString SettingsFolder; // where Setup.ini lives, ending in "/"

    std::function<QString()> VideoPath; // the open video's full path; empty means none
    std::function<double()> ImagesPerSecond;
    std::function<double()> OutputWidth;  // output size in pixels, used rounded
    std::function<double()> OutputHeight; //
    std::function<int()> FilterIndex;     // interpolation: 0 Smooth, 1 Sharpen, 2 Sawtooth
    std::function<EffectKind()> Effect;   // the current effect (shown beside the effects button)

    // The main window's preview: each picture a seek of the export reaches (at 0.3 images
    // per second and below), full size at 32 bits. May be empty.
    std::function<void(TDibRaster &)> ShowPicture;
};
