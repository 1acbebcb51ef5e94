/*
 * Keeps a frame by a cloned reference for later conversion through a shared converter pool, which
 * also supplies the libraries that clone and free the frame.
 */
#include "video/ScalerHeldPicture.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

ScalerHeldPicture::ScalerHeldPicture(std::shared_ptr<ConverterPool> converters,
                                     const AVFrame *frame)
    : Converters(std::move(converters)), Frame(Converters->Libraries()->av_frame_clone(frame)) {
    if (!Frame)
        throw std::bad_alloc();
}

ScalerHeldPicture::~ScalerHeldPicture() {
    Converters->Libraries()->av_frame_free(&Frame);
}

int32_t ScalerHeldPicture::Width() const {
    return Frame->width;
}

int32_t ScalerHeldPicture::Height() const {
    return Frame->height;
}

void ScalerHeldPicture::ToBgr(TDibRaster &out) const {
    std::string error;
    // The pool's error text becomes the exception's message, so the caller learns why the
    // conversion was refused.
    if (!Converters->CopyTo(Frame, 24, out, error))
        throw std::runtime_error(error);
}
