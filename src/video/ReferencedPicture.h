#pragma once

#include "video/DecodedPicture.h"
#include "video/FFmpegLibraries.h"
#include "video/YuvToBgr.h"

#include <memory>

// A planar Y'CbCr picture held by a reference to the decoder's own frame: taking it copies
// no pixels. The decoder gives a frame's buffers back to its pool only when the last
// reference is dropped, so the pixels stay as they are while this lives.
class ReferencedPicture final : public DecodedPicture {
  public:
    // Takes a new reference to `frame`; throws std::bad_alloc when it cannot.
    ReferencedPicture(std::shared_ptr<const FFmpegLibraries> libraries, const AVFrame *frame,
                      int chromaShiftX, int chromaShiftY, const YuvToBgrCoefficients &coefficients);
    ~ReferencedPicture() override;
    ReferencedPicture(const ReferencedPicture &) = delete;
    ReferencedPicture &operator=(const ReferencedPicture &) = delete;

    void ToBgr(TDibRaster &out) const override;
    int32_t Width() const override;
    int32_t Height() const override;
    // Converts and resamples row by row, never holding the full-size converted picture.
    void ToBgrResized(TDibRaster &out, int32_t width, int32_t height,
                      ResizeFilter filter) const override;

  private:
    PlanarYuv Planes() const;

    // Keeps the libraries open for as long as the frame must be freed through them.
    std::shared_ptr<const FFmpegLibraries> Libraries;
    AVFrame *Frame;
    int ChromaShiftX, ChromaShiftY;
    YuvToBgrCoefficients Coefficients;
};
