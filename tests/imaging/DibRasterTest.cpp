/*
 * Tests TDibRaster's allocation and copying: row stride and padding, header fields, reuse of an
 * identical allocation and deep copies. It also tests how BlitTo places a picture by its top-left
 * corner, with clipping and depth conversion. Rows are stored bottom-up, so stored row 0 is the
 * picture's bottom row, and several checks trace a top-left coordinate to its stored row.
 */
#include "imaging/DibRaster.h"

#include <gtest/gtest.h>

namespace {

// A 24-bit picture whose every byte is distinct enough to show a moved pixel.
TDibRaster MakeGradient24(int width, int height) {
    TDibRaster r;
    r.Allocate(width, height, 24);
    for (int y = 0; y < r.RowCount; ++y)
        for (int x = 0; x < width * 3; ++x)
            r.Row(y)[x] = static_cast<uint8_t>(y * 31 + x * 7 + 1);
    return r;
}

} // namespace

struct StrideCase {
    const char *name;
    int width;
    uint16_t bits;
    int stride, padding;
};
// Stride is a row's bytes rounded up to a multiple of 4: five 24-bit pixels take 15 bytes, padded
// to 16, while 32-bit rows are always a multiple of 4 already.
const StrideCase kStrides[] = {
    {"24-bit five wide pads one byte", 5, 24, 16, 1},
    {"24-bit eight wide needs no padding", 8, 24, 24, 0},
    {"24-bit one wide pads one byte", 1, 24, 4, 1},
    {"8-bit three wide pads one byte", 3, 8, 4, 1},
    {"8-bit four wide needs no padding", 4, 8, 4, 0},
    {"32-bit never pads", 5, 32, 20, 0},
};

TEST(DibRaster, StrideAndPadding) {
    for (const auto &c : kStrides) {
        SCOPED_TRACE(c.name);
        TDibRaster r;
        r.Allocate(c.width, 3, c.bits);
        EXPECT_EQ(r.RowStride, c.stride);
        EXPECT_EQ(r.RowPadding, c.padding);
        EXPECT_EQ(r.ImageSize, static_cast<uint32_t>(3 * c.stride));
        EXPECT_EQ(r.Header.SizeImage, r.ImageSize);
        // Rows lie contiguously at stride spacing, with nothing between one row's padding and the
        // next row.
        EXPECT_EQ(r.Row(2) - r.Row(0), 2 * c.stride);
    }
}

TEST(DibRaster, CreateIsEmptyWithStandardHeader) {
    TDibRaster r;
    EXPECT_TRUE(r.IsEmpty());
    // 40 is the size of the standard bitmap info header, which has one plane.
    EXPECT_EQ(r.Header.Size, 40u);
    EXPECT_EQ(r.Header.Planes, 1);
    EXPECT_TRUE(r.UseSection);
}

TEST(DibRaster, ZeroDepthMeansDisplayDepth) {
    TDibRaster r;
    r.Allocate(2, 2, 0);
    EXPECT_EQ(r.BitsPerPixel, DisplayBitsPerPixel);
}

TEST(DibRaster, NegativeHeightKeepsSignInHeaderAndCountsRows) {
    TDibRaster r;
    r.Allocate(4, -3, 24);
    EXPECT_EQ(r.Height, -3);
    EXPECT_EQ(r.Header.Height, -3);
    // A negative height marks a top-down picture; the sign stays in Height and the header, and
    // RowCount is its magnitude.
    EXPECT_EQ(r.RowCount, 3);
}

TEST(DibRaster, IdenticalAllocateKeepsPixelsOtherwiseFresh) {
    TDibRaster r;
    r.Allocate(3, 2, 24);
    r.Row(1)[2] = 99;
    // The same size and depth with a section keep the buffer and its bytes; a different depth
    // gives a fresh, zeroed one.
    r.Allocate(3, 2, 24);
    EXPECT_EQ(r.Row(1)[2], 99);
    r.Allocate(3, 2, 32);
    EXPECT_EQ(r.Row(1)[2], 0);

    TDibRaster heap;
    heap.UseSection = false;
    heap.Allocate(3, 2, 24);
    heap.Row(1)[2] = 99;
    heap.Allocate(3, 2, 24);
    EXPECT_EQ(heap.Row(1)[2], 0) << "a raster without a section always re-allocates";
}

