#include "imaging/ColorReductionPixels.h"

#include "imaging/ParallelParts.h"
#include "imaging/VectorClones.h"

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

template <int Bytes>
STILLREEL_VECTOR_CLONES void PackDirectRow(const uint8_t *__restrict row, uint32_t *__restrict out,
                                           int width) {
    for (int x = 0; x < width; ++x, row += Bytes)
        out[x] = PackRgb(row[2], row[1], row[0]);
}

void PackRow(const TDibRaster &picture, int y, uint32_t *out) {
    const uint8_t *row = picture.Row(y);
    switch (picture.BitsPerPixel) {
    case 24:
        PackDirectRow<3>(row, out, picture.Width);
        break;
    case 32:
        PackDirectRow<4>(row, out, picture.Width);
        break;
    default:
        for (int x = 0; x < picture.Width; ++x)
            out[x] = PixelRgb(picture, row, x);
    }
}

namespace {

std::vector<int> ListCells(const std::vector<uint8_t> &used) {
    std::vector<int> cells;
    for (int cell = 0; cell < kCellCount; ++cell)
        if (used[static_cast<size_t>(cell)])
            cells.push_back(cell);
    return cells;
}

} // namespace

std::vector<int> CellsUsedBy(const TDibRaster &picture) {
    std::vector<uint8_t> used(kCellCount, 0);
    std::vector<uint32_t> packed(static_cast<size_t>(picture.Width));
    for (int y = 0; y < picture.RowCount; ++y) {
        PackRow(picture, y, packed.data());
        for (uint32_t rgb : packed)
            used[static_cast<size_t>(CellOf(rgb))] = 1;
    }
    return ListCells(used);
}

std::vector<int> CellsUsedBy(const std::vector<uint32_t> &colours) {
    std::vector<uint8_t> used(kCellCount, 0);
    for (uint32_t rgb : colours)
        used[static_cast<size_t>(CellOf(rgb))] = 1;
    return ListCells(used);
}

std::vector<int> AllCells() {
    std::vector<int> cells(kCellCount);
    for (int cell = 0; cell < kCellCount; ++cell)
        cells[static_cast<size_t>(cell)] = cell;
    return cells;
}

namespace {

// The palette as one array per channel, so the distances of every entry to a cell are
// worked out in vector registers.
struct PaletteLanes {
    explicit PaletteLanes(const ColorTable &palette) : Size(static_cast<int>(palette.size())) {
        for (size_t i = 0; i < palette.size(); ++i) {
            Channel[0][i] = palette[i].Red;
            Channel[1][i] = palette[i].Green;
            Channel[2][i] = palette[i].Blue;
        }
    }
    int Size;
    int32_t Channel[3][256] = {};
};

// Lists the candidates of a cell in entry order and returns how many there are. Each
// channel of a cell spans the eight values lo .. lo + 7.
STILLREEL_VECTOR_CLONES int FindCandidates(const PaletteLanes &palette, int cell,
                                           uint8_t *candidates) {
    const int lo[3] = {(cell >> 10) << 3, ((cell >> 5) & 31) << 3, (cell & 31) << 3};
    const int n = palette.Size;
    int32_t least[256];
    int bound = 1 << 30;
    for (int i = 0; i < n; ++i) {
        int greatestSum = 0, leastSum = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const int below = lo[channel] - palette.Channel[channel][i];
            const int above = palette.Channel[channel][i] - lo[channel] - 7;
            greatestSum += std::max(-below, -above);
            leastSum += std::max(std::max(below, above), 0);
        }
        least[i] = leastSum;
        bound = std::min(bound, greatestSum);
    }
    int count = 0;
    for (int i = 0; i < n; ++i) {
        candidates[count] = static_cast<uint8_t>(i);
        count += least[i] <= bound;
    }
    return count;
}

} // namespace

NearestMapper::NearestMapper(const ColorTable &palette, const std::vector<int> &cells, int threads)
    : CellChunks_(kCellCount, 0) {
    const PaletteLanes lanes(palette);
    const int parts = parallel_parts::ThreadsFor(threads, static_cast<int64_t>(cells.size()) * 16);
    // Each part lists its cells' chunks on its own; the lists are joined in part order.
    std::vector<std::vector<Chunk>> found(static_cast<size_t>(parts));
    parallel_parts::RunParts(parts, [&](int part) {
        const auto range = parallel_parts::PartOf(static_cast<int64_t>(cells.size()), part, parts);
        std::vector<Chunk> &chunks = found[static_cast<size_t>(part)];
        chunks.reserve(static_cast<size_t>(range.End - range.Begin) * 2);
        for (int64_t i = range.Begin; i < range.End; ++i) {
            const int cell = cells[static_cast<size_t>(i)];
            const auto first = static_cast<int32_t>(chunks.size());
            uint8_t candidates[256];
            const int count = FindCandidates(lanes, cell, candidates);
            for (int start = 0; start < count; start += 16) {
                Chunk &chunk = chunks.emplace_back();
                for (int k = 0; k < 16; ++k) {
                    const int entry = candidates[std::min(start + k, count - 1)];
                    for (int channel = 0; channel < 3; ++channel)
                        chunk.Channel[channel][k] =
                            static_cast<uint8_t>(lanes.Channel[channel][entry]);
                    chunk.Entry[k] = static_cast<uint8_t>(entry);
                }
            }
            CellChunks_[static_cast<size_t>(cell)] =
                first << 5 | static_cast<int32_t>(chunks.size() - static_cast<size_t>(first));
        }
    });
    size_t total = 0;
    for (const auto &chunks : found)
        total += chunks.size();
    Chunks_.reserve(total);
    for (int part = 0; part < parts; ++part) {
        const auto range = parallel_parts::PartOf(static_cast<int64_t>(cells.size()), part, parts);
        const auto base = static_cast<int32_t>(Chunks_.size());
        for (int64_t i = range.Begin; i < range.End; ++i)
            CellChunks_[static_cast<size_t>(cells[static_cast<size_t>(i)])] += base << 5;
        const auto &chunks = found[static_cast<size_t>(part)];
        Chunks_.insert(Chunks_.end(), chunks.begin(), chunks.end());
    }
}

namespace {

// Runs of one colour are common in frames; they cost one search.
STILLREEL_VECTOR_CLONES void MapRow(const NearestMapper &nearest, const uint32_t *__restrict row,
                                    uint8_t *__restrict out, int width) {
    uint32_t last = 0xFFFFFFFFu;
    uint8_t lastIndex = 0;
    for (int x = 0; x < width; ++x) {
        if (row[x] != last) {
            last = row[x];
            lastIndex = nearest(last);
        }
        out[x] = lastIndex;
    }
}

} // namespace

void NearestMapper::MapInto(const TDibRaster &picture, TDibRaster &out, int threads) const {
    const int parts =
        parallel_parts::ThreadsFor(threads, static_cast<int64_t>(picture.Width) * picture.RowCount);
    parallel_parts::RunParts(parts, [&](int part) {
        const auto rows = parallel_parts::PartOf(picture.RowCount, part, parts);
        std::vector<uint32_t> packed(static_cast<size_t>(picture.Width));
        for (auto y = static_cast<int>(rows.Begin); y < rows.End; ++y) {
            PackRow(picture, y, packed.data());
            MapRow(*this, packed.data(), out.Row(y), picture.Width);
        }
    });
}

} // namespace colour_reduction
