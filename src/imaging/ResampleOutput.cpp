#include "imaging/ResampleOutput.h"

#include "imaging/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

double CubicBSpline(double x) {
    x = std::fabs(x);
    if (x < 1)
        return 0.5 * x * x * x - x * x + 2.0 / 3.0;
    if (x < 2)
        return (2 - x) * (2 - x) * (2 - x) / 6;
    return 0;
}

double Sinc(double x) {
    if (x == 0)
        return 1;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double Lanczos3(double x) {
    x = std::fabs(x);
    return x < 3 ? Sinc(x) * Sinc(x / 3) : 0;
}

// Which source pixels feed each output pixel of one dimension, and how much.
struct Contributions {
    std::vector<uint32_t> Begin;  // per output index, into Offset/Weight; one extra at the end
    std::vector<uint32_t> Offset; // source pixel index times the byte step given at build
    std::vector<int32_t> Weight;
    std::vector<double> Scale; // 1 / the weight sum, or 1/256 when the weights cancel out
};

// The quotients are only ever needed truncated and clamped to 0..255, which for the sums
// and weight totals met here (|sum| well under 2^24, |total| under 2^16) lets one multiply
// by a reciprocal stand in for an integer division per channel: the nudge is far larger
// than the error of the product and far smaller than the gap below the next whole number.
constexpr double kQuotientNudge = 1.0 / (1 << 20);

inline uint8_t ToByte(int32_t sum, double scale) {
    const double q = sum * scale + kQuotientNudge;
    return static_cast<uint8_t>(static_cast<int32_t>(std::clamp(q, 0.0, 255.0)));
}

Contributions BuildContributions(int32_t in, int32_t out, double (*kernel)(double), double support,
                                 uint32_t step) {
    // The first and last pixels of input and output line up, unless either side is a
    // single pixel.
    const double s = (in == 1 || out == 1) ? static_cast<double>(out) / in
                                           : static_cast<double>(out - 1) / (in - 1);
    const bool widen = s < 1;
    const double reach = widen ? support / s : support;

    Contributions c;
    c.Begin.reserve(static_cast<size_t>(out) + 1);
    c.Scale.reserve(static_cast<size_t>(out));
    for (int32_t i = 0; i < out; ++i) {
        c.Begin.push_back(static_cast<uint32_t>(c.Weight.size()));
        const double centre = i / s;
        const auto left = static_cast<int64_t>(std::floor(centre - reach));
        const auto right = static_cast<int64_t>(std::ceil(centre + reach));
        int64_t total = 0;
        for (int64_t j = left; j <= right; ++j) {
            const double w = widen ? kernel((centre - j) * s) * 256 * s : kernel(centre - j) * 256;
            const auto weight = static_cast<int32_t>(std::nearbyint(w));
            if (weight == 0)
                continue;
            // Mirror at the edges; very small inputs can mirror past the far edge too.
            int64_t n = j < 0 ? -j : (j >= in ? 2 * static_cast<int64_t>(in) - 1 - j : j);
            n = std::clamp<int64_t>(n, 0, in - 1);
            c.Offset.push_back(static_cast<uint32_t>(n) * step);
            c.Weight.push_back(weight);
            total += weight;
        }
        c.Scale.push_back(total == 0 ? 1.0 / 256 : 1.0 / static_cast<double>(total));
    }
    c.Begin.push_back(static_cast<uint32_t>(c.Weight.size()));
    return c;
}

// Pixel rows counted from the top of the picture, whatever the storage order.
inline const uint8_t *PictureRow(const TDibRaster &r, int32_t y) {
    return r.Row(r.Height > 0 ? r.RowCount - 1 - y : y);
}
inline uint8_t *PictureRow(TDibRaster &r, int32_t y) {
    return r.Row(r.Height > 0 ? r.RowCount - 1 - y : y);
}

// The horizontal taps of one output pixel, taken two at a time: both weights fit 16 bits, so
// one multiply-add of interleaved pixel bytes gives all four channel sums of the pair. An odd
// tap pairs with a weight of 0.
struct PairedTaps {
    std::vector<uint32_t> Begin; // per output index, into the pair lists; one extra at the end
    std::vector<uint32_t> First, Second;
    std::vector<int32_t> Weights; // low 16 bits the first tap's weight, high 16 the second's
};

PairedTaps PairUp(const Contributions &c) {
    PairedTaps p;
    const size_t outputs = c.Scale.size();
    p.Begin.reserve(outputs + 1);
    for (size_t i = 0; i < outputs; ++i) {
        p.Begin.push_back(static_cast<uint32_t>(p.First.size()));
        for (uint32_t k = c.Begin[i]; k < c.Begin[i + 1]; k += 2) {
            const bool pair = k + 1 < c.Begin[i + 1];
            p.First.push_back(c.Offset[k]);
            p.Second.push_back(pair ? c.Offset[k + 1] : c.Offset[k]);
            const auto low = static_cast<uint16_t>(c.Weight[k]);
            const auto high = static_cast<uint16_t>(pair ? c.Weight[k + 1] : 0);
            p.Weights.push_back(static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | low));
        }
    }
    p.Begin.push_back(static_cast<uint32_t>(p.First.size()));
    return p;
}

