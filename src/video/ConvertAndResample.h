#pragma once

#include "imaging/DibRaster.h"
#include "imaging/ResampleOutput.h"
#include "video/YuvToBgr.h"

// Converts a decoded Y'CbCr picture to blue-green-red and resamples it to the size of
// `out` in one pass: a band of rows is converted and at once filtered across into the
// resampler's intermediate, so the full-size converted picture never exists. With
// "Sawtooth" only the rows the output picks are converted.
//
// `out` is allocated by the caller at the output size, 24 or 32 bits per pixel, either row
// order. Its pixels are exactly those of converting the whole picture into a raster of the
// source's size and depth (ConvertYuvToBgr) and then calling
// ResampleOutput(raster, out.Width, out.RowCount, filter).
// Throws std::invalid_argument for another depth.
void ConvertAndResample(const PlanarYuv &source, const YuvToBgrCoefficients &coefficients,
                        TDibRaster &out, ResizeFilter filter);
