/*
 * Tests ResampleOutput, which resizes a 24- or 32-bit TDibRaster in place with the Smooth, Sharpen
 * or Sawtooth filter, along with ResampledSize and the filter list. Rows are addressed from the
 * top through TopRow. Filtered results are compared byte for byte with ReferenceResample. That
 * reference builds integer taps from a cubic spline (Smooth) or a Lanczos kernel (Sharpen),
 * filters across each input row into an 8-bit buffer, then filters that buffer down each column.
 * Small worked pictures pin same-size behaviour, Sawtooth picking, the size rules and refused
 * inputs.
 */
#include "imaging/ResampleOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Picture rows counted from the top, as the resampler counts them.
uint8_t *TopRow(TDibRaster &r, int y) {
    // Stored row RowCount-1 holds the top, so y counts down from there.
    return r.Row(r.RowCount - 1 - y);
}
const uint8_t *TopRow(const TDibRaster &r, int y) {
    return r.Row(r.RowCount - 1 - y);
}

// Every byte is random, including row padding and the fourth byte of 32-bit pixels.
TDibRaster RandomPicture(int width, int height, uint16_t bits, std::mt19937 &random) {
    TDibRaster r;
    r.Allocate(width, height, bits);
    for (auto &b : r.Pixels)
        b = static_cast<uint8_t>(random());
    return r;
}

// Grey picture given top row first.
TDibRaster GreyPicture(const std::vector<std::vector<uint8_t>> &rows) {
    TDibRaster r;
    // The width comes from the first row, and every channel of a pixel gets the same value.
    r.Allocate(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 24);
    for (int y = 0; y < r.RowCount; ++y)
        for (int x = 0; x < r.Width; ++x)
            for (int c = 0; c < 3; ++c)
                TopRow(r, y)[x * 3 + c] = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    return r;
}

// Reads only the first channel, which GreyPicture set equal to the other two.
std::vector<std::vector<uint8_t>> GreyRows(const TDibRaster &r) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(r.RowCount));
    for (int y = 0; y < r.RowCount; ++y)
        for (int x = 0; x < r.Width; ++x)
            rows[static_cast<size_t>(y)].push_back(TopRow(r, y)[x * 3]);
    return rows;
}

bool SamePixels(const TDibRaster &a, const TDibRaster &b) {
    if (a.Width != b.Width || a.RowCount != b.RowCount || a.BitsPerPixel != b.BitsPerPixel)
        return false;
    // Only the pixel bytes of each row are compared, so padding after Width * BytesPerPixel, which
    // RandomPicture filled at random, does not count.
    const int used = a.Width * a.BytesPerPixel();
    for (int y = 0; y < a.RowCount; ++y)
        if (!std::equal(a.Row(y), a.Row(y) + used, b.Row(y)))
            return false;
    return true;
}

// The two-pass rescale read literally: weights computed per output pixel, integer division
// truncating towards zero, an 8-bit intermediate.
double Spline(double x) {
    // Cubic B-spline: 2/3 at 0, 1/6 at 1 and zero from 2 on, which on the 256 scale gives weights
    // of 171 and 43 at the same size.
    x = std::fabs(x);
    return x < 1 ? 0.5 * x * x * x - x * x + 2.0 / 3 : x < 2 ? std::pow(2 - x, 3) / 6 : 0;
}
double Lanczos(double x) {
    auto sinc = [](double v) {
        return v == 0 ? 1.0 : std::sin(std::numbers::pi * v) / (std::numbers::pi * v);
    };
    x = std::fabs(x);
    // sinc(x) times sinc(x/3), zero from 3 on, so Sharpen reaches three pixels each way against
    // Smooth's two.
    return x < 3 ? sinc(x) * sinc(x / 3) : 0;
}

struct Tap {
    int index, weight;
};

