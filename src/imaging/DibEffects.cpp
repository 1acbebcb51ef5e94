#include "imaging/DibEffects.h"

#include "imaging/ChannelTables.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

bool HasPixels(const TDibRaster &r) {
    return r.Width > 0 && r.RowCount > 0 && !r.IsEmpty();
}

// Calls body with the pixel width in bytes as a compile-time constant, so each routine is
// one template over 1, 3 or 4 bytes instead of copied loops.
template <typename Body> void ForDepth(const TDibRaster &r, const char *what, Body &&body) {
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

void RequireDepth(const TDibRaster &r, const char *what) {
    ForDepth(r, what, [](auto) {});
}

// Colour channels in a pixel of Bpp bytes: the fourth byte of 32-bit pixels is not colour.
template <int Bpp> constexpr int kChannels = Bpp == 4 ? 3 : Bpp;

// Runs a byte mapping over the colour bytes of every pixel, or over the palette at 8 bits.
void MapColours(TDibRaster &r, const ChannelTable &blue, const ChannelTable &green,
                const ChannelTable &red, const char *what) {
    if (r.BitsPerPixel == 8) {
        for (RgbQuad &q : r.Palette) {
            q.Blue = blue[q.Blue];
            q.Green = green[q.Green];
            q.Red = red[q.Red];
        }
        return;
    }
    if (!HasPixels(r))
        return;
    ForDepth(r, what, [&](auto bpp) {
        constexpr int Bpp = bpp();
        for (int y = 0; y < r.RowCount; ++y) {
            uint8_t *p = r.Row(y);
            for (int x = 0; x < r.Width; ++x, p += Bpp) {
                p[0] = blue[p[0]];
                p[1] = green[p[1]];
                p[2] = red[p[2]];
            }
        }
    });
}

void MapColours(TDibRaster &r, const ChannelTable &table, const char *what) {
    MapColours(r, table, table, table, what);
}

// --- diagonal neighbourhoods -------------------------------------------------------------
//
// Both the blur and the sharpen rewrite the raster in place while reading neighbours two
// rows apart. A row whose clamped neighbour rows are other rows only reads rows that no
// write of this row can touch, so it can be computed as a plain, vectorisable expression;
// the first and last stored rows clamp onto themselves and are walked pixel by pixel,
// reading what the walk has already rewritten, exactly as the single in-order pass does.

struct DiagonalRows {
    uint8_t *Row;
    const uint8_t *Up;   // storage row y - d, clamped
    const uint8_t *Down; // storage row y + d, clamped
    bool SelfReferencing;
};

DiagonalRows RowsAt(TDibRaster &r, int y, int d) {
    const int up = std::max(y - d, 0);
    const int down = std::min(y + d, r.RowCount - 1);
    return {r.Row(y), r.Row(up), r.Row(down), up == y || down == y};
}

template <int Bpp> inline int BlurSample(const uint8_t *up, const uint8_t *down, int l, int r) {
    return (up[l] + up[r] + down[l] + down[r]) >> 2;
}

template <int Bpp>
void BlurRowSeparate(uint8_t *__restrict out, const uint8_t *__restrict up,
                     const uint8_t *__restrict down, int width, int d) {
    constexpr int Ch = kChannels<Bpp>;
    const int off = d * Bpp;
    auto edge = [&](int x) {
        const int l = std::max(x - d, 0) * Bpp;
        const int r = std::min(x + d, width - 1) * Bpp;
        for (int c = 0; c < Ch; ++c)
            out[x * Bpp + c] = static_cast<uint8_t>(BlurSample<Bpp>(up + c, down + c, l, r));
    };
    const int interiorEnd = width - d;
    for (int x = 0; x < std::min(d, width); ++x)
        edge(x);
    if (d < interiorEnd) {
        if constexpr (Ch == Bpp) {
            for (int i = d * Bpp; i < interiorEnd * Bpp; ++i)
                out[i] = static_cast<uint8_t>(
                    (up[i - off] + up[i + off] + down[i - off] + down[i + off]) >> 2);
        } else {
            for (int x = d; x < interiorEnd; ++x)
                for (int c = 0; c < Ch; ++c) {
                    const int i = x * Bpp + c;
                    out[i] = static_cast<uint8_t>(
                        (up[i - off] + up[i + off] + down[i - off] + down[i + off]) >> 2);
                }
        }
    }
    for (int x = std::max(interiorEnd, d); x < width; ++x)
        edge(x);
}

template <int Bpp>
void BlurRowInOrder(uint8_t *out, const uint8_t *up, const uint8_t *down, int width, int d) {
    for (int x = 0; x < width; ++x) {
        const int l = std::max(x - d, 0) * Bpp;
        const int r = std::min(x + d, width - 1) * Bpp;
        for (int c = 0; c < kChannels<Bpp>; ++c)
            out[x * Bpp + c] = static_cast<uint8_t>(BlurSample<Bpp>(up + c, down + c, l, r));
    }
}

// The five-tap kernel: Corner on each diagonal neighbour, Centre on the pixel, divided by
// the weight sum (1 when the weights cancel out), truncated towards zero and clamped.
template <int Centre, int Corner> struct DiagonalKernel {
    static constexpr int kSum = 4 * Corner + Centre == 0 ? 1 : 4 * Corner + Centre;
    static uint8_t Apply(int corners, int centre) {
        const int v = (Corner * corners + Centre * centre) / kSum;
        return static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
};

template <typename Kernel, int Bpp>
void KernelRowSeparate(uint8_t *__restrict row, const uint8_t *__restrict up,
                       const uint8_t *__restrict down, int width, int d) {
    constexpr int Ch = kChannels<Bpp>;
    const int off = d * Bpp;
    auto edge = [&](int x) {
        const int l = std::max(x - d, 0) * Bpp;
        const int r = std::min(x + d, width - 1) * Bpp;
        for (int c = 0; c < Ch; ++c) {
            const int i = x * Bpp + c;
            row[i] = Kernel::Apply(up[l + c] + up[r + c] + down[l + c] + down[r + c], row[i]);
        }
    };
    const int interiorEnd = width - d;
    for (int x = 0; x < std::min(d, width); ++x)
        edge(x);
    if (d < interiorEnd) {
        if constexpr (Ch == Bpp) {
            for (int i = d * Bpp; i < interiorEnd * Bpp; ++i)
                row[i] = Kernel::Apply(up[i - off] + up[i + off] + down[i - off] + down[i + off],
                                       row[i]);
        } else {
            for (int x = d; x < interiorEnd; ++x)
                for (int c = 0; c < Ch; ++c) {
                    const int i = x * Bpp + c;
                    row[i] = Kernel::Apply(
                        up[i - off] + up[i + off] + down[i - off] + down[i + off], row[i]);
                }
        }
    }
    for (int x = std::max(interiorEnd, d); x < width; ++x)
        edge(x);
}

template <typename Kernel, int Bpp>
void KernelRowInOrder(uint8_t *row, const uint8_t *up, const uint8_t *down, int width, int d) {
    for (int x = 0; x < width; ++x) {
        const int l = std::max(x - d, 0) * Bpp;
        const int r = std::min(x + d, width - 1) * Bpp;
        for (int c = 0; c < kChannels<Bpp>; ++c) {
            const int i = x * Bpp + c;
            row[i] = Kernel::Apply(up[l + c] + up[r + c] + down[l + c] + down[r + c], row[i]);
        }
    }
}

// --- noise ---------------------------------------------------------------------------------

// splitmix64: fast, statistically sound for picture noise, and seeded differently per run.
class NoiseGenerator {
  public:
    NoiseGenerator() {
        std::random_device device;
        State = (static_cast<uint64_t>(device()) << 32) ^ device() ^
                static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    // A whole number in 0..n-1; the bias of the multiply-shift is below 2^-26 for n <= 64.
    uint32_t Below(uint32_t n) {
        State += 0x9E3779B97F4A7C15ull;
        uint64_t z = State;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<uint32_t>(((z >> 32) * n) >> 32);
    }

  private:
    uint64_t State;
};

NoiseGenerator &Noise() {
    thread_local NoiseGenerator generator;
    return generator;
}

} // namespace

void GrayToIndexed(const TDibRaster &source, TDibRaster &target) {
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
    ForDepth(source, "GrayToIndexed", [&](auto bpp) {
        constexpr int Bpp = bpp();
        for (int y = 0; y < source.RowCount; ++y) {
            const uint8_t *p = source.Row(y);
            uint8_t *out = target.Row(y);
            for (int x = 0; x < source.Width; ++x, p += Bpp) {
                if constexpr (Bpp == 1) {
                    const RgbQuad &q = source.Palette[p[0]];
                    out[x] = static_cast<uint8_t>(third[q.Blue] + third[q.Green] + third[q.Red]);
                } else {
                    out[x] = static_cast<uint8_t>(third[p[0]] + third[p[1]] + third[p[2]]);
                }
            }
        }
    });
}

void InvertBytes(TDibRaster &raster) {
    RequireDepth(raster, "InvertBytes");
    uint8_t *p = raster.Pixels.data();
    const size_t n = std::min<size_t>(raster.ImageSize, raster.Pixels.size());
    for (size_t i = 0; i < n; ++i)
        p[i] = static_cast<uint8_t>(~p[i]);
}

void AddNoise(TDibRaster &raster, int amplitude, bool mono) {
    ForDepth(raster, "AddNoise", [&](auto bpp) {
        constexpr int Bpp = bpp();
        constexpr int Ch = kChannels<Bpp>;
        if (amplitude <= 0 || !HasPixels(raster))
            return;
        NoiseGenerator &noise = Noise();
        const auto range = static_cast<uint32_t>(amplitude);
        const int half = amplitude / 2;
        for (int y = 0; y < raster.RowCount; ++y) {
            uint8_t *p = raster.Row(y);
            for (int x = 0; x < raster.Width; ++x, p += Bpp) {
                if (mono) {
                    const int offset = static_cast<int>(noise.Below(range)) - half;
                    for (int c = 0; c < Ch; ++c)
                        p[c] = static_cast<uint8_t>(std::clamp(p[c] + offset, 0, 255));
                } else {
                    for (int c = 0; c < Ch; ++c) {
                        const int offset = static_cast<int>(noise.Below(range)) - half;
                        p[c] = static_cast<uint8_t>(std::clamp(p[c] + offset, 0, 255));
                    }
                }
            }
        }
    });
}

void BlurDiagonal(TDibRaster &raster, int passes) {
    ForDepth(raster, "BlurDiagonal", [&](auto bpp) {
        constexpr int Bpp = bpp();
        if (!HasPixels(raster))
            return;
        for (int d = 1; d <= passes; ++d)
            for (int y = 0; y < raster.RowCount; ++y) {
                const DiagonalRows rows = RowsAt(raster, y, d);
                if (rows.SelfReferencing)
                    BlurRowInOrder<Bpp>(rows.Row, rows.Up, rows.Down, raster.Width, d);
                else
                    BlurRowSeparate<Bpp>(rows.Row, rows.Up, rows.Down, raster.Width, d);
            }
    });
}

void SharpenDiagonal(TDibRaster &raster, int distance) {
    using Sharpen = DiagonalKernel<-10, 1>;
    ForDepth(raster, "SharpenDiagonal", [&](auto bpp) {
        constexpr int Bpp = bpp();
        if (!HasPixels(raster) || distance < 1)
            return;
        for (int y = 0; y < raster.RowCount; ++y) {
            const DiagonalRows rows = RowsAt(raster, y, distance);
            if (rows.SelfReferencing)
                KernelRowInOrder<Sharpen, Bpp>(rows.Row, rows.Up, rows.Down, raster.Width,
                                               distance);
            else
                KernelRowSeparate<Sharpen, Bpp>(rows.Row, rows.Up, rows.Down, raster.Width,
                                                distance);
        }
    });
}

void EmbossHorizontal(TDibRaster &raster) {
    ForDepth(raster, "EmbossHorizontal", [&](auto bpp) {
        constexpr int Bpp = bpp();
        constexpr int Ch = kChannels<Bpp>;
        if (!HasPixels(raster))
            return;
        const int last = (raster.Width - 1) * Bpp;
        for (int y = 0; y < raster.RowCount; ++y) {
            uint8_t *p = raster.Row(y);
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

void ApplyChannelTables(TDibRaster &raster, int redAmount, int greenAmount, int blueAmount) {
    ChannelTable red{}, green{}, blue{};
    ChannelTableForAmount(redAmount, red);
    ChannelTableForAmount(greenAmount, green);
    ChannelTableForAmount(blueAmount, blue);
    MapColours(raster, blue, green, red, "ApplyChannelTables");
}

void GrayScaleLuminance(TDibRaster &raster) {
    if (raster.BitsPerPixel == 8) {
        for (RgbQuad &q : raster.Palette) {
            const auto g = static_cast<uint8_t>((21 * q.Red + 71 * q.Green + 8 * q.Blue) / 100);
            q = {g, g, g, q.Reserved};
        }
        return;
    }
    ForDepth(raster, "GrayScaleLuminance", [&](auto bpp) {
        constexpr int Bpp = bpp();
        if (!HasPixels(raster))
            return;
        for (int y = 0; y < raster.RowCount; ++y) {
            uint8_t *p = raster.Row(y);
            for (int x = 0; x < raster.Width; ++x, p += Bpp) {
                const auto g = static_cast<uint8_t>((21u * p[2] + 71u * p[1] + 8u * p[0]) / 100u);
                p[0] = g;
                p[1] = g;
                p[2] = g;
            }
        }
    });
}

void InvertChannels(TDibRaster &raster) {
    if (raster.BitsPerPixel == 8) {
        for (RgbQuad &q : raster.Palette)
            q = {static_cast<uint8_t>(255 - q.Blue), static_cast<uint8_t>(255 - q.Green),
                 static_cast<uint8_t>(255 - q.Red), q.Reserved};
        return;
    }
    ForDepth(raster, "InvertChannels", [&](auto bpp) {
        constexpr int Bpp = bpp();
        if (!HasPixels(raster))
            return;
        for (int y = 0; y < raster.RowCount; ++y) {
            uint8_t *p = raster.Row(y);
            if constexpr (Bpp == 3) {
                for (int i = 0; i < raster.Width * 3; ++i)
                    p[i] = static_cast<uint8_t>(255 - p[i]);
            } else {
                for (int x = 0; x < raster.Width; ++x, p += Bpp)
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<uint8_t>(255 - p[c]);
            }
        }
    });
}

void ScreenBlendSelf(TDibRaster &raster) {
    ChannelTable screen{};
    for (int v = 0; v < 256; ++v)
        screen[static_cast<size_t>(v)] = static_cast<uint8_t>(255 - (255 - v) * (255 - v) / 256);
    if (raster.BitsPerPixel == 24 && HasPixels(raster)) {
        // The colour bytes of a 24-bit row are contiguous: one flat walk per row.
        for (int y = 0; y < raster.RowCount; ++y) {
            uint8_t *p = raster.Row(y);
            for (int i = 0; i < raster.Width * 3; ++i)
                p[i] = screen[p[i]];
        }
        return;
    }
    MapColours(raster, screen, "ScreenBlendSelf");
}
