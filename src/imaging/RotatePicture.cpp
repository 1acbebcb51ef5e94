#include "imaging/RotatePicture.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Where a displayed pixel (X, Y) comes from in the stored picture, both counted from the
// top-left corner: x = ax·X + bx·Y + cx and y = ay·X + by·Y + cy.
struct SourceMap {
    int ax, bx, cx;
    int ay, by, cy;
};

SourceMap MapFor(PictureOrientation o, int width, int height) {
    SourceMap m{};
    switch (((o.QuarterTurns % 4) + 4) % 4) {
    case 0:
        m = {1, 0, 0, 0, 1, 0};
        break;
    case 1: // a clockwise quarter turn: the left column becomes the top row
        m = {0, 1, 0, -1, 0, height - 1};
        break;
    case 2:
        m = {-1, 0, width - 1, 0, -1, height - 1};
        break;
    default:
        m = {0, -1, width - 1, 1, 0, 0};
        break;
    }
    // The mirror comes first, so it reverses the stored picture's x before the turn.
    if (o.Mirrored)
        m = {-m.ax, -m.bx, width - 1 - m.cx, m.ay, m.by, m.cy};
    return m;
}

// Pixels of the turned picture done at once, a square of this side: a quarter turn reads
// the stored picture down its columns, and a square's source rows stay in the cache while
// it is done.
constexpr int kTile = 64;

template <int Bytes>
void CopyTurned(const TDibRaster &source, TDibRaster &target, const SourceMap &m) {
    const int height = source.RowCount;
    // Stored rows run bottom-up, so a step down the picture is a step back in memory.
    const std::ptrdiff_t stepX = static_cast<std::ptrdiff_t>(m.ax) * Bytes -
                                 static_cast<std::ptrdiff_t>(m.ay) * source.RowStride;
    const uint8_t *base = source.Pixels.data();
    for (int tileY = 0; tileY < target.RowCount; tileY += kTile)
        for (int tileX = 0; tileX < target.Width; tileX += kTile) {
            const int endY = std::min(tileY + kTile, target.RowCount);
            const int endX = std::min(tileX + kTile, target.Width);
            for (int Y = tileY; Y < endY; ++Y) {
                const int x = m.ax * tileX + m.bx * Y + m.cx;
                const int y = m.ay * tileX + m.by * Y + m.cy;
                const uint8_t *from = base +
                                      static_cast<std::ptrdiff_t>(height - 1 - y) * source.RowStride +
                                      static_cast<std::ptrdiff_t>(x) * Bytes;
                uint8_t *to = target.Row(target.RowCount - 1 - Y) +
                              static_cast<std::ptrdiff_t>(tileX) * Bytes;
                for (int X = tileX; X < endX; ++X, from += stepX, to += Bytes)
                    std::memcpy(to, from, Bytes);
            }
        }
}

} // namespace

void TurnUpright(TDibRaster &picture, PictureOrientation orientation) {
    if (orientation.IsUpright() || picture.IsEmpty())
        return;
    const int width = picture.Width;
    const int height = picture.RowCount;
    TDibRaster turned;
    turned.UseSection = picture.UseSection;
    if (orientation.SwapsSides())
        turned.Allocate(height, width, picture.BitsPerPixel);
    else
        turned.Allocate(width, height, picture.BitsPerPixel);
    turned.Palette = picture.Palette;
    const SourceMap map = MapFor(orientation, width, height);
    switch (picture.BitsPerPixel) {
    case 8:
        CopyTurned<1>(picture, turned, map);
        break;
    case 24:
        CopyTurned<3>(picture, turned, map);
        break;
    default:
        CopyTurned<4>(picture, turned, map);
        break;
    }
    picture = std::move(turned);
}