std::vector<Tap> Taps(int in, int out, int i, bool sharpen) {
    const double support = sharpen ? 3 : 2;
    // The scale maps the end pixels onto each other, and a side of 1 falls back to out/in. For 7
    // to 3, s = 2/6 = 1/3, so output 1 centres on input 3.
    const double s = (in == 1 || out == 1) ? double(out) / in : double(out - 1) / (in - 1);
    const double c = i / s;
    // On reduction the kernel is stretched by 1/s and its weights are scaled by s, so they still
    // add up to about 256. For 7 to 3, Smooth reaches 6 input pixels each way.
    const double reach = s < 1 ? support / s : support;
    std::vector<Tap> taps;
    for (long j = static_cast<long>(std::floor(c - reach)); j <= std::ceil(c + reach); ++j) {
        const double k = sharpen ? (s < 1 ? Lanczos((c - j) * s) : Lanczos(c - j))
                                 : (s < 1 ? Spline((c - j) * s) : Spline(c - j));
        // Weights are rounded to whole 256ths and zero weights are dropped, so a large reduction
        // can leave no taps at all.
        const int w = static_cast<int>(std::nearbyint(s < 1 ? k * 256 * s : k * 256));
        if (w == 0)
            continue;
        // Indices past an edge reflect back inside: -1 becomes 1, and in becomes in-1. The clamp
        // catches reflections that still fall outside on tiny inputs; for example, in = 1 and j =
        // 2 give -1, which is clamped to 0.
        long n = j < 0 ? -j : j >= in ? 2L * in - 1 - j : j;
        taps.push_back({static_cast<int>(std::clamp(n, 0L, long(in - 1))), w});
    }
    return taps;
}

uint8_t Divide(long sum, const std::vector<Tap> &taps) {
    long total = 0;
    for (const Tap &t : taps)
        total += t.weight;
    // Dividing by the weight total normalises the weights. At the same size Smooth's total is
    // 43+171+43=257, so a 255 under the centre tap alone gives 255*171/257 = 169. With no taps the
    // sum is 0, so the result is black. The clamp covers Lanczos's negative lobes.
    const long q = total == 0 ? sum / 256 : sum / total;
    return static_cast<uint8_t>(std::clamp(q, 0L, 255L));
}

TDibRaster ReferenceResample(const TDibRaster &in, int outW, int outH, bool sharpen) {
    const int bpp = in.BytesPerPixel();
    const int inW = in.Width, inH = in.RowCount;
    // Holds output width by input height, top row first, already truncated to 8 bits per channel.
    std::vector<uint8_t> tmp(static_cast<size_t>(outW) * inH * bpp);
    for (int i = 0; i < outW; ++i) {
        const auto taps = Taps(inW, outW, i, sharpen);
        for (int y = 0; y < inH; ++y)
            for (int c = 0; c < bpp; ++c) {
                long sum = 0;
                for (const Tap &t : taps)
                    sum += long(t.weight) * TopRow(in, y)[t.index * bpp + c];
                tmp[(static_cast<size_t>(y) * outW + i) * bpp + c] = Divide(sum, taps);
            }
    }
    TDibRaster out;
    out.Allocate(outW, outH, in.BitsPerPixel);
    for (int y = 0; y < outH; ++y) {
        const auto taps = Taps(inH, outH, y, sharpen);
        // Each byte position of a row is filtered on its own, so every channel of every output
        // column takes its own vertical sum.
        for (int x = 0; x < outW * bpp; ++x) {
            long sum = 0;
            for (const Tap &t : taps)
                sum += long(t.weight) * tmp[static_cast<size_t>(t.index) * outW * bpp + x];
            TopRow(out, y)[x] = Divide(sum, taps);
        }
    }
    return out;
}

} // namespace

