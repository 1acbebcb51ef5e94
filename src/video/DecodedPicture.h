#pragma once

#include "imaging/DibRaster.h"
#include "imaging/ResampleOutput.h"
#include "imaging/RotatePicture.h"

#include <cstdint>
#include <memory>

// A decoded picture taken from the decoder to be converted later, perhaps on another
// thread, so the thread that decodes need not convert. It stays valid while the decoder
// decodes on, seeks or closes.
class DecodedPicture {
  public:
    virtual ~DecodedPicture() = default;

    // The picture at full size and 24 bits per pixel.
    virtual void ToBgr(TDibRaster &out) const = 0;

    // The full size, the size ToBgr gives; pictures of one video differ in size where its
    // stream changes resolution.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;

    // The picture at `width` x `height`, 24 bits per pixel: exactly the pixels of ToBgr
    // followed by ResampleOutput, though it may get there in fewer steps.
    virtual void ToBgrResized(TDibRaster &out, int32_t width, int32_t height,
                              ResizeFilter filter) const;
};

// A picture that was converted as it was taken.
class ConvertedPicture final : public DecodedPicture {
  public:
    // `picture` is at 24 bits per pixel.
    explicit ConvertedPicture(TDibRaster picture) : Picture(std::move(picture)) {}
    void ToBgr(TDibRaster &out) const override { out = Picture; }
    int32_t Width() const override { return Picture.Width; }
    int32_t Height() const override { return Picture.RowCount; }

  private:
    TDibRaster Picture;
};

// `picture` as it is to be shown: converted as it was taken, then turned upright. The
// picture itself when it stands upright already, and empty when it is empty. A turned
// picture is resampled after turning, so it never takes the one-pass path, whose output
// size is that of the stored picture.
std::shared_ptr<const DecodedPicture> TurnedUpright(std::shared_ptr<const DecodedPicture> picture,
                                                    PictureOrientation orientation);
