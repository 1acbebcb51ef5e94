#pragma once

#include "video/ConverterPool.h"
#include "video/DecodedPicture.h"
#include "video/FFmpegLibraries.h"

#include <memory>

// A decoded frame of a format only swscale converts, held by a reference to the decoder's
// own frame and converted on the thread that asks for it, with a converter borrowed from
// the decoder's pool, so pictures of one decoder may be converted on several threads at once.
class ScalerHeldPicture final : public DecodedPicture {
  public:
    // Takes a new reference to `frame`; throws std::bad_alloc when it cannot. The picture
    // is converted straight to 24 bits: swscale gives these formats the same colours at 24
    // bits as at 32, so it comes out as the decoder would have copied it at either depth
    // and brought it to 24, without the picture of 32 bits between.
    ScalerHeldPicture(std::shared_ptr<ConverterPool> converters, const AVFrame *frame);
    ~ScalerHeldPicture() override;
    ScalerHeldPicture(const ScalerHeldPicture &) = delete;
    ScalerHeldPicture &operator=(const ScalerHeldPicture &) = delete;

    // Throws std::runtime_error when swscale cannot convert the frame (it cannot set up
    // its scaler), where the decoder's own copy would have failed when it was taken.
    void ToBgr(TDibRaster &out) const override;
    int32_t Width() const override;
    int32_t Height() const override;

  private:
    // Keeps the libraries open for as long as the frame must be freed through them.
    std::shared_ptr<ConverterPool> Converters;
    AVFrame *Frame;
};
