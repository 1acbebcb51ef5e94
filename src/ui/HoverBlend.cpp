#include "ui/HoverBlend.h"

HoverBlendTable::HoverBlendTable() {
    for (int a = 0; a < Alphas; ++a)
        for (int d = -255; d <= 255; ++d) {
            // Integer division truncates toward zero; the fade wants the floor, so that
            // fading toward a darker picture moves by whole steps as well.
            const int p = a * d;
            int q = p / 256;
            if (p % 256 != 0 && p < 0)
                --q;
            Table[static_cast<size_t>(a) * Differences + static_cast<size_t>(d + 255)] = q;
        }
}

void HoverBlendTable::Blend(uint8_t *normal, const uint8_t *hover, size_t bytes, int alpha) const {
    const int32_t *row = Table + static_cast<size_t>(alpha) * Differences + 255;
    for (size_t i = 0; i < bytes; ++i)
        normal[i] = static_cast<uint8_t>(normal[i] + row[hover[i] - normal[i]]);
}

const HoverBlendTable &SharedHoverBlend() {
    static const HoverBlendTable table;
    return table;
}
