#include "imaging/RowResampler.h"

#include "imaging/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define STILLREEL_AVX2_WINDOWS 1
#elif defined(__SSE2__)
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

#if defined(STILLREEL_AVX2_WINDOWS)
// The taps of each output pixel as one window of consecutive source pixels, four at a
// time, with the weights of pixels the window covers but no tap uses set to 0 and the
// weights of a pixel that mirroring takes twice added up. Whole numbers add up the same in
// any order, so the sums are those of the taps one by one.
struct TapWindows {
    std::vector<uint32_t> Start; // per output index, byte offset of the window's first pixel
    std::vector<uint32_t> Begin; // per output index, into the groups; one extra at the end
    // Per group of four pixels: their weights as the 16-bit lanes of one multiply-add,
    // first pixel, second, first, second, ... then third, fourth, ...
    std::vector<int16_t> Weights;
    bool Fits = true; // every pixel's weight fits 16 bits
    // Per output index, its scale in single precision four times over, one per channel sum;
    // filled only when single precision gives ToByte's bytes for every sum the taps can make.
    std::vector<float> LaneScales;
};

// ToByte on the four channel sums of each of two pixels at once, in single precision,
// which converts eight sums in one instruction. Its rounding errors are far larger than
// ToByte's, so its nudge is too: whether it still gives ToByte's bytes depends on the weight
// totals, and is checked for every sum a table can make before it is used.
constexpr float kSingleNudge = 1.0f / (1 << 12);

