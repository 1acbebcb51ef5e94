/*
 * Resizing here is a full-size conversion followed by resampling. UprightPicture wraps a stored
 * picture so that converting it also turns it upright, and it reports the width and height swapped
 * when the turn swaps sides.
 */
#include "video/DecodedPicture.h"

void DecodedPicture::ToBgrResized(TDibRaster &out, int32_t width, int32_t height,
                                  ResizeFilter filter) const {
    ToBgr(out);
    ResampleOutput(out, width, height, filter);
}

namespace {

class UprightPicture final : public DecodedPicture {
  public:
    UprightPicture(std::shared_ptr<const DecodedPicture> stored, PictureOrientation orientation)
        : Stored(std::move(stored)), Orientation(orientation) {}

    void ToBgr(TDibRaster &out) const override {
        Stored->ToBgr(out);
        TurnUpright(out, Orientation);
    }
    int32_t Width() const override {
        return Orientation.SwapsSides() ? Stored->Height() : Stored->Width();
    }
    int32_t Height() const override {
        return Orientation.SwapsSides() ? Stored->Width() : Stored->Height();
    }

  private:
    std::shared_ptr<const DecodedPicture> Stored;
    PictureOrientation Orientation;
};

} // namespace

std::shared_ptr<const DecodedPicture> TurnedUpright(std::shared_ptr<const DecodedPicture> picture,
                                                    PictureOrientation orientation) {
    // A null picture has nothing to wrap and an upright one needs no turn, so the same pointer
    // comes back.
    if (!picture || orientation.IsUpright())
        return picture;
    return std::make_shared<UprightPicture>(std::move(picture), orientation);
}
