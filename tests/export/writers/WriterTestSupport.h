#pragma once

// Helpers for the picture-writer tests: pictures built in code, a scratch folder, and
// independent readers (the image libraries themselves, ImageMagick, PIL) to read back
// what the writers put on disk.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/ColorReduction.h"
#include "imaging/DibRaster.h"

namespace writer_test {

struct Rgb {
    uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

inline std::ostream &operator<<(std::ostream &os, const Rgb &c) {
    return os << "(" << int(c.R) << "," << int(c.G) << "," << int(c.B) << ")";
}

// A 24-bit picture; `colour(x, y)` counts y from the top, as a viewer shows it.
inline TDibRaster MakePicture(int width, int height, const std::function<Rgb(int, int)> &colour) {
    TDibRaster r;
    r.Allocate(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = r.Row(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            row[3 * x] = c.B;
            row[3 * x + 1] = c.G;
            row[3 * x + 2] = c.R;
        }
    }
    return r;
}

// Distinct colours everywhere, so a flipped, mirrored or shifted picture shows.
inline Rgb Gradient(int x, int y) {
    return {static_cast<uint8_t>(x * 37 + y * 3), static_cast<uint8_t>(y * 41 + 7),
            static_cast<uint8_t>((x * y * 13 + 90) & 0xFF)};
}

inline Rgb PixelOf(const TDibRaster &r, int x, int y) {
    const uint8_t *p = r.Row(r.RowCount - 1 - y) + 3 * x;
    return {p[2], p[1], p[0]};
}

// An indexed picture with the given palette; `index(x, y)` counts y from the top.
inline IndexedPicture MakeIndexed(int width, int height, const std::vector<Rgb> &palette,
                                  const std::function<int(int, int)> &index) {
    IndexedPicture p;
    p.Raster.Allocate(width, height, 8);
    p.ColorCount = static_cast<int>(palette.size());
    for (size_t i = 0; i < palette.size(); ++i)
        p.Raster.Palette[i] = {palette[i].B, palette[i].G, palette[i].R, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.Raster.Row(height - 1 - y)[x] = static_cast<uint8_t>(index(x, y));
    return p;
}

inline Rgb IndexedColour(const IndexedPicture &p, int x, int y) {
    const RgbQuad &q = p.Raster.Palette[p.Raster.Row(p.Raster.RowCount - 1 - y)[x]];
    return {q.Red, q.Green, q.Blue};
}

// A decoded picture: top-down rows of red, green, blue.
struct Decoded {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;
    writer_test::Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * Width + x) * 3;
        return {Rgb[i], Rgb[i + 1], Rgb[i + 2]};
    }
};

// Every pixel of `decoded` equals `expected(x, y)`; reports the first mismatch only.
inline void ExpectPixels(const Decoded &decoded, int width, int height,
                         const std::function<Rgb(int, int)> &expected) {
    ASSERT_EQ(decoded.Width, width);
    ASSERT_EQ(decoded.Height, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!(decoded.At(x, y) == expected(x, y))) {
                ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << decoded.At(x, y)
                              << ", expected " << expected(x, y);
                return;
            }
}

// Mean difference per channel between a decoded picture and what it should show.
inline double MeanAbsoluteError(const Decoded &d, const std::function<Rgb(int, int)> &expected) {
    double sum = 0;
    for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
            const Rgb a = d.At(x, y), b = expected(x, y);
            sum += std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
        }
    return sum / (3.0 * d.Width * d.Height);
}

inline std::string Quote(const std::string &s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command and returns its standard output; fails the test on a non-zero exit.
inline std::string RunCommand(const std::string &command) {
    std::string out;
    FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return out;
}

inline std::string Identify(const std::string &path, const std::string &format) {
    return RunCommand("identify -format " + Quote(format) + " " + Quote(path + "[0]"));
}

// ImageMagick's reading of the file (first image), as 8-bit RGB.
inline Decoded ReadWithMagick(const std::string &path, const std::string &prefix = "") {
    Decoded d;
    std::istringstream size(Identify(prefix + path, "%w %h"));
    size >> d.Width >> d.Height;
    const std::string raw =
        RunCommand("convert " + Quote(prefix + path + "[0]") + " -alpha off -depth 8 rgb:-");
    d.Rgb.assign(raw.begin(), raw.end());
    EXPECT_EQ(d.Rgb.size(), static_cast<size_t>(d.Width) * d.Height * 3) << path;
    return d;
}

// PIL's reading of the file, as 8-bit RGB: a second opinion where ImageMagick is known to
// disagree with other readers (bottom-up Targa files).
inline Decoded ReadWithPil(const std::string &path) {
    const std::string script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
        "sys.stdout.write('%d %d\\n' % im.size)\nsys.stdout.flush()\n"
        "sys.stdout.buffer.write(im.tobytes())\n";
    const std::string out = RunCommand("/usr/bin/python3 -c " + Quote(script) + " " + Quote(path));
    Decoded d;
    const auto newline = out.find('\n');
    std::istringstream size(out.substr(0, newline));
    size >> d.Width >> d.Height;
    d.Rgb.assign(out.begin() + static_cast<long>(newline) + 1, out.end());
    EXPECT_EQ(d.Rgb.size(), static_cast<size_t>(d.Width) * d.Height * 3) << path;
    return d;
}

inline std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline uint32_t Le16(const std::vector<uint8_t> &b, size_t at) {
    return b[at] | b[at + 1] << 8;
}
inline uint32_t Le32(const std::vector<uint8_t> &b, size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

// A scratch folder removed with the test.
class ScratchFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "writers-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(Folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(Folder, ignored);
    }
    std::string PathOf(const std::string &name) const { return (Folder / name).string(); }

    std::filesystem::path Folder;
};

} // namespace writer_test
