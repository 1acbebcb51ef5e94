/*
 * Reduces a picture to at most `colours` palette entries, held within 2..256, by the first route
 * that fits. An all-grey picture maps onto an evenly spaced grey ramp. A picture with no more
 * distinct colours than allowed keeps them exactly. Below 128 colours, box splitting gives a
 * palette and a per-cell lookup. Otherwise NeuQuant learns a palette, a few Lloyd mean passes over
 * a scattered sample refine it, and each pixel is mapped to its nearest entry.
 */
#include "imaging/ColorReduction.h"

#include "imaging/BoxSplitQuantizer.h"
#include "imaging/ColorReductionPixels.h"
#include "imaging/NeuQuant.h"
#include "imaging/ParallelParts.h"
#include "imaging/VectorClones.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace colour_reduction;

namespace {

// A picture with fewer pixels than this gives one sample per pixel.
constexpr int64_t kRefineSamples = 262144;
constexpr int kRefinePasses = 3;

bool AllGrey(const TDibRaster &picture) {
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t *row = picture.Row(y);
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t rgb = PixelRgb(picture, row, x);
            // GreyRamp reads only the blue byte, which is exact only when all three channels
            // agree.
            if ((rgb >> 16) != (rgb & 255) || ((rgb >> 8) & 255) != (rgb & 255))
                return false;
        }
    }
    return true;
}

IndexedPicture GreyRamp(const TDibRaster &picture, int count) {
    ColorTable ramp;
    for (int q = 0; q < count; ++q) {
        // Entries are spaced 256 / count apart; with count 4 they are 0, 64, 128 and 192.
        const auto v = static_cast<uint8_t>(q * 256 / count);
        ramp.push_back({v, v, v, 0});
    }
    IndexedPicture out = MakeIndexed(picture, ramp);
    for (int y = 0; y < picture.RowCount; ++y) {
        const uint8_t *row = picture.Row(y);
        uint8_t *dst = out.Raster.Row(y);
        // The index is blue * count / 256, always below count since blue is at most 255; blue 200
        // with count 4 gives 800 / 256 = 3, the entry 192.
        for (int x = 0; x < picture.Width; ++x)
            dst[x] = static_cast<uint8_t>((PixelRgb(picture, row, x) & 255) * count / 256);
    }
    return out;
}

// The sample the mean passes below learn from: up to kRefineSamples pixels scattered over
// the whole picture.
std::vector<uint32_t> RefineSample(const TDibRaster &picture) {
    const int64_t pixels = static_cast<int64_t>(picture.Width) * picture.RowCount;
    std::vector<uint32_t> samples(static_cast<size_t>(std::min<int64_t>(pixels, kRefineSamples)));
    ScatteredPixels scattered(picture);
    for (auto &sample : samples) {
        sample = scattered.Current();
        scattered.Advance();
    }
    return samples;
}

struct Sum {
    int64_t Count, Red, Green, Blue;
};

STILLREEL_VECTOR_CLONES void AddToNearest(const NearestMapper &nearest,
                                          const uint32_t *__restrict samples, int64_t count,
                                          Sum *__restrict sums) {
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t rgb = samples[i];
        // The mapper gives an index into the palette, so `sums` must hold one Sum per palette
        // entry.
        Sum &s = sums[nearest(rgb)];
        ++s.Count;
        s.Red += rgb >> 16;
        s.Green += (rgb >> 8) & 255;
        s.Blue += rgb & 255;
    }
}

// The network settles near, not at, the colours that serve the picture best. A few Lloyd
// passes finish the job: every entry moves to the mean of the sampled pixels that take
// it, which lowers their squared error. The sample is split over the threads, each
// summing on its own; whole-number sums add up the same in any order.
void RefinePalette(const std::vector<uint32_t> &samples, ColorTable &palette, int threads) {
    if (samples.empty())
        return;
    const std::vector<int> cells = CellsUsedBy(samples);
    const int parts = parallel_parts::ThreadsFor(threads, static_cast<int64_t>(samples.size()));
    // The per-part sums are allocated once and cleared inside each part on every pass, so no
    // thread touches another's totals.
    std::vector<std::vector<Sum>> partSums(static_cast<size_t>(parts),
                                           std::vector<Sum>(palette.size()));
    for (int pass = 0; pass < kRefinePasses; ++pass) {
        // The mapper is rebuilt each pass because the previous pass moved the entries.
        const NearestMapper nearest(palette, cells, threads);
        parallel_parts::RunParts(parts, [&](int part) {
            const auto range =
                parallel_parts::PartOf(static_cast<int64_t>(samples.size()), part, parts);
            std::vector<Sum> &sums = partSums[static_cast<size_t>(part)];
            std::fill(sums.begin(), sums.end(), Sum{0, 0, 0, 0});
            AddToNearest(nearest, samples.data() + range.Begin, range.End - range.Begin,
                         sums.data());
        });
        for (size_t i = 0; i < palette.size(); ++i) {
            Sum s{0, 0, 0, 0};
            for (const auto &sums : partSums) {
                s.Count += sums[i].Count;
                s.Red += sums[i].Red;
                s.Green += sums[i].Green;
                s.Blue += sums[i].Blue;
            }
            // An entry that no sample chose keeps its colour rather than dividing by zero.
            if (s.Count == 0)
                continue;
            auto mean = [&](int64_t total) {
                // Rounds half up: a total of 5 over 2 samples gives (5 + 1) / 2 = 3.
                return static_cast<uint8_t>((total + s.Count / 2) / s.Count);
            };
            palette[i] = {mean(s.Blue), mean(s.Green), mean(s.Red), 0};
        }
    }
}

} // namespace

IndexedPicture PaletteQuantizer(const TDibRaster &picture, int colours, int threads) {
    colours = std::clamp(colours, 2, 256);
    if (AllGrey(picture))
        return GreyRamp(picture, colours);

    ExactColours exact;
    if (exact.Collect(picture, colours)) {
        IndexedPicture out = MakeIndexed(picture, exact.Colours());
        exact.MapInto(picture, out.Raster);
        return out;
    }

    // Below 128 colours the box-split palette is used and the network is skipped.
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

    // The network learns one sample after another, so it keeps one thread; meanwhile
    // another gathers what the mean passes and the final mapping need.
    const int64_t pixels = static_cast<int64_t>(picture.Width) * picture.RowCount;
    const int parts = parallel_parts::ThreadsFor(threads, pixels);
    ColorTable palette;
    std::vector<uint32_t> samples;
    std::vector<int> cells;
    auto learn = [&] {
        palette = NeuQuantPalette(picture, NeuQuantSamplingFactor(pixels), colours);
    };
    auto gather = [&] {
        samples = RefineSample(picture);
        cells = CellsUsedBy(picture);
    };
    // The two jobs write different variables, so they can run at once; with one part they run in
    // turn.
    if (parts > 1) {
        parallel_parts::RunParts(2, [&](int part) { part == 0 ? learn() : gather(); });
    } else {
        learn();
        gather();
    }
    // The refinement and the final mapping both need the learned palette and the gathered sample
    // and cells, so they follow both jobs.
    RefinePalette(samples, palette, parts);
    IndexedPicture out = MakeIndexed(picture, palette);
    NearestMapper(palette, cells, parts).MapInto(picture, out.Raster, parts);
    return out;
}
