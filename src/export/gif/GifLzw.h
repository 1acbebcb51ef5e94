#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The variable-length-code LZW compressor of GIF image data. One encoder can compress any
// number of images, reusing its dictionary.
class GifLzwEncoder {
  public:
    // Appends one image's table-based image data to `out`: the minimum code size byte, the
    // compressed codes in sub-blocks of at most 255 bytes, and the block terminator.
    // Every index must be below 2^minCodeSize; minCodeSize is 2..8.
    void Encode(const uint8_t *indices, size_t count, int minCodeSize, std::vector<uint8_t> &out);

  private:
    // Open-addressed hash of the strings in the dictionary: each entry packs the string's
    // key (prefix code and appended symbol, 20 bits) above its code (12 bits); 0 is empty,
    // since no string has a code below the end code. Small enough to stay in the cache.
    std::vector<uint32_t> Table;
};

// Smallest GIF colour-table size (a power of two, at least 2) holding `count` entries, and
// the matching LZW minimum code size (at least 2, as GIF requires).
int GifTableSize(int count);
int GifMinCodeSize(int tableSize);
