/*
 * Checks that FillRampTable writes a fixed-point ramp over exactly the inclusive index span it is
 * given and leaves every other entry alone. It also checks that a table given an empty, falling or
 * negative span stays as it was. Then it checks ChannelTableForAmount's ends, midpoint and
 * non-decreasing shape across signed amounts.
 */
#include "imaging/ChannelTables.h"

#include <gtest/gtest.h>

TEST(FillRampTable, RampsInFixedPointAndLeavesTheRest) {
    ChannelTable third{};
    FillRampTable(third, 0, 0, 255, 85);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(third[i], (i * 22102) >> 16) << i;
    EXPECT_EQ(third[255], 85);

    ChannelTable partial;
    partial.fill(7);
    FillRampTable(partial, 10, 100, 20, 200);
    EXPECT_EQ(partial[9], 7);
    EXPECT_EQ(partial[10], 100);
    // Index 15 is five steps past the start: 5 * 661913 / 65536 = 50, so the entry is 150.
    EXPECT_EQ(partial[15], 100 + 5 * ((101 * 65536) / 10) / 65536);
    EXPECT_EQ(partial[20], 200);
    EXPECT_EQ(partial[21], 7);

    ChannelTable untouched;
    untouched.fill(9);
    FillRampTable(untouched, 20, 0, 20, 255);   // no span
    FillRampTable(untouched, 0, 200, 255, 100); // falling
    FillRampTable(untouched, -1, 0, 255, 255);
    for (uint8_t v : untouched)
        ASSERT_EQ(v, 9);
}

struct AmountCase {
    const char* name;
    int amount;
    uint8_t at0, at128, at255;
};
// The -128 row maps 128 to 64 and 255 to 127, and the positive row raises the low end to the
// amount while 255 stays white.
const AmountCase kAmounts[] = {
    {"zero is the identity", 0, 0, 128, 255},
    {"-255 clears the channel", -255, 0, 0, 0},
    {"below -255 counts as -255", -1000, 0, 0, 0},
    {"-128 halves", -128, 0, 64, 127},
    {"positive lifts the dark end", 100, 100, 178, 255},
    {"255 is all white", 255, 255, 255, 255},
};

TEST(ChannelTableForAmount, Amounts) {
    for (const auto& c : kAmounts) {
        SCOPED_TRACE(c.name);
        ChannelTable table{};
        ChannelTableForAmount(c.amount, table);
        EXPECT_EQ(table[0], c.at0);
        EXPECT_EQ(table[128], c.at128);
        EXPECT_EQ(table[255], c.at255);
        // Whatever the amount, a table may never fall from one index to the next.
        for (int i = 1; i < 256; ++i)
            ASSERT_GE(table[i], table[i - 1]) << i;
    }
    ChannelTable identity{};
    ChannelTableForAmount(0, identity);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(identity[i], i);
}