// Reads four bytes per contributing pixel, so a 24-bit source row needs spare bytes at its
// end; the caller passes a padded copy.
template <int Bpp>
void FilterAcross(const uint8_t *__restrict src, uint8_t *__restrict dst, int32_t outW,
                  const PairedTaps &taps, const double *__restrict scale) {
    const uint32_t *begin = taps.Begin.data();
    const uint32_t *first = taps.First.data();
    const uint32_t *second = taps.Second.data();
    const int32_t *weights = taps.Weights.data();
    for (int32_t i = 0; i < outW; ++i, dst += Bpp) {
        int32_t sum[4];
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        __m128i acc = zero;
        for (uint32_t k = begin[i]; k < begin[i + 1]; ++k) {
            uint32_t a, b;
            std::memcpy(&a, src + first[k], 4);
            std::memcpy(&b, src + second[k], 4);
            const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a)),
                                                    _mm_cvtsi32_si128(static_cast<int>(b)));
            acc = _mm_add_epi32(
                acc, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), _mm_set1_epi32(weights[k])));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(sum), acc);
#else
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
        for (uint32_t k = begin[i]; k < begin[i + 1]; ++k) {
            const int32_t w1 = static_cast<int16_t>(weights[k] & 0xFFFF);
            const int32_t w2 = static_cast<int16_t>(static_cast<uint32_t>(weights[k]) >> 16);
            for (int ch = 0; ch < 4; ++ch)
                sum[ch] += w1 * src[first[k] + ch] + w2 * src[second[k] + ch];
        }
#endif
        for (int ch = 0; ch < Bpp; ++ch)
            dst[ch] = ToByte(sum[ch], scale[i]);
    }
}

STILLREEL_VECTOR_CLONES void AccumulateRow(int32_t *__restrict sums, const uint8_t *__restrict row,
                                           int32_t weight, size_t bytes) {
    for (size_t x = 0; x < bytes; ++x)
        sums[x] += weight * row[x];
}

STILLREEL_VECTOR_CLONES void StoreRow(uint8_t *__restrict dst, const int32_t *__restrict sums,
                                      double scale, size_t bytes) {
    for (size_t x = 0; x < bytes; ++x)
        dst[x] = ToByte(sums[x], scale);
}

template <int Bpp>
void FilteredResample(const TDibRaster &in, TDibRaster &out, double (*kernel)(double),
                      double support) {
    const int32_t inW = in.Width;
    const int32_t inH = in.RowCount;
    const int32_t outW = out.Width;
    const int32_t outH = out.RowCount;
    const Contributions across = BuildContributions(inW, outW, kernel, support, Bpp);
    const PairedTaps paired = PairUp(across);
    const size_t tmpStride = static_cast<size_t>(outW) * Bpp;
    const Contributions down = BuildContributions(inH, outH, kernel, support, 1);

    // Horizontal pass into an 8-bit intermediate of outW x inH.
    std::vector<uint8_t> tmp(tmpStride * static_cast<size_t>(inH));
    std::vector<uint8_t> padded(static_cast<size_t>(inW) * Bpp + 4, 0);
    for (int32_t y = 0; y < inH; ++y) {
        std::memcpy(padded.data(), PictureRow(in, y), static_cast<size_t>(inW) * Bpp);
        FilterAcross<Bpp>(padded.data(), tmp.data() + tmpStride * static_cast<size_t>(y), outW,
                          paired, across.Scale.data());
    }

    // Vertical pass from the intermediate into the picture.
    std::vector<int32_t> sums(tmpStride);
    for (int32_t y = 0; y < outH; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (uint32_t k = down.Begin[y]; k < down.Begin[y + 1]; ++k)
            AccumulateRow(sums.data(), tmp.data() + tmpStride * down.Offset[k], down.Weight[k],
                          tmpStride);
        StoreRow(PictureRow(out, y), sums.data(), down.Scale[y], tmpStride);
    }
}

