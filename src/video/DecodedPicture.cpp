#include "video/DecodedPicture.h"

void TDecodedPicture::ToBgrResized(TDibRaster &out, int32_t width, int32_t height,
                                   ResizeFilter filter) const {
    ToBgr(out);
    ResampleOutput(out, width, height, filter);
}
