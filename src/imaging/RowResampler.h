#pragma once

#include "imaging/DibRaster.h"
#include "imaging/ResizeFilter.h"

#include <cstdint>
#include <memory>

// Output resampling fed one source row at a time, from the top, so a caller that makes
// the source row by row (the colour conversion of a decoded picture) never holds the
// whole source picture. The rows resampled this way give exactly the pixels
// ResampleOutput gives for the whole picture.
class RowResampler {
  public:
    // Resamples a source of inWidth x inHeight pixels, of the depth of `out` (24 or 32 bits
    // per pixel), into `out`, which has the output size and lives as long as the resampler.
    // Throws std::invalid_argument for another depth.
    RowResampler(int32_t inWidth, int32_t inHeight, TDibRaster &out, ResizeFilter filter);
    ~RowResampler();
    RowResampler(const RowResampler &) = delete;
    RowResampler &operator=(const RowResampler &) = delete;

    // Whether source row y (0 the top) feeds any output pixel; a row that does not need
    // not be made at all.
    bool Needs(int32_t y) const;

    // Takes source row y, rows given in increasing order, each row that Needs asks for.
    // The row must be readable for kSpareBytes past its last pixel; what they hold does not
    // matter.
    void Add(int32_t y, const uint8_t *row);
    static constexpr int kSpareBytes = 16;

    // Completes the output picture once every needed row has been added.
    void Finish();

  private:
    struct Plan;
    std::unique_ptr<Plan> Plan_;
};