__attribute__((target("avx2"))) inline __m256i SingleQuotients(__m256i sums, __m256 scales) {
    __m256 q = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(sums), scales),
                             _mm256_set1_ps(kSingleNudge));
    q = _mm256_min_ps(_mm256_max_ps(q, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
    return _mm256_cvttps_epi32(q);
}

// Whether SingleQuotients gives ToByte's byte for every sum from `low` to `high` at `scale`.
__attribute__((target("avx2"))) bool SingleQuotientsExact(int64_t low, int64_t high, double scale) {
    const __m256 scales = _mm256_set1_ps(static_cast<float>(scale));
    alignas(32) int32_t sums[8], bytes[8];
    for (int64_t first = low; first <= high; first += 8) {
        for (int lane = 0; lane < 8; ++lane)
            sums[lane] = static_cast<int32_t>(std::min(first + lane, high));
        _mm256_store_si256(reinterpret_cast<__m256i *>(bytes),
                           SingleQuotients(_mm256_load_si256(reinterpret_cast<__m256i *>(sums)),
                                           scales));
        for (int lane = 0; lane < 8; ++lane)
            if (bytes[lane] != ToByte(sums[lane], scale))
                return false;
    }
    return true;
}

// The lane scales of the windows when single precision is exact for every output pixel:
// the sums of a pixel run from 255 times its negative weights to 255 times its positive
// ones, and pixels sharing a scale are checked together.
std::vector<float> SingleScalesIfExact(const Contributions &c) {
    struct Range {
        int64_t Low = 0, High = 0;
    };
    std::vector<std::pair<double, Range>> ranges;
    for (size_t i = 0; i < c.Scale.size(); ++i) {
        Range r;
        for (uint32_t k = c.Begin[i]; k < c.Begin[i + 1]; ++k)
            (c.Weight[k] < 0 ? r.Low : r.High) += int64_t{255} * c.Weight[k];
        const auto same = std::find_if(ranges.begin(), ranges.end(),
                                       [&](const auto &entry) { return entry.first == c.Scale[i]; });
        if (same == ranges.end()) {
            ranges.emplace_back(c.Scale[i], r);
        } else {
            same->second.Low = std::min(same->second.Low, r.Low);
            same->second.High = std::max(same->second.High, r.High);
        }
    }
    for (const auto &[scale, range] : ranges)
        if (range.Low < INT32_MIN || range.High > INT32_MAX ||
            !SingleQuotientsExact(range.Low, range.High, scale))
            return {};
    std::vector<float> lanes;
    lanes.reserve(c.Scale.size() * 4);
    for (const double scale : c.Scale)
        lanes.insert(lanes.end(), 4, static_cast<float>(scale));
    return lanes;
}

TapWindows MakeWindows(const Contributions &c, uint32_t step) {
    TapWindows w;
    const size_t outputs = c.Scale.size();
    w.Start.reserve(outputs);
    w.Begin.reserve(outputs + 1);
    std::vector<int32_t> perPixel;
    for (size_t i = 0; i < outputs; ++i) {
        w.Begin.push_back(static_cast<uint32_t>(w.Weights.size() / 16));
        uint32_t first = UINT32_MAX, last = 0;
        for (uint32_t k = c.Begin[i]; k < c.Begin[i + 1]; ++k) {
            first = std::min(first, c.Offset[k] / step);
            last = std::max(last, c.Offset[k] / step);
        }
        if (first > last) { // no taps: the sum is 0
            w.Start.push_back(0);
            continue;
        }
        perPixel.assign((last - first + 4) / 4 * 4, 0);
        for (uint32_t k = c.Begin[i]; k < c.Begin[i + 1]; ++k)
            perPixel[c.Offset[k] / step - first] += c.Weight[k];
        for (int32_t weight : perPixel)
            w.Fits = w.Fits && weight >= INT16_MIN && weight <= INT16_MAX;
        w.Start.push_back(first * step);
        for (size_t g = 0; g < perPixel.size(); g += 4)
            for (size_t half = 0; half < 2; ++half)
                for (int lane = 0; lane < 4; ++lane)
                    for (size_t pixel = 0; pixel < 2; ++pixel)
                        w.Weights.push_back(static_cast<int16_t>(perPixel[g + 2 * half + pixel]));
    }
    w.Begin.push_back(static_cast<uint32_t>(w.Weights.size() / 16));
    if (w.Fits)
        w.LaneScales = SingleScalesIfExact(c);
    return w;
}

// With 16-bit weights the products and their sums stay far within 32 bits. Reads 16 bytes
// from the first pixel of each group of four. The four channel sums of every pixel come
// first, then their bytes, eight pixels at a time where single precision is exact.
template <int Bpp>
__attribute__((target("avx2"))) void
FilterAcrossWindows(const uint8_t *__restrict src, uint8_t *__restrict dst, int32_t outW,
                    const TapWindows &windows, const double *__restrict scale) {
    // Pixels one and two, then three and four, byte by byte side by side.
    const __m128i interleave =
        Bpp == 4 ? _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15)
                 : _mm_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, 6, 9, 7, 10, 8, 11, -1, -1);
    const uint32_t *begin = windows.Begin.data();
    const int16_t *weights = windows.Weights.data();
    thread_local std::vector<int32_t> sumsOfRow;
    if (sumsOfRow.size() < static_cast<size_t>(outW) * 4)
        sumsOfRow.resize(static_cast<size_t>(outW) * 4);
    int32_t *sums = sumsOfRow.data();
    for (int32_t i = 0; i < outW; ++i) {
        const uint8_t *p = src + windows.Start[static_cast<size_t>(i)];
        __m256i acc = _mm256_setzero_si256();
        for (uint32_t g = begin[i]; g < begin[i + 1]; ++g, p += 4 * Bpp) {
            const __m128i bytes =
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), interleave);
            const __m256i w =
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(weights + 16 * g));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_cvtepu8_epi16(bytes), w));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(sums + 4 * i),
                         _mm_add_epi32(_mm256_castsi256_si128(acc),
                                       _mm256_extracti128_si256(acc, 1)));
    }
    int32_t i = 0;
    if (!windows.LaneScales.empty()) {
        const float *lanes = windows.LaneScales.data();
        // Each lane's bytes, four a pixel, packed down from 32 bits and put back in order;
        // 24-bit pixels drop their fourth byte, and each store of twelve writes four spare
        // bytes past them, so the last pixels are left to the plain loop.
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        const __m256i threeOfFour = _mm256_setr_epi8(
            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, //
            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
        const int32_t spare = Bpp == 3 ? 2 : 0;
        for (; i + 8 + spare <= outW; i += 8) {
            __m256i q[4];
            for (int pair = 0; pair < 4; ++pair)
                q[pair] = SingleQuotients(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sums + 4 * i + 8 * pair)),
                    _mm256_loadu_ps(lanes + 4 * i + 8 * pair));
            const __m256i bytes = _mm256_permutevar8x32_epi32(
                _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]),
                                    _mm256_packs_epi32(q[2], q[3])),
                order);
            uint8_t *out = dst + static_cast<ptrdiff_t>(i) * Bpp;
            if (Bpp == 4) {
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), bytes);
            } else {
                const __m256i packed = _mm256_shuffle_epi8(bytes, threeOfFour);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(packed));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 12),
                                 _mm256_extracti128_si256(packed, 1));
            }
        }
    }
    for (; i < outW; ++i)
        for (int ch = 0; ch < Bpp; ++ch)
            dst[static_cast<ptrdiff_t>(i) * Bpp + ch] = ToByte(sums[4 * i + ch], scale[i]);
}
#endif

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