TEST(ResampleOutput, SmoothAtTheSameSizeWeighsNeighbours43To171) {
    // With one row, the vertical taps at -1 and 1 both fold back onto row 0, and together with the
    // centre they total 257, so the horizontal result passes through unchanged.
    TDibRaster row = GreyPicture({{0, 0, 255, 0, 0}});
    ResampleOutput(row, 5, 1, ResizeFilter::Smooth);
    EXPECT_EQ(GreyRows(row), (std::vector<std::vector<uint8_t>>{{0, 42, 169, 42, 0}}));

    // The horizontal pass goes first and truncates into 8 bits, so the dot does not come
    // out symmetric: 42 * 171 / 257 = 27 beside it, 169 * 43 / 257 = 28 above and below.
    TDibRaster dot = GreyPicture(
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
    ResampleOutput(dot, 5, 5, ResizeFilter::Smooth);
    EXPECT_EQ(GreyRows(dot), (std::vector<std::vector<uint8_t>>{{0, 0, 0, 0, 0},
                                                                {0, 7, 28, 7, 0},
                                                                {0, 27, 112, 27, 0},
                                                                {0, 7, 28, 7, 0},
                                                                {0, 0, 0, 0, 0}}));
}

// At the same size, Lanczos is zero at every nonzero whole offset, leaving a single tap of 256,
// and Sawtooth copies pixels, so only Smooth alters random detail.
TEST(ResampleOutput, SameSizeKeepsPixelsExceptForSmoothOnDetail) {
    std::mt19937 random(3);
    const TDibRaster original = RandomPicture(37, 23, 24, random);
    for (auto filter : {ResizeFilter::Sharpen, ResizeFilter::Sawtooth}) {
        SCOPED_TRACE(static_cast<int>(filter));
        TDibRaster picture = original;
        ResampleOutput(picture, 37, 23, filter);
        EXPECT_TRUE(SamePixels(picture, original));
    }
    TDibRaster smooth = original;
    ResampleOutput(smooth, 37, 23, ResizeFilter::Smooth);
    EXPECT_FALSE(SamePixels(smooth, original));

    // The reflected neighbours at the edges hold the same grey, so every sum is 90 * 257, which
    // divides back to 90.
    TDibRaster flat = GreyPicture({{90, 90, 90}, {90, 90, 90}});
    ResampleOutput(flat, 3, 2, ResizeFilter::Smooth);
    EXPECT_EQ(GreyRows(flat), (std::vector<std::vector<uint8_t>>{{90, 90, 90}, {90, 90, 90}}));
}

TEST(ResampleOutput, SawtoothPicksTruncatedSourcePixelsFromTheTop) {
    TDibRaster doubled = GreyPicture({{1, 2}, {3, 4}});
    // The source column is the output index times in / out, truncated, so doubling 2 to 4 takes
    // columns 0, 0, 1 and 1; rows follow the same rule.
    ResampleOutput(doubled, 4, 4, ResizeFilter::Sawtooth);
    EXPECT_EQ(GreyRows(doubled), (std::vector<std::vector<uint8_t>>{
                                     {1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}));

    TDibRaster reduced = GreyPicture(
        {{10, 11, 12, 13, 14}, {20, 21, 22, 23, 24}, {30, 31, 32, 33, 34}, {40, 41, 42, 43, 44}});
    // Going from 5 to 3 wide, 0, 5/3 and 10/3 truncate to columns 0, 1 and 3; going from 4 to 2
    // high, rows 0 and 2 from the top are taken.
    ResampleOutput(reduced, 3, 2, ResizeFilter::Sawtooth);
    EXPECT_EQ(GreyRows(reduced), (std::vector<std::vector<uint8_t>>{{10, 11, 13}, {30, 31, 33}}));
}

TEST(ResampleOutput, FilteredResultsMatchTheLiteralRule) {
    std::mt19937 random(11);
    // The sizes cover single-pixel sides, enlargements, reductions, lopsided ratios on one axis
    // and sides kept equal.
    const int sizes[][4] = {
        {7, 5, 3, 2},   {1, 1, 4, 3},   {2, 3, 1, 1},      {10, 10, 25, 4},  {40, 30, 7, 9},
        {3, 1, 9, 1},   {5, 5, 5, 5},   {64, 36, 128, 72}, {96, 54, 32, 18}, {2, 2, 2, 2},
        {600, 4, 2, 3}, {300, 2, 1, 1}, {4, 9, 4, 100}, {1921, 3, 640, 2},
        // The height kept: Sharpen's rows come straight from filtering across.
        {1920, 6, 1851, 6}, {40, 12, 71, 12},
    };
    for (bool sharpen : {false, true})
        for (uint16_t bits : {24, 32})
            for (const auto &s : sizes) {
                SCOPED_TRACE(testing::Message()
                             << (sharpen ? "Sharpen " : "Smooth ") << bits << "-bit " << s[0] << "x"
                             << s[1] << " to " << s[2] << "x" << s[3]);
                // One generator feeds every case in order, so the seed fixes each case's picture.
                const TDibRaster source = RandomPicture(s[0], s[1], bits, random);
                TDibRaster picture = source;
                ResampleOutput(picture, s[2], s[3],
                               sharpen ? ResizeFilter::Sharpen : ResizeFilter::Smooth);
                const TDibRaster expected = ReferenceResample(source, s[2], s[3], sharpen);
                ASSERT_EQ(picture.Width, s[2]);
                ASSERT_EQ(picture.RowCount, s[3]);
                ASSERT_EQ(picture.BitsPerPixel, bits);
                EXPECT_TRUE(SamePixels(picture, expected));
            }
}

TEST(ResampleOutput, ReductionsBeyondTheWeightsResolutionGoBlack) {
    // Every widened weight rounds to 0, so the sums are 0 whatever the picture holds.
    TDibRaster picture = GreyPicture({std::vector<uint8_t>(1200, 200)});
    // Here s = 1/1199, so even the centre weight, 2/3 * 256 / 1199 or about 0.14, rounds to 0.
    ResampleOutput(picture, 2, 1, ResizeFilter::Smooth);
    EXPECT_EQ(GreyRows(picture), (std::vector<std::vector<uint8_t>>{{0, 0}}));
}

struct SizeCase {
    const char *name;
    int width, height, expectedWidth, expectedHeight;
};
// Negative sides count by magnitude. 0 keeps the input side, and -1 derives a side from the other
// through the input's aspect, or keeps the input when the other side is 0 or -1 too. From 300 x
// 200, a height of 100 gives a width of 150; from 3 x 2, a height of 5 gives 7.5, rounded to 8,
// and a height of 3 gives 4.5, rounded to 4.
const SizeCase kSizes[] = {
    {"plain size", 40, 30, 40, 30},
    {"zero keeps the input width", 0, 30, 300, 30},
    {"zero keeps the input height", 40, 0, 40, 200},
    {"minus one derives the width", -1, 100, 150, 100},
    {"minus one derives the height", 150, -1, 150, 100},
    {"other negatives count by magnitude", -40, -30, 40, 30},
    {"both minus one keep the input", -1, -1, 300, 200},
    {"zero and minus one keep the input", 0, -1, 300, 200},
    {"derived half rounds to even", -1, 5, 8, 5},
    {"derived half rounds down to even", -1, 3, 4, 3},
    {"derived side is at least one pixel", 1, -1, 1, 1},
};

TEST(ResampleOutput, RequestedSizes) {
    for (const auto &c : kSizes) {
        SCOPED_TRACE(c.name);
        // Cases expecting a width of 8 or 4 run on a 3 x 2 input; the rest run on 300 x 200.
        const bool threeByTwo = c.expectedWidth == 8 || c.expectedWidth == 4;
        const auto [w, h] =
            ResampledSize(threeByTwo ? 3 : 300, threeByTwo ? 2 : 200, c.width, c.height);
        EXPECT_EQ(w, c.expectedWidth);
        EXPECT_EQ(h, c.expectedHeight);
    }
    std::mt19937 random(5);
    TDibRaster picture = RandomPicture(30, 20, 24, random);
    // From 30 x 20, a height of 10 derives a width of 15, and both Height and RowCount are
    // updated.
    ResampleOutput(picture, -1, 10, ResizeFilter::Sharpen);
    EXPECT_EQ(picture.Width, 15);
    EXPECT_EQ(picture.RowCount, 10);
    EXPECT_EQ(picture.Height, 10);
}

TEST(ResizeFilters, ListIndexOutsideTheListNamesNoFilter) {
    // Indices below 0, or from 3 up, name no filter; index 2 gives Sawtooth, which then drives a
    // real resample.
    for (int index : {-1, 3, 99})
        EXPECT_FALSE(ResizeFilterOfListIndex(index).has_value()) << index;
    EXPECT_EQ(ResizeFilterOfListIndex(2), ResizeFilter::Sawtooth);
    std::mt19937 random(9);
    TDibRaster picture = RandomPicture(8, 6, 24, random);
    ResampleOutput(picture, 16, 12, *ResizeFilterOfListIndex(2));
    EXPECT_EQ(picture.Width, 16);
}

TEST(ResizeFilters, TableFollowsTheListOrder) {
    const struct {
        ResizeFilter filter;
        const char *key, *caption;
    } cases[] = {
        {ResizeFilter::Smooth, "smooth", "Smooth"},
        {ResizeFilter::Sharpen, "sharpen", "Sharpen"},
        {ResizeFilter::Sawtooth, "sawtooth", "Sawtooth"},
    };
    // The table must hold exactly three filters in list order, each with its own key and caption.
    ASSERT_EQ(kResizeFilters.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ResizeFilterOfListIndex(static_cast<int>(i)), c.filter);
        EXPECT_EQ(kResizeFilters[i].Value, c.filter);
        EXPECT_EQ(kResizeFilters[i].Key, c.key);
        EXPECT_EQ(kResizeFilters[i].Caption, c.caption);
    }
}

TEST(ResampleOutput, RejectsWhatItCannotResample) {
    TDibRaster indexed;
    indexed.Allocate(4, 4, 8);
    EXPECT_THROW(ResampleOutput(indexed, 2, 2, ResizeFilter::Smooth), std::invalid_argument);

    TDibRaster picture;
    picture.Allocate(4, 4, 24);
    // An oversized target is refused before the picture changes, so the width stays 4.
    EXPECT_THROW(ResampleOutput(picture, 100000, 100000, ResizeFilter::Sawtooth),
                 std::invalid_argument);
    EXPECT_EQ(picture.Width, 4);

    TDibRaster empty;
    empty.Allocate(0, 0, 24);
    // An empty picture is accepted and stays empty.
    EXPECT_NO_THROW(ResampleOutput(empty, 10, 10, ResizeFilter::Sharpen));
    EXPECT_EQ(empty.Width, 0);
}
