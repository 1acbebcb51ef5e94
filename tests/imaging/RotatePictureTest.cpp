#include "imaging/RotatePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// A picture larger than the squares the turn works in, at sides that are no multiple of
// them: every pixel lands where the literal rule puts it.
TEST(TurnUpright, LargePicturesFollowTheRuleToTheEdges) {
    constexpr int kWidth = 150, kHeight = 70;
    // Each stored pixel names its own place.
    const auto pixelAt = [](int x, int y) {
        return std::array<uint8_t, 3>{static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                      static_cast<uint8_t>(x >> 8 | (y >> 8) << 4)};
    };
    TDibRaster stored;
    stored.Allocate(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto p = pixelAt(x, y);
            std::copy(p.begin(), p.end(), stored.Row(kHeight - 1 - y) + 3 * x);
        }
    for (const int turns : {0, 1, 2, 3})
        for (const bool mirrored : {false, true}) {
            SCOPED_TRACE(std::to_string(turns) + " quarter turns" + (mirrored ? ", mirrored" : ""));
            TDibRaster r = stored;
            TurnUpright(r, {turns, mirrored});
            const bool swapped = turns % 2 == 1;
            ASSERT_EQ(r.Width, swapped ? kHeight : kWidth);
            ASSERT_EQ(r.RowCount, swapped ? kWidth : kHeight);
            int wrong = 0;
            for (int Y = 0; Y < r.RowCount; ++Y)
                for (int X = 0; X < r.Width; ++X) {
                    // Where the turn takes the displayed pixel from, then the mirror.
                    int x = X, y = Y;
                    if (turns == 1)
                        x = Y, y = kHeight - 1 - X;
                    else if (turns == 2)
                        x = kWidth - 1 - X, y = kHeight - 1 - Y;
                    else if (turns == 3)
                        x = kWidth - 1 - Y, y = X;
                    if (mirrored)
                        x = kWidth - 1 - x;
                    const auto p = pixelAt(x, y);
                    wrong += !std::equal(p.begin(), p.end(), r.Row(r.RowCount - 1 - Y) + 3 * X);
                }
            EXPECT_EQ(wrong, 0);
        }
}