// Pixel rows counted from the top of the picture, whatever the storage order.
inline uint8_t *PictureRow(TDibRaster &r, int32_t y) {
    return r.Row(r.Height > 0 ? r.RowCount - 1 - y : y);
}

// Whether filtering down gives every row back as it was: each output row one tap, on the
// source row of its own number, that brings every byte value back to itself. So it is
// where the height stays, as the taps between rows fall on the kernel's zeros.
bool DownCopiesRows(const Contributions &down, int32_t inH, int32_t outH) {
    if (inH != outH)
        return false;
    for (size_t y = 0; y < down.Scale.size(); ++y) {
        const uint32_t k = down.Begin[y];
        if (down.Begin[y + 1] != k + 1 || down.Offset[k] != y)
            return false;
        for (int32_t value = 0; value < 256; ++value)
            if (ToByte(value * down.Weight[k], down.Scale[y]) != value)
                return false;
    }
    return true;
}

// What a resampling from one size to another needs to know, whatever the pictures: which
// source rows count and the taps of both passes. Smooth and Sharpen filter the rows across
// as they arrive, into an 8-bit intermediate of outW x inH, and down at the end, unless
// filtering down would give the rows back as they are: then the rows filtered across are
// the output's; Sawtooth copies the picked pixels of a row into every output row that picks
// that row.
struct Tables {
    std::vector<uint8_t> Needed; // per source row
    // Filtered
    Contributions Across, Down;
    PairedTaps Paired;
#if defined(STILLREEL_AVX2_WINDOWS)
    TapWindows Windows;
    bool UseWindows = false;
#endif
    bool DownIsCopy = false;
    size_t TmpStride = 0;
    // Nearest
    std::vector<uint32_t> Columns; // byte offset of the source pixel of each output column

    Tables(int32_t inW, int32_t inH, int32_t outW, int32_t outH, int bpp, ResizeFilter filter)
        : Needed(static_cast<size_t>(std::max(inH, 0)), 0) {
        const auto step = static_cast<uint32_t>(bpp);
        if (filter == ResizeFilter::Sawtooth) {
            // x * inW is exact, so the truncated quotient is the exact one, as in floating
            // point.
            Columns.resize(static_cast<size_t>(outW));
            for (int64_t x = 0; x < outW; ++x)
                Columns[static_cast<size_t>(x)] = static_cast<uint32_t>(x * inW / outW) * step;
            for (int64_t y = 0; y < outH; ++y)
                Needed[static_cast<size_t>(y * inH / outH)] = 1;
            return;
        }
        double (*kernel)(double) = filter == ResizeFilter::Smooth ? CubicBSpline : Lanczos3;
        const double support = filter == ResizeFilter::Smooth ? 2 : 3;
        Across = BuildContributions(inW, outW, kernel, support, step);
        Paired = PairUp(Across);
#if defined(STILLREEL_AVX2_WINDOWS)
        if (__builtin_cpu_supports("avx2")) {
            Windows = MakeWindows(Across, step);
            UseWindows = Windows.Fits;
        }
#endif
        Down = BuildContributions(inH, outH, kernel, support, 1);
        for (uint32_t row : Down.Offset)
            Needed[row] = 1;
        DownIsCopy = DownCopiesRows(Down, inH, outH);
        TmpStride = static_cast<size_t>(outW) * step;
    }
};

// An export resamples every picture from the same size to the same size, so each thread
// keeps the tables of its last resampling for the next.
std::shared_ptr<const Tables> TablesFor(int32_t inW, int32_t inH, int32_t outW, int32_t outH,
                                        int bpp, ResizeFilter filter) {
    struct Key {
        int32_t InW, InH, OutW, OutH;
        int Bpp;
        ResizeFilter Filter;
        bool operator==(const Key &) const = default;
    };
    thread_local Key lastKey{};
    thread_local std::shared_ptr<const Tables> last;
    const Key key{inW, inH, outW, outH, bpp, filter};
    if (!last || !(key == lastKey)) {
        last = std::make_shared<const Tables>(inW, inH, outW, outH, bpp, filter);
        lastKey = key;
    }
    return last;
}

} // namespace

