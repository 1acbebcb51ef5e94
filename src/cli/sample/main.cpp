// Writes a short sample video for the demonstration export: a drifting colour field, a
// bouncing ball and the frame number in large digits, so each exported picture shows
// which moment of the video it came from. The container is YUV4MPEG2, simple enough to
// write without any library.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Width = 320;
constexpr int Height = 180;
constexpr int Rate = 25;
constexpr int Frames = 150; // six seconds

struct Rgb {
    int R, G, B;
};

// Segments a to g of a seven-segment digit, as bits 0 to 6.
constexpr uint8_t Segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

bool InDigit(int digit, int x, int y, int w, int h) {
    const int t = std::max(2, w / 5); // stroke
    const uint8_t on = Segments[digit];
    const bool top = y < t, middle = std::abs(y - h / 2) < t / 2 + 1, bottom = y >= h - t;
    const bool left = x < t, right = x >= w - t;
    const bool upper = y < h / 2, lower = y >= h / 2;
    return ((on & 0x01) && top) || ((on & 0x02) && right && upper) ||
           ((on & 0x04) && right && lower) || ((on & 0x08) && bottom) ||
           ((on & 0x10) && left && lower) || ((on & 0x20) && left && upper) ||
           ((on & 0x40) && middle);
}

Rgb PixelOf(int n, int x, int y) {
    const double t = static_cast<double>(n) / Rate;
    Rgb c{static_cast<int>(128 + 100 * std::sin(x / 40.0 + t * 1.7)),
          static_cast<int>(128 + 100 * std::sin(y / 30.0 - t * 1.1)),
          static_cast<int>(128 + 100 * std::cos((x + y) / 55.0 + t * 0.7))};

    // The ball bounces between the walls.
    const double bx = 30 + std::abs(std::fmod(t * 110.0, 2.0 * (Width - 60)) - (Width - 60));
    const double by = Height - 30 - std::abs(std::sin(t * 2.6)) * (Height - 60);
    if ((x - bx) * (x - bx) + (y - by) * (y - by) < 18 * 18)
        c = {250, 250, 250};

    // The frame number, three digits in the top-left corner on a dark plate.
    constexpr int dw = 22, dh = 40, gap = 8, left = 10, topEdge = 10;
    if (x >= left - 4 && x < left + 3 * (dw + gap) && y >= topEdge - 4 && y < topEdge + dh + 4) {
        c = {20, 20, 20};
        const int slot = (x - left) / (dw + gap);
        const int dx = (x - left) % (dw + gap);
        const int digits[3] = {n / 100 % 10, n / 10 % 10, n % 10};
        if (x >= left && slot < 3 && dx < dw && y >= topEdge && y < topEdge + dh &&
            InDigit(digits[slot], dx, y - topEdge, dw, dh))
            c = {255, 220, 0};
    }
    return {std::clamp(c.R, 0, 255), std::clamp(c.G, 0, 255), std::clamp(c.B, 0, 255)};
}

uint8_t Luma(const Rgb &c) {
    return static_cast<uint8_t>(
        std::lround(16 + (65.481 * c.R + 128.553 * c.G + 24.966 * c.B) / 255));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.y4m\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const std::string partial = path + ".partial";
    std::FILE *out = std::fopen(partial.c_str(), "wb");
    if (!out) {
        std::perror(partial.c_str());
        return 1;
    }
    std::fprintf(out, "YUV4MPEG2 W%d H%d F%d:1 Ip A1:1 C420jpeg\n", Width, Height, Rate);
    std::vector<uint8_t> y(Width * Height), u(Width * Height / 4), v(Width * Height / 4);
    std::vector<Rgb> rgb(Width * Height);
    for (int n = 0; n < Frames; ++n) {
        for (int row = 0; row < Height; ++row)
            for (int col = 0; col < Width; ++col) {
                rgb[row * Width + col] = PixelOf(n, col, row);
                y[row * Width + col] = Luma(rgb[row * Width + col]);
            }
        // Chroma from the average of each 2x2 block.
        for (int row = 0; row < Height / 2; ++row)
            for (int col = 0; col < Width / 2; ++col) {
                double r = 0, g = 0, b = 0;
                for (int k = 0; k < 4; ++k) {
                    const Rgb &c = rgb[(2 * row + k / 2) * Width + 2 * col + k % 2];
                    r += c.R / 4.0;
                    g += c.G / 4.0;
                    b += c.B / 4.0;
                }
                u[row * Width / 2 + col] = static_cast<uint8_t>(
                    std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255));
                v[row * Width / 2 + col] = static_cast<uint8_t>(
                    std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255));
            }
        std::fputs("FRAME\n", out);
        std::fwrite(y.data(), 1, y.size(), out);
        std::fwrite(u.data(), 1, u.size(), out);
        std::fwrite(v.data(), 1, v.size(), out);
    }
    if (std::fclose(out) != 0 || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}
