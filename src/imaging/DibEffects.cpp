#include "imaging/DibEffects.h"

#include "imaging/ChannelTables.h"
#include "imaging/VectorClones.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// The routines hand each row to a small kernel that takes the row's address and width as
// plain values: pixel stores through a byte pointer could otherwise alias the raster's own
// fields, which would keep the compiler from vectorising the loops.

namespace {

bool HasPixels(const TDibRaster& r) {
    return r.Width > 0 && r.RowCount > 0 && !r.IsEmpty();
}

// Calls body with the pixel width in bytes as a compile-time constant, so each routine is
// one template over 1, 3 or 4 bytes instead of copied loops.
template <typename Body> void ForDepth(const TDibRaster& r, const char* what, Body&& body) {
    switch (r.BitsPerPixel) {
    case 8:
        body(std::integral_constant<int, 1>{});
        break;
    case 24:
        body(std::integral_constant<int, 3>{});
        break;
    case 32:
        body(std::integral_constant<int, 4>{});
        break;
    default:
        throw std::invalid_argument(std::string(what) + " handles 8, 24 and 32 bits per pixel");
    }
}

void RequireDepth(const TDibRaster& r, const char* what) {
    ForDepth(r, what, [](auto) {});
}

// Colour channels in a pixel of Bpp bytes: the fourth byte of 32-bit pixels is not colour.
template <int Bpp> constexpr int kChannels = Bpp == 4 ? 3 : Bpp;

// --- per-channel mappings ----------------------------------------------------------------

template <int Bpp>
STILLREEL_VECTOR_CLONES void
LookupRow(uint8_t* __restrict p, int width, const uint8_t* __restrict blue,
          const uint8_t* __restrict green, const uint8_t* __restrict red) {
    for (int x = 0; x < width; ++x, p += Bpp) {
        p[0] = blue[p[0]];
        p[1] = green[p[1]];
        p[2] = red[p[2]];
    }
}

// Tables that keep a channel or set it to one value need no lookups: a mask and a value
// laid out along the row do the same in one flat, vectorisable walk.
STILLREEL_VECTOR_CLONES void MaskRow(uint8_t* __restrict p, int bytes,
                                     const uint8_t* __restrict keep,
                                     const uint8_t* __restrict set) {
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>((p[i] & keep[i]) | set[i]);
}

bool IsIdentity(const ChannelTable& t) {
    for (int i = 0; i < 256; ++i)
        if (t[static_cast<size_t>(i)] != i)
            return false;
    return true;
}

bool IsConstant(const ChannelTable& t) {
    return std::all_of(t.begin(), t.end(), [&](uint8_t v) { return v == t[0]; });
}

// Runs a byte mapping over the colour bytes of every pixel, or over the palette at 8 bits.
void MapColours(TDibRaster& r, const ChannelTable& blue, const ChannelTable& green,
                const ChannelTable& red, const char* what) {
    if (r.BitsPerPixel == 8) {
        for (RgbQuad& q : r.Palette) {
            q.Blue = blue[q.Blue];
            q.Green = green[q.Green];
            q.Red = red[q.Red];
        }
        return;
    }
    RequireDepth(r, what);
    if (!HasPixels(r))
        return;
    const int width = r.Width;
    const int rows = r.RowCount;
    const ChannelTable* tables[3] = {&blue, &green, &red};
    if (std::all_of(std::begin(tables), std::end(tables),
                    [](const ChannelTable* t) { return IsIdentity(*t) || IsConstant(*t); })) {
        const int bpp = r.BytesPerPixel();
        const int bytes = width * bpp;
        std::vector<uint8_t> keep(static_cast<size_t>(bytes)), set(static_cast<size_t>(bytes));
        for (int i = 0; i < bytes; ++i) {
            const int c = i % bpp;
            const bool kept = c == 3 || IsIdentity(*tables[c]);
            keep[static_cast<size_t>(i)] = kept ? 0xFF : 0;
            set[static_cast<size_t>(i)] = kept ? 0 : (*tables[c])[0];
        }
        for (int y = 0; y < rows; ++y)
            MaskRow(r.Row(y), bytes, keep.data(), set.data());
        return;
    }
    ForDepth(r, what, [&](auto bpp) {
        for (int y = 0; y < rows; ++y)
            LookupRow<bpp()>(r.Row(y), width, blue.data(), green.data(), red.data());
    });
}

STILLREEL_VECTOR_CLONES void InvertRow(uint8_t* __restrict p, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(255 - p[i]);
}

template <int Bpp> STILLREEL_VECTOR_CLONES void InvertColourRow(uint8_t* __restrict p, int width) {
    for (int x = 0; x < width; ++x, p += Bpp)
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>(255 - p[c]);
}

STILLREEL_VECTOR_CLONES void ScreenRow(uint8_t* __restrict p, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        const unsigned dark = 255u - p[i];
        p[i] = static_cast<uint8_t>(255u - ((dark * dark) >> 8));
    }
}

