/*
 * Builds and reads small test pictures addressed from the top-left, hiding the fact that stored
 * row 0 is the bottom row. MakePicture writes each colour into stored row height - 1 - y in blue,
 * green, red byte order, and PixelOf, IndexOf and EntryOf reverse that mapping, reading through
 * the palette for 8-bit pictures. MakePhotoLike gives a deterministic photograph-like picture from
 * a seed, and Psnr scores a reduced picture against its original.
 */
#pragma once

// Small pictures for the colour-reduction tests, addressed from the top-left corner.

#include "imaging/ColorReduction.h"

#include <cstdint>
#include <functional>

// Channels are ints so computed colours and differences need no casts; equality compares all
// three.
struct Rgb {
    int Red, Green, Blue;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// A picture whose pixel (x, y), counted from the top-left, is colour(x, y).
inline TDibRaster MakePicture(int width, int height, const std::function<Rgb(int, int)> &colour,
                              uint16_t bits = 24) {
    TDibRaster r;
    r.Allocate(width, height, bits);
    // bpp is 3 or 4, and at 32 bits the fourth byte stays as Allocate made it; values are cast to
    // uint8_t, so colour must return channels in 0 to 255.
    const int bpp = bits / 8;
    for (int y = 0; y < height; ++y) {
        uint8_t *row = r.Row(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            row[x * bpp] = static_cast<uint8_t>(c.Blue);
            row[x * bpp + 1] = static_cast<uint8_t>(c.Green);
            row[x * bpp + 2] = static_cast<uint8_t>(c.Red);
        }
    }
    return r;
}

inline TDibRaster MakeUniform(int width, int height, Rgb colour) {
    return MakePicture(width, height, [=](int, int) { return colour; });
}

inline Rgb PixelOf(const TDibRaster &r, int x, int y) {
    const uint8_t *row = r.Row(r.RowCount - 1 - y);
    // An 8-bit picture stores palette indices, so its colour comes from the palette entry.
    if (r.BitsPerPixel == 8) {
        const RgbQuad &q = r.Palette[row[x]];
        return {q.Red, q.Green, q.Blue};
    }
    const int bpp = r.BytesPerPixel();
    return {row[x * bpp + 2], row[x * bpp + 1], row[x * bpp]};
}

inline int IndexOf(const IndexedPicture &p, int x, int y) {
    return p.Raster.Row(p.Raster.RowCount - 1 - y)[x];
}

inline Rgb EntryOf(const IndexedPicture &p, int index) {
    const RgbQuad &q = p.Raster.Palette[static_cast<size_t>(index)];
    return {q.Red, q.Green, q.Blue};
}

#include <algorithm>
#include <cmath>

// A photograph-like picture: smooth colour gradients, a few soft-edged discs and grain.
inline TDibRaster MakePhotoLike(int width, int height, uint32_t seed = 1, uint16_t bits = 24) {
    // Grain comes only from this state, so the same seed, size and depth always give the same
    // picture.
    uint32_t state = seed * 2654435761u + 12345u;
    auto noise = [&state]() {
        state = state * 1664525u + 1013904223u;
        // The top byte modulo 17, minus 8, gives grain from -8 to 8.
        return static_cast<int>((state >> 24) % 17) - 8;
    };
    struct Disc {
        double X, Y, Radius;
        Rgb Colour;
    };
    const Disc discs[] = {{0.3, 0.35, 0.18, {230, 180, 40}},
                          {0.7, 0.6, 0.22, {40, 90, 200}},
                          {0.55, 0.2, 0.1, {200, 40, 60}},
                          {0.2, 0.8, 0.15, {60, 170, 80}}};
    return MakePicture(
        width, height,
        [&](int x, int y) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            double c[3] = {128 + 90 * std::sin(u * 3.1 + v * 1.7),
                           120 + 80 * std::cos(u * 2.3 - v * 2.9 + 0.5),
                           110 + 95 * std::sin(v * 3.7 + 1.3 - u)};
            for (const Disc &d : discs) {
                const double dist = std::hypot(u - d.X, v - d.Y) / d.Radius;
                // The weight is 1 within half a radius of the centre and fades to 0 at 1.5 radii;
                // at exactly one radius it is 0.5, so the colour lands halfway to the disc's.
                const double w = std::clamp(1.5 - dist, 0.0, 1.0);
                c[0] += w * (d.Colour.Red - c[0]);
                c[1] += w * (d.Colour.Green - c[1]);
                c[2] += w * (d.Colour.Blue - c[2]);
            }
            // Each call advances the shared state, so the grain depends on MakePicture visiting
            // the top row first, left to right, and on channels being drawn red, green, blue.
            auto channel = [&](double value) {
                return std::clamp(static_cast<int>(std::lround(value)) + noise(), 0, 255);
            };
            const int red = channel(c[0]);
            const int green = channel(c[1]);
            const int blue = channel(c[2]);
            return Rgb{red, green, blue};
        },
        bits);
}

// Peak signal-to-noise ratio of a reduced picture against its original, over all channels.
inline double Psnr(const TDibRaster &original, const TDibRaster &reduced) {
    double squared = 0;
    for (int y = 0; y < original.RowCount; ++y)
        for (int x = 0; x < original.Width; ++x) {
            const Rgb a = PixelOf(original, x, y), b = PixelOf(reduced, x, y);
            squared += (a.Red - b.Red) * (a.Red - b.Red) +
                       (a.Green - b.Green) * (a.Green - b.Green) +
                       (a.Blue - b.Blue) * (a.Blue - b.Blue);
        }
    // Mean squared error per channel sample; reduced must be at least as large as original.
    const double mse = squared / (3.0 * original.Width * original.RowCount);
    // Identical pictures give 99 instead of an infinite ratio, and an error of 1 per sample gives
    // 10 · log10(65025), about 48.1.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}
