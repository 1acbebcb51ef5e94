#include "imaging/ColorReduction.h"

#include "imaging/BoxSplitQuantizer.h"
#include "imaging/ColorReductionPixels.h"
#include "imaging/NeuQuant.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace colour_reduction;

namespace {

constexpr int64_t kRefineSamples = 262144;
constexpr int kRefinePasses = 3;

bool AllGrey(const TDibRaster &picture) {
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t *row = picture.Row(y);
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t rgb = PixelRgb(picture, row, x);
            if ((rgb >> 16) != (rgb & 255) || ((rgb >> 8) & 255) != (rgb & 255))
                return false;
        }
    }
    return true;
}

IndexedPicture GreyRamp(const TDibRaster &picture, int count) {
    ColorTable ramp;
    for (int q = 0; q < count; ++q) {
        const auto v = static_cast<uint8_t>(q * 256 / count);
        ramp.push_back({v, v, v, 0});
    }
    IndexedPicture out = MakeIndexed(picture, ramp);
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t *row = picture.Row(y);
        uint8_t *dst = out.Raster.Row(y);
        for (int x = 0; x < picture.Width; ++x)
            dst[x] = static_cast<uint8_t>((PixelRgb(picture, row, x) & 255) * count / 256);
    }
    return out;
}

// The network settles near, not at, the colours that serve the picture best. A few Lloyd
// passes finish the job: every entry moves to the mean of the sampled pixels that take
// it, which lowers their squared error. The sample is scattered over the whole picture
// by stepping a prime that does not divide the pixel count.
void RefinePalette(const TDibRaster &picture, ColorTable &palette) {
    const int64_t pixels = static_cast<int64_t>(picture.Width) * picture.RowCount;
    if (pixels == 0)
        return;
    const int64_t count = std::min<int64_t>(pixels, kRefineSamples);
    int64_t step = 503;
    for (int64_t prime : {499, 491, 487, 503})
        if (pixels % prime != 0) {
            step = prime;
            break;
        }
    std::vector<uint32_t> samples(static_cast<size_t>(count));
    int64_t position = 0;
    for (auto &sample : samples) {
        sample = PixelRgb(picture, picture.Row(static_cast<int>(position / picture.Width)),
                          static_cast<int>(position % picture.Width));
        position = (position + step) % pixels;
    }
    struct Sum {
        int64_t Count, Red, Green, Blue;
    };
    std::vector<Sum> sums(palette.size());
    for (int pass = 0; pass < kRefinePasses; ++pass) {
        std::fill(sums.begin(), sums.end(), Sum{0, 0, 0, 0});
        NearestMapper nearest(palette);
        for (uint32_t rgb : samples) {
            Sum &s = sums[nearest(rgb)];
            ++s.Count;
            s.Red += rgb >> 16;
            s.Green += (rgb >> 8) & 255;
            s.Blue += rgb & 255;
        }
        for (size_t i = 0; i < palette.size(); ++i) {
            const Sum &s = sums[i];
            if (s.Count == 0)
                continue;
            auto mean = [&](int64_t total) {
                return static_cast<uint8_t>((total + s.Count / 2) / s.Count);
            };
            palette[i] = {mean(s.Blue), mean(s.Green), mean(s.Red), 0};
        }
    }
}

} // namespace

IndexedPicture PaletteQuantizer(const TDibRaster &picture, int colours) {
    colours = std::clamp(colours, 2, 256);
    if (AllGrey(picture))
        return GreyRamp(picture, colours);

    ExactColours exact;
    if (exact.Collect(picture, colours)) {
        IndexedPicture out = MakeIndexed(picture, exact.Colours());
        exact.MapInto(picture, out.Raster);
        return out;
    }

    if (colours < 128) {
        const BoxSplitPalette boxes = BoxSplitQuantize(picture, colours);
        IndexedPicture out = MakeIndexed(picture, boxes.Palette);
        for (int y = 0; y < picture.RowCount; ++y) {
            const uint8_t *row = picture.Row(y);
            uint8_t *dst = out.Raster.Row(y);
            for (int x = 0; x < picture.Width; ++x) {
                const uint32_t rgb = PixelRgb(picture, row, x);
                dst[x] = boxes.CellEntry[static_cast<size_t>(BoxSplitPalette::Cell(
                    static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 255),
                    static_cast<int>(rgb & 255)))];
            }
        }
        return out;
    }

    const int64_t pixels = static_cast<int64_t>(picture.Width) * picture.RowCount;
    ColorTable palette = NeuQuantPalette(picture, NeuQuantSamplingFactor(pixels), colours);
    RefinePalette(picture, palette);
    IndexedPicture out = MakeIndexed(picture, palette);
    NearestMapper(palette).MapInto(picture, out.Raster);
    return out;
}
