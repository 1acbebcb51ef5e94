/*
 * Holds a planar Y'CbCr frame through a cloned reference and turns it into a bottom-up 24-bit BGR
 * raster when asked, either at full size or resampled. The constructor clones the frame through
 * the shared libraries, and the destructor frees the clone through the same libraries, which the
 * shared pointer keeps loaded until then. Planes collects the frame's three planes, their strides
 * and the chroma shifts for both conversions.
 */
#include "video/ReferencedPicture.h"

#include "video/ConvertAndResample.h"

#include <new>
#include <utility>

ReferencedPicture::ReferencedPicture(std::shared_ptr<const FFmpegLibraries> libraries,
                                     const AVFrame *frame, int chromaShiftX, int chromaShiftY,
                                     const YuvToBgrCoefficients &coefficients)
    : Libraries(std::move(libraries)), Frame(Libraries->av_frame_clone(frame)),
      ChromaShiftX(chromaShiftX), ChromaShiftY(chromaShiftY), Coefficients(coefficients) {
    // av_frame_clone gives null when it cannot make the reference. Throwing here means no object
    // ever holds a null Frame, which Width, Height, Planes and the destructor all rely on.
    if (!Frame)
        throw std::bad_alloc();
}

ReferencedPicture::~ReferencedPicture() {
    Libraries->av_frame_free(&Frame);
}

PlanarYuv ReferencedPicture::Planes() const {
    return PlanarYuv{{Frame->data[0], Frame->data[1], Frame->data[2]},
                     {Frame->linesize[0], Frame->linesize[1], Frame->linesize[2]},
                     Frame->width,
                     Frame->height,
                     ChromaShiftX,
                     ChromaShiftY};
}

int32_t ReferencedPicture::Width() const {
    return Frame->width;
}

int32_t ReferencedPicture::Height() const {
    return Frame->height;
}

void ReferencedPicture::ToBgr(TDibRaster &out) const {
    out.Allocate(Frame->width, Frame->height, 24);
    // The raster stores the bottom row first: write the top row into the last stored row.
    ConvertYuvToBgr(Planes(), Coefficients, out.Row(out.RowCount - 1), -out.RowStride, 3);
}

void ReferencedPicture::ToBgrResized(TDibRaster &out, int32_t width, int32_t height,
                                     ResizeFilter filter) const {
    // The raster is allocated at the size ResampledSize gives, and ConvertAndResample then fills
    // that raster.
    const auto [outWidth, outHeight] = ResampledSize(Frame->width, Frame->height, width, height);
    out.Allocate(outWidth, outHeight, 24);
    ConvertAndResample(Planes(), Coefficients, out, filter);
}
