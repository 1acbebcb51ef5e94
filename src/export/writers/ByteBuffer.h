#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// An output buffer for the formats we encode ourselves, all of them little-endian.
class ByteBuffer {
  public:
    void U8(uint32_t v) { Bytes.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void Text(std::string_view s) { Bytes.insert(Bytes.end(), s.begin(), s.end()); }
    void Append(const uint8_t *data, size_t n) { Bytes.insert(Bytes.end(), data, data + n); }
    void Zeros(size_t n) { Bytes.insert(Bytes.end(), n, 0); }
    size_t Size() const { return Bytes.size(); }

    std::vector<uint8_t> Bytes;
};
