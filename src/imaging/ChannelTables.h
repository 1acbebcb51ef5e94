#pragma once

#include <array>
#include <cstdint>

// A byte-to-byte mapping applied to one colour channel.
using ChannelTable = std::array<uint8_t, 256>;

// Sets table[x1..x2] to a straight ramp from y1 towards y2 in 16.16 fixed point; entries
// outside x1..x2 are left as they are. The step is taken over y2 - y1 + 1 levels, so the
// ramp 0..255 -> 0..255 is the identity and 0..255 -> 0..85 gives (i * 22102) >> 16.
// Needs 0 <= x1 < x2 <= 255 and 0 <= y1 <= y2 <= 255; other arguments leave the table
// unchanged.
void FillRampTable(ChannelTable& table, int x1, int y1, int x2, int y2);

// The table that a colour-balance amount in -255..255 stands for: 0 is the identity,
// negative amounts darken towards the all-zero table at -255, positive amounts lift the
// dark end. Amounts beyond -255..255 count as the nearest end.
void ChannelTableForAmount(int amount, ChannelTable& table);
