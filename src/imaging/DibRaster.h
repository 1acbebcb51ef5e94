#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One palette entry in the order a device-independent bitmap stores it.
struct RgbQuad {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    uint8_t Reserved = 0;
    friend bool operator==(const RgbQuad &, const RgbQuad &) = default;
};

// The standard 40-byte device-independent bitmap information header.
struct BitmapInfoHeader {
    uint32_t Size = 40;
    int32_t Width = 0;
    int32_t Height = 0;
    uint16_t Planes = 1;
    uint16_t BitCount = 0;
    uint32_t Compression = 0;
    uint32_t SizeImage = 0;
    int32_t XPelsPerMeter = 0;
    int32_t YPelsPerMeter = 0;
    uint32_t ClrUsed = 0;
    uint32_t ClrImportant = 0;
};

// Depth that a bits-per-pixel of 0 stands for: the screens Stillreel draws on are 32-bit.
constexpr uint16_t DisplayBitsPerPixel = 32;

// The working raster of frame processing, and the frame bitmaps themselves.
//
// Rows are stored bottom-up: row 0 is the bottom row of the picture. 24-bit pixels are
// blue, green, red; 32-bit pixels add a reserved fourth byte; 8-bit pixels index Palette.
// Rows of 8 and 24 bits are padded to a multiple of 4 bytes.
class TDibRaster {
  public:
    TDibRaster() = default;
    TDibRaster(const TDibRaster &other);
    TDibRaster &operator=(const TDibRaster &other);
    TDibRaster(TDibRaster &&other) noexcept;
    TDibRaster &operator=(TDibRaster &&other) noexcept;

    // Gives the raster a size, depth and fresh pixels (all zero). Identical arguments on
    // an allocated raster keep the pixels as they are. A depth of 0 means the display's.
    void Allocate(int32_t width, int32_t height, uint16_t bitsPerPixel);

    // Becomes an exact copy of the frame bitmap: size, depth, row order, pixel bytes
    // (padding included) and palette.
    void CopyFromBitmap(const TDibRaster &frameBitmap);

    // Copies the whole raster at 1:1 onto the target with its top-left corner at (x, y),
    // converting depths where they differ; what falls outside the target is clipped.
    void BlitTo(TDibRaster &target, int x, int y) const;

    // Fills palette entries first..last with a gradient through the colour stops, in the
    // 16.16 fixed-point steps that give entry k of a black-to-white ramp grey k - 1.
    void FillPaletteRamp(int first, int last, std::span<const RgbQuad> stops);

    uint8_t *Row(int i) { return Rows[static_cast<size_t>(i)]; }
    const uint8_t *Row(int i) const { return Rows[static_cast<size_t>(i)]; }
    int BytesPerPixel() const { return BitsPerPixel / 8; }
    bool IsEmpty() const { return Pixels.empty(); }
    bool HasSurface() const { return Surface; }

    int32_t Width = 0;
    int32_t Height = 0;
    int32_t RowCount = 0;
    uint16_t BitsPerPixel = 0;
    int32_t RowStride = 0;
    int32_t RowPadding = 0;
    uint32_t ImageSize = 0;
    BitmapInfoHeader Header;
    std::array<RgbQuad, 256> Palette{};
    bool UseSection = true;

    std::vector<uint8_t> Pixels;
    std::vector<uint8_t *> Rows;

  private:
    void RebuildRows();

    // The section and its surface are plain memory here: the raster "has a surface" once
    // it has been given pixels while UseSection was set.
    bool Surface = false;
};

// Bytes per stored row for a width and depth, as the raster lays rows out.
int32_t DibRowStride(int32_t width, uint16_t bitsPerPixel);
