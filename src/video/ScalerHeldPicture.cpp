#include "video/ScalerHeldPicture.h"

#include "imaging/ConvertTo24Bits.h"
#include "video/PictureConverter.h"

#include <new>
#include <string>
#include <utility>

ScalerHeldPicture::ScalerHeldPicture(std::shared_ptr<const FFmpegLibraries> libraries,
                                     const AVFrame *frame, int bitsPerPixel)
    : Libraries(std::move(libraries)), Frame(Libraries->av_frame_clone(frame)),
      BitsPerPixel(bitsPerPixel) {
    if (!Frame)
        throw std::bad_alloc();
}

ScalerHeldPicture::~ScalerHeldPicture() {
    Libraries->av_frame_free(&Frame);
}

int32_t ScalerHeldPicture::Width() const {
    return Frame->width;
}

int32_t ScalerHeldPicture::Height() const {
    return Frame->height;
}

void ScalerHeldPicture::ToBgr(TDibRaster &out) const {
    PictureConverter converter(*Libraries);
    std::string error;
    converter.CopyTo(Frame, BitsPerPixel, out, error);
    ConvertTo24Bits(out);
}
