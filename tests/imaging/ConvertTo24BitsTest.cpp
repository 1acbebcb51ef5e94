#include "imaging/ConvertTo24Bits.h"

#include <gtest/gtest.h>

namespace {

// A picture whose every pixel has its own colour, so a moved or dropped byte shows.
TDibRaster Numbered(int32_t width, int32_t height, uint16_t bitsPerPixel) {
    TDibRaster r;
    r.Allocate(width, height, bitsPerPixel);
    for (int y = 0; y < r.RowCount; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < r.BytesPerPixel(); ++c)
                r.Row(y)[x * r.BytesPerPixel() + c] = static_cast<uint8_t>(y * 31 + x * 7 + c);
    return r;
}

} // namespace

// The padding of a 24-bit row differs with the width, so odd widths are where a conversion
// that copies whole rows would go wrong.
TEST(ConvertTo24Bits, KeepsEveryPixelsColourAndDropsTheFourthByte) {
    for (int32_t width : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE(width);
        const TDibRaster source = Numbered(width, 3, 32);
        TDibRaster picture = source;
        ConvertTo24Bits(picture);
        ASSERT_EQ(picture.BitsPerPixel, 24);
        ASSERT_EQ(picture.Width, width);
        ASSERT_EQ(picture.RowCount, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(picture.Row(y)[x * 3 + c], source.Row(y)[x * 4 + c]);
    }
}

TEST(ConvertTo24Bits, LeavesA24BitOrEmptyPictureAsItIs) {
    const TDibRaster source = Numbered(5, 2, 24);
    TDibRaster picture = source;
    ConvertTo24Bits(picture);
    EXPECT_EQ(picture.Pixels, source.Pixels);

    TDibRaster empty;
    ConvertTo24Bits(empty);
    EXPECT_TRUE(empty.IsEmpty());
}
