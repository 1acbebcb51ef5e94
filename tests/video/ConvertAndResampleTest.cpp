/*
 * Checks that the single pass from planar YUV straight into a resized BGR raster gives, byte for
 * byte, what converting the whole picture at its own size and then resampling it gives. Random
 * planes are built for each source size and chroma layout. Then, for each colour description,
 * output size, filter, depth and row order, both paths fill a raster and the used bytes of every
 * row are compared. A separate case checks that an 8-bit palette output is refused with
 * std::invalid_argument.
 */
#include "video/ConvertAndResample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Three planes of random samples, each row followed by spare bytes, as decoders lay them
// out.
struct Planes {
    // Luma first, then the two chroma planes. Yuv points into these buffers, which still holds
    // when a Planes is moved but not when it is copied.
    std::vector<uint8_t> Data[3];
    PlanarYuv Yuv{};
};

Planes RandomPlanes(int width, int height, int shiftX, int shiftY, std::mt19937 &random) {
    Planes p;
    for (int i = 0; i < 3; ++i) {
        // Chroma sides round up: a 67-wide source with shiftX 1 gives (67 + 1) >> 1 = 34 chroma
        // samples, so the last odd column still has one.
        const int w = i == 0 ? width : (width + (1 << shiftX) - 1) >> shiftX;
        const int h = i == 0 ? height : (height + (1 << shiftY) - 1) >> shiftY;
        // The 13 spare bytes make each stride differ from the row width, so both paths must step
        // rows by Strides and not by width.
        const int stride = w + 13;
        p.Data[i].resize(static_cast<size_t>(stride) * h);
        for (auto &b : p.Data[i])
            b = static_cast<uint8_t>(random());
        p.Yuv.Planes[i] = p.Data[i].data();
        p.Yuv.Strides[i] = stride;
    }
    p.Yuv.Width = width;
    p.Yuv.Height = height;
    p.Yuv.ChromaShiftX = shiftX;
    p.Yuv.ChromaShiftY = shiftY;
    return p;
}

// The two steps the single pass replaces: the whole picture converted into a raster of
// its own size, then resampled.
TDibRaster ConvertThenResample(const PlanarYuv &source, const YuvToBgrCoefficients &k, int width,
                               int height, uint16_t bits, bool bottomUp, ResizeFilter filter) {
    TDibRaster picture;
    // The sign of the height chooses the row order. For bottom-up, the conversion starts at the
    // last stored row and steps back by a negative stride, so the top of the picture lands in the
    // top row in both orders.
    picture.Allocate(source.Width, bottomUp ? source.Height : -source.Height, bits);
    uint8_t *topRow = picture.Row(bottomUp ? picture.RowCount - 1 : 0);
    // bits / 8 is the bytes per pixel: 3 at 24 bits, 4 at 32.
    ConvertYuvToBgr(source, k, topRow, bottomUp ? -picture.RowStride : picture.RowStride, bits / 8);
    ResampleOutput(picture, width, height, filter);
    return picture;
}

bool SamePixels(const TDibRaster &a, const TDibRaster &b) {
    if (a.Width != b.Width || a.Height != b.Height || a.BitsPerPixel != b.BitsPerPixel)
        return false;
    // Only Width * BytesPerPixel bytes of each row are compared, so any bytes between that and the
    // row stride may differ without failing.
    const int used = a.Width * a.BytesPerPixel();
    for (int y = 0; y < a.RowCount; ++y)
        for (int x = 0; x < used; ++x)
            if (a.Row(y)[x] != b.Row(y)[x])
                return false;
    return true;
}

struct Subsampling {
    const char *name;
    int shiftX, shiftY;
};
const Subsampling kSubsampling[] = {{"4:2:0", 1, 1}, {"4:2:2", 1, 0}, {"4:4:4", 0, 0}};

struct Size {
    int width, height;
};
// Sources longer than one band of rows, odd sides included.
const Size kSources[] = {{64, 36}, {67, 45}};
// Smaller, larger, the same size, one pixel, and wider but lower.
const Size kOutputs[] = {{23, 13}, {150, 101}, {0, 0}, {1, 1}, {97, 20}};

struct Filter {
    const char *name;
    ResizeFilter filter;
};
const Filter kFilters[] = {{"Smooth", ResizeFilter::Smooth},
                           {"Sharpen", ResizeFilter::Sharpen},
                           {"Sawtooth", ResizeFilter::Sawtooth}};

struct Colours {
    const char *name;
    YuvMatrix matrix;
    bool fullRange;
};
const Colours kColours[] = {{"BT.601 limited range", YuvMatrix::Bt601, false},
                            {"BT.709 full range", YuvMatrix::Bt709, true}};

// Every filter, at both depths and in both row orders, for each source layout and
// colour description.
void ExpectSamePixelsForEveryFilter(const PlanarYuv &source, const YuvToBgrCoefficients &k,
                                    int width, int height) {
    for (const Filter &filter : kFilters)
        for (uint16_t bits : {24, 32})
            for (bool bottomUp : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << "to " << width << "x" << height << " " << filter.name << ", "
                             << bits << " bits, " << (bottomUp ? "bottom-up" : "top-down"));
                TDibRaster out;
                // ConvertAndResample takes its output size, depth and row order from out, so they
                // are fixed here to match the reference built below.
                out.Allocate(width, bottomUp ? height : -height, bits);
                ConvertAndResample(source, k, out, filter.filter);
                EXPECT_TRUE(SamePixels(out, ConvertThenResample(source, k, width, height, bits,
                                                                bottomUp, filter.filter)));
            }
}

} // namespace

TEST(ConvertAndResample, GivesThePixelsOfConvertingThenResampling) {
    // A fixed seed gives the same planes on every run, so a failure repeats.
    std::mt19937 random(7);
    for (const Size &source : kSources)
        for (const Subsampling &sub : kSubsampling) {
            // One set of planes per source and layout serves both colour descriptions and every
            // output size; random moves on between layouts.
            const Planes planes =
                RandomPlanes(source.width, source.height, sub.shiftX, sub.shiftY, random);
            for (const Colours &colours : kColours) {
                SCOPED_TRACE(testing::Message() << source.width << "x" << source.height << " "
                                                << sub.name << ", " << colours.name);
                const YuvToBgrCoefficients k =
                    MakeYuvToBgrCoefficients(colours.matrix, colours.fullRange);
                // A 0x0 output means the source's own size, e.g. 64x36 for the first source, so
                // one entry covers the same-size case for every source.
                for (const Size &size : kOutputs)
                    ExpectSamePixelsForEveryFilter(planes.Yuv, k,
                                                   size.width ? size.width : source.width,
                                                   size.height ? size.height : source.height);
            }
        }
}

TEST(ConvertAndResample, RejectsAPaletteOutput) {
    std::mt19937 random(1);
    const Planes planes = RandomPlanes(8, 8, 1, 1, random);
    TDibRaster out;
    // At 8 bits per pixel the raster is a palette depth, which the call must refuse by throwing
    // instead of converting.
    out.Allocate(4, 4, 8);
    EXPECT_THROW(ConvertAndResample(planes.Yuv, MakeYuvToBgrCoefficients(YuvMatrix::Bt601, false),
                                    out, ResizeFilter::Sharpen),
                 std::invalid_argument);
}
