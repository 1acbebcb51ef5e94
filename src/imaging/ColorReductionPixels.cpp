#include "imaging/ColorReductionPixels.h"

#include "imaging/ParallelParts.h"
#include "imaging/VectorClones.h"

#include <algorithm>

namespace colour_reduction {

ScatteredPixels::ScatteredPixels(const TDibRaster &picture)
    : Picture_(picture), Pixels_(static_cast<int64_t>(picture.Width) * picture.RowCount) {
    Step_ = 503;
    for (int64_t prime : {499, 491, 487, 503})
        if (Pixels_ % prime != 0) {
            Step_ = prime;
            break;
        }
    Step_ %= std::max<int64_t>(Pixels_, 1);
    StepX_ = static_cast<int>(Step_ % std::max(picture.Width, 1));
    StepY_ = static_cast<int>(Step_ / std::max(picture.Width, 1));
}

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

// Palette entries as one array per channel, so the distances of every entry to a box of
// colours are worked out in vector registers.
struct EntryLanes {
    int Size = 0;
    alignas(32) int16_t Channel[3][256]; // red, green, blue
    uint8_t Entry[256];

    void Add(int16_t red, int16_t green, int16_t blue, uint8_t entry) {
        Channel[0][Size] = red;
        Channel[1][Size] = green;
        Channel[2][Size] = blue;
        Entry[Size++] = entry;
    }
};

EntryLanes LanesOf(const ColorTable &palette) {
    EntryLanes lanes;
    for (size_t i = 0; i < palette.size(); ++i)
        lanes.Add(palette[i].Red, palette[i].Green, palette[i].Blue, static_cast<uint8_t>(i));
    return lanes;
}

// The colours whose channels each lie in lo .. lo + Reach.
struct ColourBox {
    int Lo[3];
    int Reach;
};

// Keeps of `from`, in order, the entries that can be nearest somewhere in the box: those
// whose least distance to the box is no more than the smallest greatest distance of any
// entry. A smaller box inside a larger one keeps a subset of the larger box's entries, and
// the entry with the smallest greatest distance is always among them, so the search for a
// cell may start from the candidates of a box around it.
STILLREEL_VECTOR_CLONES void FindCandidates(const EntryLanes &from, const ColourBox &box,
                                            EntryLanes &kept) {
    const int n = from.Size;
    int16_t least[256];
    int bound = 1 << 14;
    for (int i = 0; i < n; ++i) {
        int greatestSum = 0, leastSum = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const int below = box.Lo[channel] - from.Channel[channel][i];
            const int above = from.Channel[channel][i] - box.Lo[channel] - box.Reach;
            greatestSum += std::max(-below, -above);
            leastSum += std::max(std::max(below, above), 0);
        }
        least[i] = static_cast<int16_t>(leastSum);
        bound = std::min(bound, greatestSum);
    }
    kept.Size = 0;
    for (int i = 0; i < n; ++i) {
        const int at = kept.Size;
        for (int channel = 0; channel < 3; ++channel)
            kept.Channel[channel][at] = from.Channel[channel][i];
        kept.Entry[at] = from.Entry[i];
        kept.Size += least[i] <= bound;
    }
}

// Cells are searched through the boxes of eight cells (two per channel) that hold them.
constexpr int kBoxCount = kCellCount / 8;

ColourBox BoxAround(int box) {
    return {{(box >> 8) << 4, ((box >> 4) & 15) << 4, (box & 15) << 4}, 15};
}

ColourBox CellBox(int cell) {
    return {{(cell >> 10) << 3, ((cell >> 5) & 31) << 3, (cell & 31) << 3}, 7};
}

int BoxOf(int cell) {
    return (cell >> 11) << 8 | ((cell >> 6) & 15) << 4 | ((cell >> 1) & 15);
}

// A cell's place among the eight of its box: 4 * red bit + 2 * green bit + blue bit.
int PlaceInBox(int cell) {
    return (cell >> 10 & 1) << 2 | (cell >> 5 & 1) << 1 | (cell & 1);
}

// The cell at place k of a box.
int CellOfBox(int box, int k) {
    return (((box >> 8) << 1 | k >> 2) << 10) | ((((box >> 4) & 15) << 1 | ((k >> 1) & 1)) << 5) |
           ((box & 15) << 1 | (k & 1));
}

} // namespace

NearestMapper::NearestMapper(const ColorTable &palette, const std::vector<int> &cells, int threads)
    : CellChunks_(kCellCount, 0) {
    const EntryLanes lanes = LanesOf(palette);
    // The boxes that hold the named cells, each with the cells it holds as eight bits.
    std::vector<uint8_t> cellsOfBox(kBoxCount, 0);
    for (int cell : cells)
        cellsOfBox[static_cast<size_t>(BoxOf(cell))] |= static_cast<uint8_t>(1 << PlaceInBox(cell));
    std::vector<int> boxes;
    for (int box = 0; box < kBoxCount; ++box)
        if (cellsOfBox[static_cast<size_t>(box)])
            boxes.push_back(box);

    const int parts = parallel_parts::ThreadsFor(threads, static_cast<int64_t>(cells.size()) * 16);
    // Each part lists its boxes' chunks on its own; the lists are joined in part order.
    std::vector<std::vector<Chunk>> found(static_cast<size_t>(parts));
    parallel_parts::RunParts(parts, [&](int part) {
        const auto range = parallel_parts::PartOf(static_cast<int64_t>(boxes.size()), part, parts);
        std::vector<Chunk> &chunks = found[static_cast<size_t>(part)];
        chunks.reserve(static_cast<size_t>(range.End - range.Begin) * 8);
        EntryLanes nearBox, nearCell;
        for (int64_t i = range.Begin; i < range.End; ++i) {
            const int box = boxes[static_cast<size_t>(i)];
            FindCandidates(lanes, BoxAround(box), nearBox);
            for (int k = 0; k < 8; ++k) {
                if (!(cellsOfBox[static_cast<size_t>(box)] >> k & 1))
                    continue;
                const int cell = CellOfBox(box, k);
                FindCandidates(nearBox, CellBox(cell), nearCell);
                const auto first = static_cast<int32_t>(chunks.size());
                const int count = nearCell.Size;
                for (int start = 0; start < count; start += 16) {
                    Chunk &chunk = chunks.emplace_back();
                    for (int lane = 0; lane < 16; ++lane) {
                        const int at = std::min(start + lane, count - 1);
                        chunk.Red[lane] = nearCell.Channel[0][at];
                        chunk.Green[lane] = nearCell.Channel[1][at];
                        chunk.Blue[lane] = nearCell.Channel[2][at];
                        chunk.Entry[lane] = nearCell.Entry[at];
                    }
                }
                CellChunks_[static_cast<size_t>(cell)] =
                    first << 5 | static_cast<int32_t>(chunks.size() - static_cast<size_t>(first));
            }
        }
    });
    size_t total = 0;
    for (const auto &chunks : found)
        total += chunks.size();
    Chunks_.reserve(total);
    for (int part = 0; part < parts; ++part) {
        const auto range = parallel_parts::PartOf(static_cast<int64_t>(boxes.size()), part, parts);
        const auto base = static_cast<int32_t>(Chunks_.size());
        for (int64_t i = range.Begin; i < range.End; ++i) {
            const int box = boxes[static_cast<size_t>(i)];
            for (int k = 0; k < 8; ++k)
                if (cellsOfBox[static_cast<size_t>(box)] >> k & 1)
                    CellChunks_[static_cast<size_t>(CellOfBox(box, k))] += base << 5;
        }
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
