#pragma once

#include <cstddef>
#include <cstdint>

// The fade of the picture button, one table look-up and one addition per byte:
// entry [a][d + 255] of the product table is floor(a * d / 256) for a in 0..255 and
// d in -255..255.
class HoverBlendTable {
  public:
    static constexpr int Alphas = 256;
    static constexpr int Differences = 511;

    HoverBlendTable();
    int32_t At(int alpha, int difference) const {
        return Table[static_cast<size_t>(alpha) * Differences +
                     static_cast<size_t>(difference + 255)];
    }

    // n := n + floor(alpha * (h - n) / 256) for every byte of the normal picture; the
    // result stays in normal. Both spans hold the same number of bytes.
    void Blend(uint8_t *normal, const uint8_t *hover, size_t bytes, int alpha) const;

  private:
    int32_t Table[Alphas * Differences];
};

// The table every picture button shares: it is the same for all of them.
const HoverBlendTable &SharedHoverBlend();
