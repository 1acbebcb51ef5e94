#include "imaging/RotatePicture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pictures are written as text, one letter per pixel, top row first, rows split by '/'.
TDibRaster FromText(const std::string &text, uint16_t bits) {
    int width = static_cast<int>(text.find('/'));
    if (width < 0)
        width = static_cast<int>(text.size());
    const int height = static_cast<int>((text.size() + 1) / (width + 1));
    TDibRaster r;
    r.Allocate(width, height, bits);
    const int bytes = bits / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bytes; ++b)
                // Each byte of a pixel differs, so a pixel copied with a byte slip shows.
                r.Row(height - 1 - y)[x * bytes + b] =
                    static_cast<uint8_t>(text[static_cast<size_t>(y * (width + 1) + x)] + 40 * b);
    return r;
}

std::string ToText(const TDibRaster &r) {
    std::string text;
    const int bytes = r.BitsPerPixel / 8;
    for (int y = 0; y < r.RowCount; ++y) {
        if (y > 0)
            text += '/';
        for (int x = 0; x < r.Width; ++x) {
            const uint8_t *p = r.Row(r.RowCount - 1 - y) + x * bytes;
            bool consistent = true;
            for (int b = 1; b < bytes; ++b)
                consistent = consistent && p[b] == static_cast<uint8_t>(p[0] + 40 * b);
            text += consistent ? static_cast<char>(p[0]) : '?';
        }
    }
    return text;
}

struct TurnCase {
    const char *name;
    int quarterTurns;
    bool mirrored;
    const char *expected; // of the picture "abc/def"
};
const TurnCase kTurns[] = {
    {"upright stays as it is", 0, false, "abc/def"},
    {"quarter turn clockwise puts the left column on top", 1, false, "da/eb/fc"},
    {"half turn", 2, false, "fed/cba"},
    {"three quarters puts the right column on top", 3, false, "cf/be/ad"},
    {"mirror alone", 0, true, "cba/fed"},
    {"mirror then quarter turn", 1, true, "fc/eb/da"},
    {"mirror then half turn is upside down", 2, true, "def/abc"},
    {"mirror then three quarters is the transpose", 3, true, "ad/be/cf"},
};

} // namespace

TEST(TurnUpright, EveryOrientationAtEveryDepth) {
    for (const uint16_t bits : {uint16_t{8}, uint16_t{24}, uint16_t{32}})
        for (const auto &c : kTurns) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(bits) + " bits");
            TDibRaster r = FromText("abc/def", bits);
            TurnUpright(r, {c.quarterTurns, c.mirrored});
            EXPECT_EQ(ToText(r), c.expected);
            EXPECT_EQ(r.BitsPerPixel, bits);
            EXPECT_EQ(r.RowStride, DibRowStride(r.Width, bits));
        }
}

TEST(TurnUpright, KeepsThePaletteOfAnIndexedPicture) {
    TDibRaster r = FromText("ab/cd", 8);
    r.Palette['a'] = {1, 2, 3, 0};
    TurnUpright(r, {1, false});
    EXPECT_EQ(ToText(r), "ca/db");
    EXPECT_EQ(r.Palette['a'], (RgbQuad{1, 2, 3, 0}));
}

TEST(TurnUpright, FourQuarterTurnsComeBackToTheStart) {
    // A tall odd-sized picture, so a slip of one row or column in any turn shows.
    const std::string start = "abcde/fghij/klmno";
    TDibRaster r = FromText(start, 24);
    for (int i = 0; i < 4; ++i)
        TurnUpright(r, {1, false});
    EXPECT_EQ(ToText(r), start);
}
