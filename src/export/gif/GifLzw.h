#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The variable-length-code LZW compressor of GIF image data. One encoder can compress any
// number of images; its dictionary table is kept between them so that only the entries an
// image actually used are cleared again.
class GifLzwEncoder {
  public:
    // Appends one image's table-based image data to `out`: the minimum code size byte, the
    // compressed codes in sub-blocks of at most 255 bytes, and the block terminator.
    // Every index must be below 2^minCodeSize; minCodeSize is 2..8.
    void Encode(const uint8_t *indices, size_t count, int minCodeSize, std::vector<uint8_t> &out);

  private:
    // Child[prefix << CodeBits + symbol] is the code of prefix followed by symbol, 0 for none
    // (no string code is ever 0, since 0 is below the clear code).
    std::vector<uint16_t> Child;
    std::vector<uint32_t> UsedSlots;
    int SymbolBits = 0;
};

// Smallest GIF colour-table size (a power of two, at least 2) holding `count` entries, and
// the matching LZW minimum code size (at least 2, as GIF requires).
int GifTableSize(int count);
int GifMinCodeSize(int tableSize);
