#pragma once

#include "imaging/DibRaster.h"
#include "imaging/ResizeFilter.h"

#include <cstdint>
#include <utility>

// The output size a request gives for an input of inWidth x inHeight: 0 keeps that side of
// the input, -1 derives it from the other side so the input's proportions are kept
// (rounded half to even, at least 1), other negative values count by their magnitude.
// When both sides are -1 the input size is kept.
std::pair<int32_t, int32_t> ResampledSize(int32_t inWidth, int32_t inHeight, int32_t width,
                                          int32_t height);

// Resamples `picture` (24 or 32 bits per pixel; the export and capture pictures are always
// 24-bit) in place to the size ResampledSize gives, with `filter`:
//  - Smooth and Sharpen: two-pass filtered rescale, horizontal pass first into an 8-bit
//    intermediate, 8-bit integer weights, mirrored edges; first and last pixels of input and
//    output line up. Even at the picture's own size Smooth softens (weights 43, 171, 43).
//  - Sawtooth: output pixel (x, y) is input pixel (x * inW / outW, y * inH / outH), truncated.
// Pixel coordinates count from the top row of the picture. At 32 bits all four bytes are
// resampled. A picture without pixels is left as it is.
// Throws std::invalid_argument for other depths or a size too large to allocate as a raster.
void ResampleOutput(TDibRaster &picture, int32_t width, int32_t height, ResizeFilter filter);
