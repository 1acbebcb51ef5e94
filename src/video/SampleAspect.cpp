/*
 * Works out pixel shapes and the size a stored picture shows at. MakeSampleAspect reduces and
 * bounds a ratio, DisplayedWidth stretches a row by it, and DisplayedSize combines that with the
 * orientation's side swap.
 */
#include "video/SampleAspect.h"

#include <limits>
#include <numeric>

int32_t SampleAspectRatio::DisplayedWidth(int32_t storedWidth) const {
    if (storedWidth <= 0 || IsSquare())
        return storedWidth;
    // Both sides are positive 32-bit values, so the product fits in 64 bits.
    const int64_t width = (int64_t{storedWidth} * Numerator + Denominator / 2) / Denominator;
    // Example: 720 stored pixels at 64:45 give (720 * 64 + 22) / 45 = 46102 / 45 = 1024. A result
    // below 1 or past the int32 range keeps the stored width.
    if (width < 1 || width > std::numeric_limits<int32_t>::max())
        return storedWidth;
    return static_cast<int32_t>(width);
}

std::string SampleAspectRatio::Text() const {
    return std::to_string(Numerator) + ":" + std::to_string(Denominator);
}

namespace {

constexpr int64_t kMostBelievableShape = 8;

} // namespace

SampleAspectRatio MakeSampleAspect(int64_t numerator, int64_t denominator) {
    if (numerator <= 0 || denominator <= 0)
        return {};
    // The ratio is reduced before the range checks, so 128:90 becomes 64:45, and a large ratio
    // with a common factor can still fit in 32 bits.
    const int64_t common = std::gcd(numerator, denominator);
    numerator /= common;
    denominator /= common;
    if (numerator > std::numeric_limits<int32_t>::max() ||
        denominator > std::numeric_limits<int32_t>::max())
        return {};
    // With a bound of 8, 8:1 passes, while 9:1 or 1:9 falls back to square.
    if (numerator > kMostBelievableShape * denominator ||
        denominator > kMostBelievableShape * numerator)
        return {};
    return {static_cast<int32_t>(numerator), static_cast<int32_t>(denominator)};
}

std::pair<int32_t, int32_t> DisplayedSize(int32_t storedWidth, int32_t storedHeight,
                                          SampleAspectRatio aspect,
                                          PictureOrientation orientation) {
    const int32_t width = aspect.DisplayedWidth(storedWidth);
    // Stretching comes before the swap because the sample aspect describes stored rows; a quarter
    // turn then shows the stretched width as the height.
    if (orientation.SwapsSides())
        return {storedHeight, width};
    return {width, storedHeight};
}