template <int Bpp> void NearestResample(const TDibRaster &in, TDibRaster &out) {
    const int64_t inW = in.Width, inH = in.RowCount, outW = out.Width, outH = out.RowCount;
    // x * inW is exact, so the truncated quotient is the exact one, as in floating point.
    std::vector<uint32_t> columns(static_cast<size_t>(outW));
    for (int64_t x = 0; x < outW; ++x)
        columns[static_cast<size_t>(x)] = static_cast<uint32_t>(x * inW / outW * Bpp);
    for (int64_t y = 0; y < outH; ++y) {
        const uint8_t *src = PictureRow(in, static_cast<int32_t>(y * inH / outH));
        uint8_t *dst = PictureRow(out, static_cast<int32_t>(y));
        for (int64_t x = 0; x < outW; ++x, dst += Bpp) {
            const uint8_t *p = src + columns[static_cast<size_t>(x)];
            for (int ch = 0; ch < Bpp; ++ch)
                dst[ch] = p[ch];
        }
    }
}

template <int Bpp> void Resample(const TDibRaster &in, TDibRaster &out, ResizeFilter filter) {
    switch (filter) {
    case ResizeFilter::Smooth:
        FilteredResample<Bpp>(in, out, CubicBSpline, 2);
        break;
    case ResizeFilter::Sharpen:
        FilteredResample<Bpp>(in, out, Lanczos3, 3);
        break;
    case ResizeFilter::Sawtooth:
        NearestResample<Bpp>(in, out);
        break;
    }
}

} // namespace

std::pair<int32_t, int32_t> ResampledSize(int32_t inWidth, int32_t inHeight, int32_t width,
                                          int32_t height) {
    auto resolve = [](int64_t requested, int64_t input) -> int64_t {
        if (requested == 0)
            return input;
        return requested < -1 ? -requested : requested;
    };
    int64_t w = resolve(width, inWidth);
    int64_t h = resolve(height, inHeight);
    if (w == -1 && h == -1) {
        w = inWidth;
        h = inHeight;
    } else if (w == -1) {
        w = inHeight > 0
                ? static_cast<int64_t>(std::nearbyint(static_cast<double>(h) * inWidth / inHeight))
                : inWidth;
        w = std::max<int64_t>(w, 1);
    } else if (h == -1) {
        h = inWidth > 0
                ? static_cast<int64_t>(std::nearbyint(static_cast<double>(w) * inHeight / inWidth))
                : inHeight;
        h = std::max<int64_t>(h, 1);
    }
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    return {static_cast<int32_t>(std::min(w, kMax)), static_cast<int32_t>(std::min(h, kMax))};
}

void ResampleOutput(TDibRaster &picture, int32_t width, int32_t height, ResizeFilter filter) {
    if (picture.BitsPerPixel != 24 && picture.BitsPerPixel != 32)
        throw std::invalid_argument("output resampling needs a 24- or 32-bit picture");
    if (picture.Width <= 0 || picture.RowCount <= 0)
        return;
    const auto [outW, outH] = ResampledSize(picture.Width, picture.RowCount, width, height);
    // The raster keeps its size in 32 bits; a size beyond that would wrap, not fail.
    const uint64_t stride = (static_cast<uint64_t>(outW) * picture.BitsPerPixel + 31) / 32 * 4;
    if (stride > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        stride * static_cast<uint64_t>(outH) > std::numeric_limits<uint32_t>::max())
        throw std::invalid_argument("output size " + std::to_string(outW) + " x " +
                                    std::to_string(outH) + " is too large");

    TDibRaster out;
    out.UseSection = picture.UseSection;
    out.Allocate(outW, picture.Height < 0 ? -outH : outH, picture.BitsPerPixel);
    if (picture.BitsPerPixel == 24)
        Resample<3>(picture, out, filter);
    else
        Resample<4>(picture, out, filter);
    picture = std::move(out);
}

std::optional<ResizeFilter> ResizeFilterOfListIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kResizeFilters.size()))
        return std::nullopt;
    return kResizeFilters[static_cast<size_t>(index)].Filter;
}
