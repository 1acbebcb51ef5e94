#include "imaging/Palettes.h"

#include <cmath>

namespace {

RgbQuad Rgb(int red, int green, int blue) {
    return {static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red), 0};
}

ColorTable BuildWeb() {
    ColorTable t;
    t.reserve(216);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                t.push_back(Rgb(51 * r, 51 * g, 51 * b));
    return t;
}

ColorTable BuildGray256() {
    ColorTable t;
    t.reserve(256);
    for (int i = 0; i < 256; ++i)
        t.push_back(Rgb(i, i, i));
    return t;
}

// The documented static colours of the Windows default palette: its first ten entries,
// then its last ten (entries 246..255).
ColorTable BuildSystem20() {
    return {Rgb(0, 0, 0),       Rgb(128, 0, 0),     Rgb(0, 128, 0),     Rgb(128, 128, 0),
            Rgb(0, 0, 128),     Rgb(128, 0, 128),   Rgb(0, 128, 128),   Rgb(192, 192, 192),
            Rgb(192, 220, 192), Rgb(166, 202, 240), Rgb(255, 251, 240), Rgb(160, 160, 164),
            Rgb(128, 128, 128), Rgb(255, 0, 0),     Rgb(0, 255, 0),     Rgb(255, 255, 0),
            Rgb(0, 0, 255),     Rgb(255, 0, 255),   Rgb(0, 255, 255),   Rgb(255, 255, 255)};
}

// Our halftone palette is built from two parts that together fill exactly 256 entries:
// entries 0..215 are the six-level colour cube (levels 0, 51, ..., 255, in the web
// palette's order r*36 + g*6 + b), and entries 216..255 are the forty greys of a 46-step
// ramp round(i * 255 / 45), i = 0..45, leaving out the six steps (every ninth) that already
// sit on the cube's diagonal. The cube spreads the colours evenly; the fine grey ramp keeps
// the desaturated and dark areas that dominate video frames from banding.
ColorTable BuildHalftone() {
    ColorTable t = BuildWeb();
    for (int i = 0; i <= 45; ++i) {
        if (i % 9 == 0)
            continue;
        const int v = static_cast<int>(std::lround(i * 255.0 / 45.0));
        t.push_back(Rgb(v, v, v));
    }
    return t;
}

} // namespace

const ColorTable &WebPalette() {
    static const ColorTable table = BuildWeb();
    return table;
}

const ColorTable &GrayPalette256() {
    static const ColorTable table = BuildGray256();
    return table;
}

const ColorTable &GrayPalette4() {
    static const ColorTable table = {Rgb(0, 0, 0), Rgb(128, 128, 128), Rgb(192, 192, 192),
                                     Rgb(255, 255, 255)};
    return table;
}

const ColorTable &MonochromePalette() {
    static const ColorTable table = {Rgb(0, 0, 0), Rgb(255, 255, 255)};
    return table;
}

const ColorTable &SystemPalette20() {
    static const ColorTable table = BuildSystem20();
    return table;
}

const ColorTable &HalftonePalette() {
    static const ColorTable table = BuildHalftone();
    return table;
}
