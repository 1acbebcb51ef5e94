#include "imaging/BoxSplitQuantizer.h"

#include "imaging/ColorReductionPixels.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace colour_reduction;

namespace {

constexpr int kLevels = 32;
constexpr int kCells = kLevels * kLevels * kLevels;

struct CellStats {
    uint64_t Count = 0;
    uint64_t Sum[3] = {0, 0, 0}; // red, green, blue
};

struct Box {
    int Lo[3], Hi[3]; // inclusive cell levels per axis: red, green, blue
    CellStats Total;
    // The best split found for this box: its gain, axis and the last level of the lower part.
    double Gain = 0;
    int Axis = -1;
    int Cut = 0;
};

int CellIndex(int r, int g, int b) {
    return (r << 10) | (g << 5) | b;
}

// Sum of squared channel sums over the count: the part of the box's squared error that a
// split can remove, so the gain of a split is what its two parts add over the whole box.
double Weight(const CellStats &s) {
    if (s.Count == 0)
        return 0;
    double w = 0;
    for (uint64_t v : s.Sum)
        w += static_cast<double>(v) * static_cast<double>(v);
    return w / static_cast<double>(s.Count);
}

void Accumulate(CellStats &into, const CellStats &s) {
    into.Count += s.Count;
    for (int c = 0; c < 3; ++c)
        into.Sum[c] += s.Sum[c];
}

// Projects the box onto each axis and finds the cut whose parts have the greatest
// variance between them (n1 n2 / n times the squared distance of their means, which
// equals the weight of the parts minus the weight of the whole).
void FindBestSplit(Box &box, const std::vector<CellStats> &histogram) {
    std::array<std::array<CellStats, kLevels>, 3> planes{};
    CellStats total;
    for (int r = box.Lo[0]; r <= box.Hi[0]; ++r)
        for (int g = box.Lo[1]; g <= box.Hi[1]; ++g)
            for (int b = box.Lo[2]; b <= box.Hi[2]; ++b) {
                const CellStats &s = histogram[static_cast<size_t>(CellIndex(r, g, b))];
                if (s.Count == 0)
                    continue;
                Accumulate(planes[0][static_cast<size_t>(r)], s);
                Accumulate(planes[1][static_cast<size_t>(g)], s);
                Accumulate(planes[2][static_cast<size_t>(b)], s);
                Accumulate(total, s);
            }
    box.Total = total;
    box.Gain = 0;
    box.Axis = -1;
    const double whole = Weight(total);
    for (int axis = 0; axis < 3; ++axis) {
        CellStats lower;
        for (int cut = box.Lo[axis]; cut < box.Hi[axis]; ++cut) {
            Accumulate(lower, planes[static_cast<size_t>(axis)][static_cast<size_t>(cut)]);
            if (lower.Count == 0)
                continue;
            if (lower.Count == total.Count)
                break;
            CellStats upper;
            upper.Count = total.Count - lower.Count;
            for (int c = 0; c < 3; ++c)
                upper.Sum[c] = total.Sum[c] - lower.Sum[c];
            const double gain = Weight(lower) + Weight(upper) - whole;
            if (gain > box.Gain) {
                box.Gain = gain;
                box.Axis = axis;
                box.Cut = cut;
            }
        }
    }
}

} // namespace

BoxSplitPalette BoxSplitQuantize(const TDibRaster &picture, int colours) {
    colours = std::clamp(colours, 1, 256);
    std::vector<CellStats> histogram(kCells);
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t *row = picture.Row(y);
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t rgb = PixelRgb(picture, row, x);
            const int red = static_cast<int>(rgb >> 16), green = static_cast<int>((rgb >> 8) & 255),
                      blue = static_cast<int>(rgb & 255);
            CellStats &s = histogram[static_cast<size_t>(BoxSplitPalette::Cell(red, green, blue))];
            ++s.Count;
            s.Sum[0] += static_cast<uint64_t>(red);
            s.Sum[1] += static_cast<uint64_t>(green);
            s.Sum[2] += static_cast<uint64_t>(blue);
        }
    }

    std::vector<Box> boxes;
    boxes.reserve(static_cast<size_t>(colours));
    boxes.push_back(Box{{0, 0, 0}, {kLevels - 1, kLevels - 1, kLevels - 1}, {}});
    FindBestSplit(boxes[0], histogram);
    while (static_cast<int>(boxes.size()) < colours) {
        auto best = std::max_element(boxes.begin(), boxes.end(),
                                     [](const Box &a, const Box &b) { return a.Gain < b.Gain; });
        if (best->Axis < 0)
            break; // no box holds two colour cells any more
        Box upper = *best;
        upper.Lo[best->Axis] = best->Cut + 1;
        best->Hi[best->Axis] = best->Cut;
        FindBestSplit(*best, histogram);
        FindBestSplit(upper, histogram);
        boxes.push_back(upper);
    }

    BoxSplitPalette result;
    result.CellEntry.assign(kCells, 0);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box &box = boxes[i];
        RgbQuad mean{};
        if (box.Total.Count > 0) {
            const double n = static_cast<double>(box.Total.Count);
            auto channel = [&](int c) {
                return static_cast<uint8_t>(std::lround(static_cast<double>(box.Total.Sum[c]) / n));
            };
            mean = {channel(2), channel(1), channel(0), 0};
        }
        result.Palette.push_back(mean);
        for (int r = box.Lo[0]; r <= box.Hi[0]; ++r)
            for (int g = box.Lo[1]; g <= box.Hi[1]; ++g)
                for (int b = box.Lo[2]; b <= box.Hi[2]; ++b)
                    result.CellEntry[static_cast<size_t>(CellIndex(r, g, b))] =
                        static_cast<uint8_t>(i);
    }
    return result;
}