TEST(DibRaster, CopyFromBitmapReplacesEarlierAllocation) {
    const TDibRaster frame = MakeGradient24(7, 5);
    TDibRaster r;
    r.Allocate(1, 1, 24);
    // The earlier 1 × 1 allocation is dropped, and size, depth and every byte come from the frame.
    r.CopyFromBitmap(frame);
    EXPECT_EQ(r.Width, 7);
    EXPECT_EQ(r.Height, 5);
    EXPECT_EQ(r.BitsPerPixel, 24);
    EXPECT_EQ(r.Pixels, frame.Pixels) << "padding bytes included";
    EXPECT_EQ(r.Row(0)[0], frame.Row(0)[0]) << "row 0 stays the bottom row";
}

TEST(DibRaster, CopyFromThenBlitBackLeavesEveryPixelUnchanged) {
    TDibRaster frame = MakeGradient24(5, 4);
    const auto before = frame.Pixels;
    TDibRaster r;
    r.CopyFromBitmap(frame);
    r.BlitTo(frame, 0, 0);
    EXPECT_EQ(frame.Pixels, before);
}

TEST(DibRaster, CopiedRasterOwnsItsRows) {
    TDibRaster a = MakeGradient24(3, 3);
    // Copying duplicates the pixel buffer, and the copy's Row pointers address its own buffer,
    // with row 0 at its start.
    TDibRaster b = a;
    b.Row(0)[0] = 200;
    EXPECT_NE(a.Row(0)[0], 200);
    EXPECT_EQ(b.Row(0), b.Pixels.data());
}

TEST(DibRaster, BlitPlacesTopLeftCornerAndClips) {
    TDibRaster target;
    target.Allocate(4, 4, 32);
    TDibRaster source;
    source.Allocate(2, 2, 24);
    // Top-left pixel of the picture lives in the last stored row.
    source.Row(1)[0] = 10, source.Row(1)[1] = 20, source.Row(1)[2] = 30;
    // The coordinates say where the source's top-left corner lands, counted from the target's
    // top-left.
    source.BlitTo(target, 1, 1);
    // Picture row 1 from the top is stored row 2 of a 4-row target.
    const uint8_t *px = target.Row(2) + 4;
    EXPECT_EQ(px[0], 10);
    EXPECT_EQ(px[1], 20);
    EXPECT_EQ(px[2], 30);

    source.BlitTo(target, 3, -1);  // only the bottom-left source pixel lands, at (3, 0)
    source.BlitTo(target, 10, 10); // entirely outside: nothing to do
    // This one also lies entirely outside, off the left edge; these three calls have no
    // expectations and must simply run.
    source.BlitTo(target, -5, 0);
}

TEST(DibRaster, BlitConvertsPaletteIndicesToColours) {
    TDibRaster grey;
    grey.Allocate(2, 1, 8);
    grey.Palette[7] = {1, 2, 3, 0};
    grey.Row(0)[0] = 7;
    grey.Row(0)[1] = 0;
    TDibRaster target;
    target.Allocate(2, 1, 32);
    // Each index is looked up in the palette and written as blue, green, red, so pixel 0 gets 1,
    // 2, 3 and pixel 1, from index 0, starts at byte 4 with entry 0's untouched value.
    grey.BlitTo(target, 0, 0);
    EXPECT_EQ(target.Row(0)[0], 1);
    EXPECT_EQ(target.Row(0)[1], 2);
    EXPECT_EQ(target.Row(0)[2], 3);
    EXPECT_EQ(target.Row(0)[4], 0);
}

TEST(DibRaster, BlitBetween24And32BitsKeepsColours) {
    const TDibRaster frame24 = MakeGradient24(3, 2);
    TDibRaster frame32;
    frame32.Allocate(3, 2, 32);
    // Converting to 32 bits and back must reproduce the 9 picture bytes of each 24-bit row; the
    // loop leaves out padding.
    frame24.BlitTo(frame32, 0, 0);
    TDibRaster back;
    back.Allocate(3, 2, 24);
    frame32.BlitTo(back, 0, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(back.Row(y)[x], frame24.Row(y)[x]);
}

TEST(DibRaster, BlackToWhiteRampIsOneGreyBehind) {
    TDibRaster r;
    r.Allocate(1, 1, 8);
    const RgbQuad stops[] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // Entries between the two stops come out one grey below their index, while both ends match the
    // stops exactly.
    r.FillPaletteRamp(0, 255, stops);
    EXPECT_EQ(r.Palette[0], (RgbQuad{0, 0, 0, 0}));
    for (int k = 1; k <= 254; ++k) {
        SCOPED_TRACE(k);
        const auto g = static_cast<uint8_t>(k - 1);
        EXPECT_EQ(r.Palette[static_cast<size_t>(k)], (RgbQuad{g, g, g, 0}));
    }
    EXPECT_EQ(r.Palette[255], (RgbQuad{255, 255, 255, 0}));
}