template <int Bpp> STILLREEL_VECTOR_CLONES void LuminanceRow(uint8_t* __restrict p, int width) {
    for (int x = 0; x < width; ++x, p += Bpp) {
        const auto g = static_cast<uint8_t>((21u * p[2] + 71u * p[1] + 8u * p[0]) / 100u);
        p[0] = g;
        p[1] = g;
        p[2] = g;
    }
}

// --- diagonal neighbourhoods -------------------------------------------------------------
//
// Both the blur and the sharpen rewrite the raster in place while reading neighbours d rows
// away. A row whose clamped neighbour rows are other rows only reads rows that no write of
// this row can touch, so it can be computed as a plain, vectorisable expression; the first
// and last stored rows clamp onto themselves and are walked pixel by pixel, reading what the
// walk has already rewritten, exactly as the single in-order pass does.

struct DiagonalRows {
    uint8_t* Row;
    const uint8_t* Up;   // storage row y - d, clamped
    const uint8_t* Down; // storage row y + d, clamped
    bool SelfReferencing;
};

DiagonalRows RowsAt(TDibRaster& r, int y, int d) {
    const int up = std::max(y - d, 0);
    const int down = std::min(y + d, r.RowCount - 1);
    return {r.Row(y), r.Row(up), r.Row(down), up == y || down == y};
}

struct BlurRule {
    static uint8_t Apply(int corners, int) { return static_cast<uint8_t>(corners >> 2); }
};

