#include "imaging/ColorReductionPixels.h"

#include <algorithm>

namespace colour_reduction {

bool ExactColours::Collect(const TDibRaster &picture, int limit) {
    for (uint32_t &k : Keys_)
        k = kEmpty;
    Colours_.clear();
    uint32_t last = kEmpty;
    for (int y = picture.RowCount - 1; y >= 0; --y) {
        const uint8_t *row = picture.Row(y);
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

void ExactColours::MapInto(const TDibRaster &picture, TDibRaster &out) const {
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t *row = picture.Row(y);
        uint8_t *dst = out.Row(y);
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

namespace {

int LeastDistance(int v, int lo) {
    return v < lo ? lo - v : (v > lo + 7 ? v - lo - 7 : 0);
}
int GreatestDistance(int v, int lo) {
    return std::max(std::abs(v - lo), std::abs(v - lo - 7));
}

} // namespace

NearestMapper::NearestMapper(const ColorTable &palette) : Palette_(palette), CellStart_(32768, -1) {
    Candidates_.reserve(1 << 16);
}

int NearestMapper::BuildCell(int cell) {
    const int lo[3] = {(cell >> 10) << 3, ((cell >> 5) & 31) << 3, (cell & 31) << 3};
    int bound = 1 << 30;
    for (const RgbQuad &p : Palette_)
        bound = std::min(bound, GreatestDistance(p.Red, lo[0]) + GreatestDistance(p.Green, lo[1]) +
                                    GreatestDistance(p.Blue, lo[2]));
    const int start = static_cast<int>(Candidates_.size());
    Candidates_.push_back(0);
    int count = 0;
    for (size_t i = 0; i < Palette_.size(); ++i) {
        const RgbQuad &p = Palette_[i];
        if (LeastDistance(p.Red, lo[0]) + LeastDistance(p.Green, lo[1]) +
                LeastDistance(p.Blue, lo[2]) <=
            bound) {
            Candidates_.push_back(static_cast<uint8_t>(i));
            ++count;
        }
    }
    Candidates_[static_cast<size_t>(start)] = static_cast<uint8_t>(count);
    CellStart_[static_cast<size_t>(cell)] = start;
    return start;
}

void NearestMapper::MapInto(const TDibRaster &picture, TDibRaster &out) {
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t *row = picture.Row(y);
        uint8_t *dst = out.Row(y);
        // Runs of one colour are common in frames; they cost one search.
        uint32_t last = 0xFFFFFFFFu;
        uint8_t lastIndex = 0;
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t rgb = PixelRgb(picture, row, x);
            if (rgb != last) {
                last = rgb;
                lastIndex = (*this)(rgb);
            }
            dst[x] = lastIndex;
        }
    }
}

} // namespace colour_reduction
