/*
 * Checks the shared hover blend table against its formula. The entry for an alpha and a difference
 * is floor(alpha × difference / 256), so a negative product rounds down, away from zero. Blend
 * moves each byte of a picture by the entry for its difference to the matching hover byte, one
 * channel at a time.
 */
#include "ui/HoverBlend.h"

#include <gtest/gtest.h>

#include <cmath>

// Named cases mark the edges. The loops then check all 256 alphas against all 511 differences, and
// ASSERT stops at the first wrong entry.
TEST(HoverBlendTable, EntriesAreTheFloorOfTheProductOver256) {
    struct Case {
        const char *name;
        int alpha, difference, expected;
    };
    // At alpha 255 and difference 255 the product over 256 is 254.004, so even full alpha stays
    // one short going up. By contrast 10 × -3 gives -0.117, which floors to -1.
    const Case cases[] = {
        {"nothing at alpha 0", 0, 255, 0},
        {"nothing for no difference", 200, 0, 0},
        {"full difference at alpha 255", 255, 255, 254},
        {"half way up", 128, 100, 50},
        {"half way down", 128, -100, -50},
        {"small negative rounds away from zero", 10, -3, -1},
        {"smallest negative product", 1, -1, -1},
        {"full difference down", 255, -255, -255},
        {"small positive rounds to zero", 10, 3, 0},
    };
    const HoverBlendTable &table = SharedHoverBlend();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.At(c.alpha, c.difference), c.expected);
    }
    for (int a = 0; a < 256; ++a)
        for (int d = -255; d <= 255; ++d)
            ASSERT_EQ(table.At(a, d), static_cast<int>(std::floor(a * d / 256.0))) << a << " " << d;
}

TEST(HoverBlendTable, BlendMovesEachByteTowardTheHoverPicture) {
    struct Case {
        const char *name;
        uint8_t normal, hover;
        int alpha;
        uint8_t expected;
    };
    const Case cases[] = {
        {"alpha 0 keeps the normal picture", 100, 200, 0, 100},
        {"half way up", 100, 200, 128, 150},
        {"half way down", 200, 100, 128, 150},
        {"darker by one step of 10", 200, 0, 10, 192}, // 200 + floor(-7.8125)
        {"lighter by one step of 10", 0, 200, 10, 7},  // floor(2000/256) = 7
        {"alpha 255 stops one short going up", 0, 255, 255, 254},
        {"alpha 255 reaches black going down", 255, 0, 255, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t pixel[3] = {c.normal, c.normal, c.normal};
        const uint8_t hover[3] = {c.hover, c.hover, c.hover};
        SharedHoverBlend().Blend(pixel, hover, 3, c.alpha);
        for (uint8_t b : pixel)
            EXPECT_EQ(b, c.expected);
    }
}

TEST(HoverBlendTable, BlendTreatsEachChannelOnItsOwn) {
    uint8_t pixel[6] = {0, 128, 255, 10, 20, 30};
    const uint8_t hover[6] = {255, 128, 0, 30, 20, 10};
    SharedHoverBlend().Blend(pixel, hover, 6, 64);
    const uint8_t expected[6] = {63, 128, 191, 15, 20, 25}; // 255 - 63.75 floors to 191
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pixel[i], expected[i]) << i;
}