// The five-tap kernel: Corner on each diagonal neighbour, Centre on the pixel, divided by
// the weight sum (1 when the weights cancel out), truncated towards zero and clamped.
template <int Centre, int Corner> struct DiagonalKernel {
    static constexpr int kSum = 4 * Corner + Centre == 0 ? 1 : 4 * Corner + Centre;
    static uint8_t Apply(int corners, int centre) {
        const int v = (Corner * corners + Centre * centre) / kSum;
        return static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
};

// -10 at the centre, 1 at the corners: (corners - 10 c) / -6. A negative quotient clamps to
// 0 either way, so only the numerator 10 c - corners in 0..2550 needs dividing; a 16-bit
// high multiply by 10923 divides it by 6 exactly and vectorises in 16-bit lanes.
constexpr bool DividesBySixExactly() {
    for (unsigned n = 0; n <= 2550; ++n)
        if ((n * 10923u) >> 16 != n / 6)
            return false;
    return true;
}
static_assert(DividesBySixExactly());

struct SharpenRule {
    static uint8_t Apply(int corners, int centre) {
        const int n = std::max(10 * centre - corners, 0);
        const auto q = static_cast<uint16_t>((static_cast<uint32_t>(n) * 10923u) >> 16);
        return static_cast<uint8_t>(q > 255 ? 255 : q);
    }
};

template <typename Rule, int Bpp>
STILLREEL_VECTOR_CLONES void DiagonalRowSeparate(uint8_t* __restrict row,
                                                 const uint8_t* __restrict up,
                                                 const uint8_t* __restrict down, int width, int d) {
    constexpr int Ch = kChannels<Bpp>;
    const int off = d * Bpp;
    auto edge = [&](int x) {
        const int l = std::max(x - d, 0) * Bpp;
        const int r = std::min(x + d, width - 1) * Bpp;
        for (int c = 0; c < Ch; ++c) {
            const int i = x * Bpp + c;
            row[i] = Rule::Apply(up[l + c] + up[r + c] + down[l + c] + down[r + c], row[i]);
        }
    };
    const int interiorEnd = width - d;
    for (int x = 0; x < std::min(d, width); ++x)
        edge(x);
    if (d < interiorEnd) {
        if constexpr (Ch == Bpp) {
            for (int i = d * Bpp; i < interiorEnd * Bpp; ++i)
                row[i] =
                    Rule::Apply(up[i - off] + up[i + off] + down[i - off] + down[i + off], row[i]);
        } else {
            for (int x = d; x < interiorEnd; ++x)
                for (int c = 0; c < Ch; ++c) {
                    const int i = x * Bpp + c;
                    row[i] = Rule::Apply(up[i - off] + up[i + off] + down[i - off] + down[i + off],
                                         row[i]);
                }
        }
    }
    for (int x = std::max(interiorEnd, d); x < width; ++x)
        edge(x);
}

template <typename Rule, int Bpp>
void DiagonalRowInOrder(uint8_t* row, const uint8_t* up, const uint8_t* down, int width, int d) {
    for (int x = 0; x < width; ++x) {
        const int l = std::max(x - d, 0) * Bpp;
        const int r = std::min(x + d, width - 1) * Bpp;
        for (int c = 0; c < kChannels<Bpp>; ++c) {
            const int i = x * Bpp + c;
            row[i] = Rule::Apply(up[l + c] + up[r + c] + down[l + c] + down[r + c], row[i]);
        }
    }
}

template <typename Rule, int Bpp> void DiagonalPass(TDibRaster& raster, int d) {
    const int width = raster.Width;
    const int rows = raster.RowCount;
    for (int y = 0; y < rows; ++y) {
        const DiagonalRows r = RowsAt(raster, y, d);
        if (r.SelfReferencing)
            DiagonalRowInOrder<Rule, Bpp>(r.Row, r.Up, r.Down, width, d);
        else
            DiagonalRowSeparate<Rule, Bpp>(r.Row, r.Up, r.Down, width, d);
    }
}

// --- noise ---------------------------------------------------------------------------------

// Draw i of a frame mixes the frame's random key plus i times the golden ratio: one draw per
// pixel in visiting order, but with no chain from one draw to the next, so a whole row of
// draws can be computed side by side. Only the top 16 bits are used, which one
// xor-shift-multiply round spreads well enough for picture noise.
constexpr uint32_t kDrawStep = 0x9E3779B9u;

inline uint32_t Mix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    return x;
}

