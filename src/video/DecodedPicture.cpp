#include "video/DecodedPicture.h"

void TDecodedPicture::ToBgrResized(TDibRaster &out, int32_t width, int32_t height,
                                   ResizeFilter filter) const {
    ToBgr(out);
    ResampleOutput(out, width, height, filter);
}

namespace {

class TUprightPicture final : public TDecodedPicture {
  public:
    TUprightPicture(std::shared_ptr<const TDecodedPicture> stored, PictureOrientation orientation)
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
    std::shared_ptr<const TDecodedPicture> Stored;
    PictureOrientation Orientation;
};

} // namespace

std::shared_ptr<const TDecodedPicture> TurnedUpright(std::shared_ptr<const TDecodedPicture> picture,
                                                     PictureOrientation orientation) {
    if (!picture || orientation.IsUpright())
        return picture;
    return std::make_shared<TUprightPicture>(std::move(picture), orientation);
}