// One resampling in progress: the tables of its sizes, the picture it fills and, for the
// filters, the rows filtered across so far.
struct RowResampler::Plan {
    TDibRaster &Out;
    ResizeFilter Filter;
    int Bpp;
    int32_t InHeight;
    std::shared_ptr<const Tables> Sizes;
    std::vector<uint8_t> Tmp;
    int32_t NextOutputRow = 0;

    Plan(int32_t inW, int32_t inH, TDibRaster &out, ResizeFilter filter)
        : Out(out), Filter(filter), Bpp(out.BytesPerPixel()), InHeight(inH),
          Sizes(TablesFor(inW, inH, out.Width, out.RowCount, Bpp, filter)) {
        if (filter != ResizeFilter::Sawtooth && !Sizes->DownIsCopy)
            Tmp.resize(Sizes->TmpStride * static_cast<size_t>(inH));
    }

    void AddNearest(int32_t y, const uint8_t *row) {
        const int64_t inH = InHeight, outH = Out.RowCount;
        for (; NextOutputRow < outH && NextOutputRow * inH / outH == y; ++NextOutputRow) {
            uint8_t *dst = PictureRow(Out, NextOutputRow);
            for (uint32_t column : Sizes->Columns) {
                for (int ch = 0; ch < Bpp; ++ch)
                    dst[ch] = row[column + static_cast<uint32_t>(ch)];
                dst += Bpp;
            }
        }
    }

    void FinishFiltered() {
        const Tables &t = *Sizes;
        std::vector<int32_t> sums(t.TmpStride);
        for (int32_t y = 0; y < Out.RowCount; ++y) {
            std::fill(sums.begin(), sums.end(), 0);
            for (uint32_t k = t.Down.Begin[static_cast<size_t>(y)];
                 k < t.Down.Begin[static_cast<size_t>(y) + 1]; ++k)
                AccumulateRow(sums.data(), Tmp.data() + t.TmpStride * t.Down.Offset[k],
                              t.Down.Weight[k], t.TmpStride);
            StoreRow(PictureRow(Out, y), sums.data(), t.Down.Scale[static_cast<size_t>(y)],
                     t.TmpStride);
        }
    }
};

RowResampler::RowResampler(int32_t inWidth, int32_t inHeight, TDibRaster &out,
                           ResizeFilter filter) {
    if (out.BitsPerPixel != 24 && out.BitsPerPixel != 32)
        throw std::invalid_argument("output resampling needs a 24- or 32-bit picture");
    Plan_ = std::make_unique<Plan>(inWidth, inHeight, out, filter);
}

RowResampler::~RowResampler() = default;

bool RowResampler::Needs(int32_t y) const {
    return y >= 0 && y < Plan_->InHeight && Plan_->Sizes->Needed[static_cast<size_t>(y)];
}

void RowResampler::Add(int32_t y, const uint8_t *row) {
    Plan &p = *Plan_;
    if (p.Filter == ResizeFilter::Sawtooth) {
        p.AddNearest(y, row);
        return;
    }
    const Tables &t = *p.Sizes;
    uint8_t *tmp = t.DownIsCopy ? PictureRow(p.Out, y)
                                : p.Tmp.data() + t.TmpStride * static_cast<size_t>(y);
#if defined(STILLREEL_AVX2_WINDOWS)
    if (t.UseWindows) {
        if (p.Bpp == 3)
            FilterAcrossWindows<3>(row, tmp, p.Out.Width, t.Windows, t.Across.Scale.data());
        else
            FilterAcrossWindows<4>(row, tmp, p.Out.Width, t.Windows, t.Across.Scale.data());
        return;
    }
#endif
    if (p.Bpp == 3)
        FilterAcross<3>(row, tmp, p.Out.Width, t.Paired, t.Across.Scale.data());
    else
        FilterAcross<4>(row, tmp, p.Out.Width, t.Paired, t.Across.Scale.data());
}

void RowResampler::Finish() {
    if (Plan_->Filter != ResizeFilter::Sawtooth && !Plan_->Sizes->DownIsCopy)
        Plan_->FinishFiltered();
}
