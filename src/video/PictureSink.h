#pragma once

#include "imaging/DibRaster.h"

// Receives each picture the grabber puts on screen. The preview window fits it into the
// display, the command line may ignore it, tests record which frame it was.
class PictureSink {
  public:
    virtual ~PictureSink() = default;
    // The full-size 32-bit picture just decoded, at the shape it shows at (its pixels
    // stretched to their shape, turned upright); the sink may resize it in place, as the
    // preview does, because the next picture replaces it anyway.
    virtual void ShowPicture(TDibRaster &previewBitmap) = 0;
};
