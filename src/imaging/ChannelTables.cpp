/*
 * Builds channel lookup tables as straight 16.16 fixed-point ramps, with end points chosen from
 * one signed amount.
 */
#include "imaging/ChannelTables.h"

#include <algorithm>

void FillRampTable(ChannelTable& table, int x1, int y1, int x2, int y2) {
    if (x1 < 0 || x2 > 255 || x1 >= x2 || y1 < 0 || y2 > 255 || y1 > y2)
        return;
    // Identity example: (255 + 1) * 65536 / 255 = 65793, so entry 255 is 255 * 65793 / 65536 =
    // 255.
    const int step = ((y2 - y1 + 1) * 65536) / (x2 - x1);
    for (int k = 0; k <= x2 - x1; ++k)
        table[static_cast<size_t>(x1 + k)] = static_cast<uint8_t>((y1 * 65536 + k * step) / 65536);
}

void ChannelTableForAmount(int amount, ChannelTable& table) {
    amount = std::clamp(amount, -255, 255);
    if (amount < 0)
        FillRampTable(table, 0, 0, 255, 255 + amount);
    else
        FillRampTable(table, 0, amount, 255, 255);
}
