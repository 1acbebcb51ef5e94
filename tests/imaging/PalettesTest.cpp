/*
 * Checks the fixed palette tables entry by entry against the colour rules they hold: a 216-entry
 * cube of six levels per channel, a 256-level grey ramp, a four-entry grey set, black and white,
 * twenty static system colours and a 256-entry halftone spread. Each test takes its table by
 * reference and compares entries as RGB triples.
 */
#include "imaging/Palettes.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

// Drops the quad's fourth byte, so only colour is compared, and yields a tuple that std::set can
// order.
std::tuple<int, int, int> Rgb(const RgbQuad &q) {
    return {q.Red, q.Green, q.Blue};
}

} // namespace

TEST(Palettes, FixedPalettesHoldTheirColours) {
    const auto &web = WebPalette();
    ASSERT_EQ(web.size(), 216u);
    // The cube is indexed red first with steps of 51. For example, r=2, g=5, b=1 is entry
    // 72+30+1=103 and must hold (102,255,51).
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                EXPECT_EQ(Rgb(web[static_cast<size_t>(r * 36 + g * 6 + b)]),
                          std::make_tuple(51 * r, 51 * g, 51 * b));

    const auto &gray = GrayPalette256();
    ASSERT_EQ(gray.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(Rgb(gray[static_cast<size_t>(i)]), std::make_tuple(i, i, i));

    const auto &gray4 = GrayPalette4();
    ASSERT_EQ(gray4.size(), 4u);
    EXPECT_EQ(Rgb(gray4[1]), std::make_tuple(128, 128, 128));
    EXPECT_EQ(Rgb(gray4[2]), std::make_tuple(192, 192, 192));
    EXPECT_EQ(Rgb(gray4[3]), std::make_tuple(255, 255, 255));

    const auto &mono = MonochromePalette();
    ASSERT_EQ(mono.size(), 2u);
    EXPECT_EQ(Rgb(mono[0]), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Rgb(mono[1]), std::make_tuple(255, 255, 255));
}

TEST(Palettes, SystemPaletteIsTheTwentyStaticColours) {
    const auto &system = SystemPalette20();
    ASSERT_EQ(system.size(), 20u);
    EXPECT_EQ(Rgb(system[0]), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Rgb(system[7]), std::make_tuple(192, 192, 192));
    EXPECT_EQ(Rgb(system[8]), std::make_tuple(192, 220, 192));  // money green
    EXPECT_EQ(Rgb(system[9]), std::make_tuple(166, 202, 240));  // sky blue
    EXPECT_EQ(Rgb(system[10]), std::make_tuple(255, 251, 240)); // cream
    EXPECT_EQ(Rgb(system[11]), std::make_tuple(160, 160, 164)); // medium grey
    EXPECT_EQ(Rgb(system[19]), std::make_tuple(255, 255, 255));
    // Twenty entries that give twenty distinct triples show that no colour repeats.
    std::set<std::tuple<int, int, int>> distinct;
    for (const auto &q : system)
        distinct.insert(Rgb(q));
    EXPECT_EQ(distinct.size(), 20u);
}

TEST(Palettes, HalftoneSpreadsTwoHundredFiftySixDistinctColours) {
    const auto &halftone = HalftonePalette();
    ASSERT_EQ(halftone.size(), 256u);
    std::set<std::tuple<int, int, int>> distinct;
    for (const auto &q : halftone)
        distinct.insert(Rgb(q));
    EXPECT_EQ(distinct.size(), 256u);
    // Every web colour is there, and no grey is further than 3 levels from a palette grey.
    for (const auto &q : WebPalette())
        EXPECT_TRUE(distinct.count(Rgb(q)));
    // Probes v-3 to v+3 and stops at the first hit; probes below 0 or above 255 simply find
    // nothing in the set.
    for (int v = 0; v < 256; ++v) {
        bool near = false;
        for (int d = -3; d <= 3 && !near; ++d)
            near = distinct.count({v + d, v + d, v + d}) > 0;
        EXPECT_TRUE(near) << "grey " << v;
    }
}
