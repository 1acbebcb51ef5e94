#include "imaging/ColorReductionPixels.h"

namespace colour_reduction {

bool ExactColours::Collect(const TDibRaster& picture, int limit) {
    for (uint32_t& k : Keys_)
        k = kEmpty;
    Colours_.clear();
    uint32_t last = kEmpty;
    for (int y = picture.RowCount - 1; y >= 0; --y) {
        const uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t rgb = PixelRgb(picture, row, x);
            // Neighbouring pixels usually repeat a colour; skip the table for them.
            if (rgb == last)
                continue;
            last = rgb;
            uint32_t slot = Hash(rgb);
            while (Keys_[slot] != kEmpty && Keys_[slot] != rgb)
                slot = (slot + 1) & (kSlots - 1);
            if (Keys_[slot] == rgb)
                continue;
            if (static_cast<int>(Colours_.size()) >= limit)
                return false;
            Keys_[slot] = rgb;
            Values_[slot] = static_cast<uint8_t>(Colours_.size());
            Colours_.push_back({static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                static_cast<uint8_t>(rgb >> 16), 0});
        }
    }
    return true;
}

uint8_t ExactColours::IndexOf(uint32_t rgb) const {
    uint32_t slot = Hash(rgb);
    while (Keys_[slot] != rgb)
        slot = (slot + 1) & (kSlots - 1);
    return Values_[slot];
}

void ExactColours::MapInto(const TDibRaster& picture, TDibRaster& out) const {
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t* row = picture.Row(y);
        uint8_t* dst = out.Row(y);
        uint32_t last = kEmpty;
        uint8_t lastIndex = 0;
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t rgb = PixelRgb(picture, row, x);
            if (rgb != last) {
                last = rgb;
                lastIndex = IndexOf(rgb);
            }
            dst[x] = lastIndex;
        }
    }
}

} // namespace colour_reduction