// Each frame takes a fresh key from a generator seeded once per thread.
uint32_t NextNoiseKey() {
    thread_local std::mt19937 keys([] {
        std::random_device device;
        std::seed_seq seed{
            device(), device(),
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937(seed);
    }());
    return static_cast<uint32_t>(keys());
}

// A whole number in 0..range-1 from the top 16 bits of a draw; for the 50 levels of the
// noise effect the levels differ in likelihood by less than 0.1 %.
inline int Level(uint32_t draw, uint32_t range) {
    return static_cast<int>(((draw >> 16) * range) >> 16);
}

template <int Bpp>
STILLREEL_VECTOR_CLONES void NoiseRowMono(uint8_t* __restrict p, int width, uint32_t first,
                                          uint32_t range, int half) {
    for (int x = 0; x < width; ++x, p += Bpp) {
        const int offset = Level(Mix32(first + static_cast<uint32_t>(x) * kDrawStep), range) - half;
        for (int c = 0; c < kChannels<Bpp>; ++c)
            p[c] = static_cast<uint8_t>(std::clamp(p[c] + offset, 0, 255));
    }
}

template <int Bpp>
void NoiseRowPerChannel(uint8_t* p, int width, uint32_t first, uint32_t range, int half) {
    uint32_t draw = first;
    for (int x = 0; x < width; ++x, p += Bpp)
        for (int c = 0; c < kChannels<Bpp>; ++c, draw += kDrawStep) {
            const int offset = Level(Mix32(draw), range) - half;
            p[c] = static_cast<uint8_t>(std::clamp(p[c] + offset, 0, 255));
        }
}

} // namespace

void GrayToIndexed(const TDibRaster& source, TDibRaster& target) {
    if (&source == &target)
        throw std::invalid_argument("GrayToIndexed needs a separate target raster");
    RequireDepth(source, "GrayToIndexed");
    target.Allocate(source.Width, source.Height, 8);
    const RgbQuad ramp[] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    target.FillPaletteRamp(0, 255, ramp);
    ChannelTable third{};
    FillRampTable(third, 0, 0, 255, 85);
    if (!HasPixels(source))
        return;
    const int width = source.Width;
    const int rows = source.RowCount;
    ForDepth(source, "GrayToIndexed", [&](auto bpp) {
        constexpr int Bpp = bpp();
        for (int y = 0; y < rows; ++y) {
            const uint8_t* p = source.Row(y);
            uint8_t* out = target.Row(y);
            for (int x = 0; x < width; ++x, p += Bpp) {
                if constexpr (Bpp == 1) {
                    const RgbQuad& q = source.Palette[p[0]];
                    out[x] = static_cast<uint8_t>(third[q.Blue] + third[q.Green] + third[q.Red]);
                } else {
                    out[x] = static_cast<uint8_t>(third[p[0]] + third[p[1]] + third[p[2]]);
                }
            }
        }
    });
}

void InvertBytes(TDibRaster& raster) {
    RequireDepth(raster, "InvertBytes");
    InvertRow(raster.Pixels.data(), std::min<size_t>(raster.ImageSize, raster.Pixels.size()));
}

void AddNoise(TDibRaster& raster, int amplitude, bool mono) {
    RequireDepth(raster, "AddNoise");
    if (amplitude <= 0 || !HasPixels(raster))
        return;
    const int width = raster.Width;
    const int rows = raster.RowCount;
    const auto range = static_cast<uint32_t>(std::min(amplitude, 65536));
    const int half = amplitude / 2;
    uint32_t draw = NextNoiseKey();
    ForDepth(raster, "AddNoise", [&](auto bpp) {
        constexpr int Bpp = bpp();
        const auto drawsPerRow = static_cast<uint32_t>(width * (mono ? 1 : kChannels<Bpp>));
        for (int y = 0; y < rows; ++y, draw += drawsPerRow * kDrawStep) {
            if (mono)
                NoiseRowMono<Bpp>(raster.Row(y), width, draw, range, half);
            else
                NoiseRowPerChannel<Bpp>(raster.Row(y), width, draw, range, half);
        }
    });
}

void BlurDiagonal(TDibRaster& raster, int passes) {
    ForDepth(raster, "BlurDiagonal", [&](auto bpp) {
        if (!HasPixels(raster))
            return;
        for (int d = 1; d <= passes; ++d)
            DiagonalPass<BlurRule, bpp()>(raster, d);
    });
}

void SharpenDiagonal(TDibRaster& raster, int distance) {
    static_assert(DiagonalKernel<-10, 1>::kSum == -6);
    ForDepth(raster, "SharpenDiagonal", [&](auto bpp) {
        if (!HasPixels(raster) || distance < 1)
            return;
        DiagonalPass<SharpenRule, bpp()>(raster, distance);
    });
}

