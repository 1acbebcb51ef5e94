/*
 * Rewrites a GifImage in place to shrink the saved file: colour tables are sorted by use, pixels
 * that repeat the previous frame become transparent, transparent frames are cropped to their
 * opaque area, and needless extensions are dropped. OptimizeGif runs these in that order because
 * each later step builds on the earlier ones: only frames made transparent get cropped, and
 * extension clean-up sees the delays left after empty frames are dropped. Shared helpers count how
 * often each of the 256 indices occurs and remap pixels through an old-to-new index table.
 * MergeIntoGlobalColorTable stands apart and returns false, changing nothing, when more than 256
 * opaque colours occur.
 */
#include "export/gif/GifOptimizer.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_map>

namespace {

// Only red, green and blue enter the key, so entries differing in nothing else compare equal.
uint32_t Packed(const RgbQuad &c) {
    return (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
}

using Counts = std::array<uint64_t, 256>;

// Adds how often each index occurs. Four partial tables keep runs of one index from
// waiting on their own previous increment.
void CountIndices(const std::vector<uint8_t> &indices, Counts &counts) {
    std::array<std::array<uint32_t, 256>, 4> part{};
    const uint8_t *p = indices.data();
    size_t n = indices.size();
    while (n > 0) {
        // uint32 partial counts cannot overflow within one chunk
        const size_t chunk = std::min<size_t>(n, size_t{1} << 30);
        size_t i = 0;
        for (; i + 4 <= chunk; i += 4) {
            ++part[0][p[i]];
            ++part[1][p[i + 1]];
            ++part[2][p[i + 2]];
            ++part[3][p[i + 3]];
        }
        // The last zero to three pixels of a chunk that the unrolled loop left over.
        for (; i < chunk; ++i)
            ++part[0][p[i]];
        // Folds the partial tables into the running totals and zeroes them for the next chunk.
        for (int v = 0; v < 256; ++v) {
            counts[v] += uint64_t{part[0][v]} + part[1][v] + part[2][v] + part[3][v];
            part[0][v] = part[1][v] = part[2][v] = part[3][v] = 0;
        }
        p += chunk;
        n -= chunk;
    }
}

void CountUse(const GifFrame &frame, Counts &counts) {
    CountIndices(frame.Indices, counts);
    // The transparent colour has to stay a valid entry even where no pixel shows it.
    if (frame.HasTransparency())
        counts[static_cast<size_t>(frame.TransparentIndex)] += 1;
}

// Sorts `table` by the counts and drops unused entries; returns the old-to-new index map.
std::array<uint8_t, 256> ReorderTable(ColorTable &table, const Counts &counts) {
    std::vector<int> order(table.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps equally used entries in table order; e.g. counts 5, 0, 9 give order 2,
    // 0, 1.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return counts[a] > counts[b]; });
    std::array<uint8_t, 256> map{};
    ColorTable sorted;
    for (int old : order) {
        // Counts are sorted descending, so the first zero means every later entry is unused too;
        // unused old indices map to 0, which no pixel carries.
        if (counts[static_cast<size_t>(old)] == 0)
            break;
        map[static_cast<size_t>(old)] = static_cast<uint8_t>(sorted.size());
        sorted.push_back(table[static_cast<size_t>(old)]);
    }
    if (sorted.empty()) // GIF needs a table; a frame with no pixels keeps one colour
        sorted.push_back(table.empty() ? RgbQuad{} : table.front());
    table = std::move(sorted);
    return map;
}

// The transparent index is remapped only when a control extension uses it.
void Remap(GifFrame &frame, const std::array<uint8_t, 256> &map) {
    for (uint8_t &i : frame.Indices)
        i = map[i];
    if (frame.HasTransparency())
        frame.TransparentIndex = map[static_cast<size_t>(frame.TransparentIndex)];
}

std::array<uint32_t, 256> PackedTable(const ColorTable &table) {
    // Entries beyond the table stay 0, the same colour the encoder pads with, so padded indices
    // compare as what they display.
    std::array<uint32_t, 256> packed{};
    for (size_t i = 0; i < table.size() && i < 256; ++i)
        packed[i] = Packed(table[i]);
    return packed;
}

} // namespace

void ReorderColorTablesByUse(GifImage &image) {
    Counts globalCounts{};
    bool globalUsed = false;
    for (GifFrame &frame : image.Frames) {
        // Frames without a local table add to one shared count, since the global table can be
        // reordered only once for all of them.
        if (frame.Colors.empty()) {
            CountUse(frame, globalCounts);
            globalUsed = true;
            continue;
        }
        Counts counts{};
        CountUse(frame, counts);
        Remap(frame, ReorderTable(frame.Colors, counts));
    }
    // Reordered after every frame has been counted, then every frame using it is remapped with the
    // same map.
    if (globalUsed && !image.GlobalColors.empty()) {
        const auto map = ReorderTable(image.GlobalColors, globalCounts);
        for (GifFrame &frame : image.Frames)
            if (frame.Colors.empty())
                Remap(frame, map);
    }
}

void MergeUnchangedPixels(GifImage &image) {
    // Running from the last frame backwards means frame k-1 is still as it was added when frame k
    // is compared with it; a forward pass would compare against pixels already made transparent.
    for (size_t k = image.Frames.size(); k-- > 1;) {
        GifFrame &frame = image.Frames[k];
        const GifFrame &before = image.Frames[k - 1];
        if (frame.Left != before.Left || frame.Top != before.Top || frame.Width != before.Width ||
            frame.Height != before.Height || frame.HasTransparency() || before.HasTransparency())
            continue;

        Counts counts{};
        CountIndices(frame.Indices, counts);
        // The lowest index no pixel uses becomes the transparent one; with all 256 in use the
        // frame stays whole.
        const auto freeEntry = std::find(counts.begin(), counts.end(), 0u);
        if (freeEntry == counts.end())
            continue;
        const int transparent = static_cast<int>(freeEntry - counts.begin());

        // Colours are compared rather than indices, so frames with different tables still match
        // where they show the same colour.
        const auto colours = PackedTable(frame.TableIn(image.GlobalColors));
        const auto previous = PackedTable(before.TableIn(image.GlobalColors));
        const uint8_t *old = before.Indices.data();
        size_t merged = 0;
        for (size_t p = 0; p < frame.Indices.size(); ++p)
            if (colours[frame.Indices[p]] == previous[old[p]]) {
                frame.Indices[p] = static_cast<uint8_t>(transparent);
                ++merged;
            }
        // A frame with nothing in common with the one before gets no transparency and no control
        // extension.
        if (merged == 0)
            continue;

        ColorTable &table = frame.Colors.empty() ? image.GlobalColors : frame.Colors;
        // E.g. a 4-entry table whose pixels use all four gets transparent index 4 and grows to 5
        // entries; appending leaves every other frame's indices valid.
        if (transparent >= static_cast<int>(table.size()))
            table.resize(static_cast<size_t>(transparent) + 1);
        // Setting HasControl makes HasTransparency true, so CropToOpaqueArea then shrinks this
        // frame.
        frame.HasControl = true;
        frame.TransparentIndex = transparent;
    }
}

void CropToOpaqueArea(GifImage &image) {
    std::vector<GifFrame> kept;
    kept.reserve(image.Frames.size());
    for (GifFrame &frame : image.Frames) {
        if (!frame.HasTransparency()) {
            kept.push_back(std::move(frame));
            continue;
        }
        const auto see = static_cast<uint8_t>(frame.TransparentIndex);
        // Left and top start past the last column and row and right and bottom at -1, so right < 0
        // afterwards means no opaque pixel was found.
        int left = frame.Width, right = -1, top = frame.Height, bottom = -1;
        for (int y = 0; y < frame.Height; ++y) {
            const uint8_t *row = frame.Indices.data() + static_cast<size_t>(y) * frame.Width;
            int x0 = 0;
            while (x0 < frame.Width && row[x0] == see)
                ++x0;
            if (x0 == frame.Width)
                continue;
            int x1 = frame.Width - 1;
            // Needs no bound: the row has an opaque pixel at x0, so this scan stops there at the
            // latest.
            while (row[x1] == see)
                --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y);
            // Rows are scanned top-down, so the last row with an opaque pixel is the bottom one.
            bottom = y;
        }
        // A wholly transparent frame is dropped and its delay added to the last kept frame, capped
        // at the 16-bit limit; that frame gains a control extension to carry a nonzero delay.
        if (right < 0 && !kept.empty()) {
            GifFrame &previous = kept.back();
            previous.DelayCs = std::min(previous.DelayCs + frame.DelayCs, 65535);
            previous.HasControl = previous.HasControl || previous.DelayCs > 0;
            continue;
        }
        if (right < 0) // nothing before it to lengthen: keep one see-through pixel
            left = right = top = bottom = 0;

        // E.g. opaque columns 3 to 7 and rows 2 to 4 give a 5 x 3 frame.
        const int width = right - left + 1, height = bottom - top + 1;
        std::vector<uint8_t> cropped(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            std::copy_n(frame.Indices.begin() + static_cast<ptrdiff_t>(top + y) * frame.Width +
                            left,
                        width, cropped.begin() + static_cast<ptrdiff_t>(y) * width);
        frame.Indices = std::move(cropped);
        // Left and Top are screen positions, so the crop offset moves the frame to where its
        // pixels were shown.
        frame.Left += left;
        frame.Top += top;
        frame.Width = width;
        frame.Height = height;
        kept.push_back(std::move(frame));
    }
    image.Frames = std::move(kept);
}

void CleanUpExtensions(GifImage &image) {
    const bool single = image.Frames.size() <= 1;
    for (GifFrame &frame : image.Frames) {
        if (single)
            frame.HasLoop = false;
        // A control extension that carries transparency stays even in a single frame.
        if (frame.HasControl && !frame.HasTransparency() && (frame.DelayCs == 0 || single))
            frame.HasControl = false;
    }
}

void OptimizeGif(GifImage &image, bool reorderColorTables) {
    if (reorderColorTables)
        ReorderColorTablesByUse(image);
    MergeUnchangedPixels(image);
    CropToOpaqueArea(image);
    CleanUpExtensions(image);
}

bool MergeIntoGlobalColorTable(GifImage &image) {
    // Colours by how many opaque pixels show them over the whole animation.
    std::unordered_map<uint32_t, uint64_t> use;
    // Colours in the order first met, so the stable sort below breaks ties by first appearance.
    std::vector<std::pair<uint32_t, RgbQuad>> firstSeen;
    std::vector<Counts> frameCounts(image.Frames.size());
    for (size_t f = 0; f < image.Frames.size(); ++f) {
        const GifFrame &frame = image.Frames[f];
        const ColorTable &table = frame.TableIn(image.GlobalColors);
        Counts &counts = frameCounts[f];
        CountIndices(frame.Indices, counts);
        for (size_t i = 0; i < table.size(); ++i) {
            // Unused entries and the frame's transparent entry do not count towards the merged
            // table.
            if (counts[i] == 0 || static_cast<int>(i) == frame.TransparentIndex)
                continue;
            const uint32_t key = Packed(table[i]);
            auto [it, added] = use.try_emplace(key, 0);
            if (added)
                firstSeen.emplace_back(key, table[i]);
            it->second += counts[i];
        }
    }
    // Returns before anything is modified, so frames keep their own tables.
    if (firstSeen.size() > 256)
        return false;
    std::stable_sort(firstSeen.begin(), firstSeen.end(),
                     [&](const auto &a, const auto &b) { return use[a.first] > use[b.first]; });

    ColorTable global;
    std::unordered_map<uint32_t, uint8_t> globalIndex;
    for (const auto &[key, colour] : firstSeen) {
        globalIndex[key] = static_cast<uint8_t>(global.size());
        global.push_back(colour);
    }
    // An animation with no opaque pixel still gets a one-colour table.
    if (global.empty())
        global.push_back(RgbQuad{});

    for (size_t f = 0; f < image.Frames.size(); ++f) {
        GifFrame &frame = image.Frames[f];
        // GlobalColors is replaced only after this loop, so TableIn still gives the table each
        // frame's indices refer to.
        const ColorTable &table = frame.TableIn(image.GlobalColors);
        std::array<uint8_t, 256> map{};
        std::array<bool, 256> used{};
        const Counts &counts = frameCounts[f];
        for (size_t i = 0; i < table.size(); ++i)
            if (counts[i] > 0 && static_cast<int>(i) != frame.TransparentIndex) {
                // at() always finds the colour, since the first pass added every entry this same
                // test admits.
                map[i] = globalIndex.at(Packed(table[i]));
                used[map[i]] = true;
            }
        if (frame.HasTransparency()) {
            // The frame's opaque pixels use fewer than 256 colours, so some entry is free.
            const auto freeEntry = std::find(used.begin(), used.end(), false);
            const int transparent = static_cast<int>(freeEntry - used.begin());
            if (transparent >= static_cast<int>(global.size()))
                global.resize(static_cast<size_t>(transparent) + 1);
            // The transparent entry takes a global index none of this frame's opaque pixels use;
            // the table grows with padding entries when that index lies past its end.
            map[static_cast<size_t>(frame.TransparentIndex)] = static_cast<uint8_t>(transparent);
        }
        Remap(frame, map);
    }
    // Local tables are cleared only after all frames are remapped, so every frame now reads the
    // new global table.
    for (GifFrame &frame : image.Frames)
        frame.Colors.clear();
    image.GlobalColors = std::move(global);
    return true;
}
