#pragma once

#include "imaging/RotatePicture.h"

#include <cstdint>
#include <string>
#include <utility>

// The shape of one stored pixel, width to height. Standard-definition video made for 4:3
// and 16:9 screens stores both at the same size (720 x 576) and says how wide its pixels
// are instead: 16:15 and 64:45.
struct SampleAspectRatio {
    int32_t Numerator = 1;
    int32_t Denominator = 1;

    bool IsSquare() const { return Numerator == Denominator; }
    // The width a row of `storedWidth` pixels shows at, rounded; the height stays as it is.
    // A width that would not fit the picture's size type is kept as stored.
    int32_t DisplayedWidth(int32_t storedWidth) const;
    // "64:45"; "1:1" for square pixels.
    std::string Text() const;
    friend bool operator==(const SampleAspectRatio &, const SampleAspectRatio &) = default;
};

// The ratio in lowest terms; an unknown ratio (a zero or negative side, as files without
// one give) is square. So is one past eight to one either way: no camera or screen has
// pixels of that shape, and a damaged header that claims one would otherwise ask for
// pictures thousands of times wider than the video.
SampleAspectRatio MakeSampleAspect(int64_t numerator, int64_t denominator);

// The size a stored picture shows at: its pixels widened or narrowed to their shape first,
// then turned upright.
std::pair<int32_t, int32_t> DisplayedSize(int32_t storedWidth, int32_t storedHeight,
                                          SampleAspectRatio aspect, PictureOrientation orientation);