void EmbossHorizontal(TDibRaster& raster) {
    ForDepth(raster, "EmbossHorizontal", [&](auto bpp) {
        constexpr int Bpp = bpp();
        constexpr int Ch = kChannels<Bpp>;
        if (!HasPixels(raster))
            return;
        const int last = (raster.Width - 1) * Bpp;
        const int rows = raster.RowCount;
        for (int y = 0; y < rows; ++y) {
            uint8_t* p = raster.Row(y);
            // Reading ahead of the write keeps every right neighbour unprocessed.
            if constexpr (Ch == Bpp) {
                for (int i = 0; i < last; ++i)
                    p[i] = static_cast<uint8_t>((p[i + Bpp] + 255 - p[i]) >> 1);
            } else {
                for (int i = 0; i < last; i += Bpp)
                    for (int c = 0; c < Ch; ++c)
                        p[i + c] = static_cast<uint8_t>((p[i + c + Bpp] + 255 - p[i + c]) >> 1);
            }
            for (int c = 0; c < Ch; ++c)
                p[last + c] = 127;
        }
    });
}

void ApplyChannelTables(TDibRaster& raster, int redAmount, int greenAmount, int blueAmount) {
    ChannelTable red{}, green{}, blue{};
    ChannelTableForAmount(redAmount, red);
    ChannelTableForAmount(greenAmount, green);
    ChannelTableForAmount(blueAmount, blue);
    MapColours(raster, blue, green, red, "ApplyChannelTables");
}

void GrayScaleLuminance(TDibRaster& raster) {
    if (raster.BitsPerPixel == 8) {
        for (RgbQuad& q : raster.Palette) {
            const auto g = static_cast<uint8_t>((21 * q.Red + 71 * q.Green + 8 * q.Blue) / 100);
            q = {g, g, g, q.Reserved};
        }
        return;
    }
    ForDepth(raster, "GrayScaleLuminance", [&](auto bpp) {
        if (!HasPixels(raster))
            return;
        const int width = raster.Width;
        const int rows = raster.RowCount;
        for (int y = 0; y < rows; ++y)
            LuminanceRow<bpp()>(raster.Row(y), width);
    });
}

void InvertChannels(TDibRaster& raster) {
    if (raster.BitsPerPixel == 8) {
        for (RgbQuad& q : raster.Palette)
            q = {static_cast<uint8_t>(255 - q.Blue), static_cast<uint8_t>(255 - q.Green),
                 static_cast<uint8_t>(255 - q.Red), q.Reserved};
        return;
    }
    ForDepth(raster, "InvertChannels", [&](auto bpp) {
        constexpr int Bpp = bpp();
        if (!HasPixels(raster))
            return;
        const int width = raster.Width;
        const int rows = raster.RowCount;
        for (int y = 0; y < rows; ++y) {
            if constexpr (Bpp == 3)
                InvertRow(raster.Row(y), static_cast<size_t>(width) * 3);
            else
                InvertColourRow<Bpp>(raster.Row(y), width);
        }
    });
}

void ScreenBlendSelf(TDibRaster& raster) {
    if (raster.BitsPerPixel == 24 && HasPixels(raster)) {
        // The colour bytes of a 24-bit row are contiguous: one flat walk per row.
        const int bytes = raster.Width * 3;
        const int rows = raster.RowCount;
        for (int y = 0; y < rows; ++y)
            ScreenRow(raster.Row(y), bytes);
        return;
    }
    ChannelTable screen{};
    for (int v = 0; v < 256; ++v)
        screen[static_cast<size_t>(v)] = static_cast<uint8_t>(255 - (255 - v) * (255 - v) / 256);
    MapColours(raster, screen, screen, screen, "ScreenBlendSelf");
}
