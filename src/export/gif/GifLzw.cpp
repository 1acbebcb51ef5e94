#include "export/gif/GifLzw.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int MaxCodeBits = 12;
constexpr uint32_t MaxCode = (1u << MaxCodeBits) - 1;
constexpr int HashBits = 13; // 8192 slots for at most 3838 strings: short probe runs
constexpr uint32_t HashMask = (1u << HashBits) - 1;

uint32_t HashSlot(uint32_t key) {
    return (key * 0x9E3779B1u) >> (32 - HashBits);
}

// Packs codes least significant bit first and frames the bytes into sub-blocks as they come,
// so the compressed data is never copied a second time.
class SubBlockBitWriter {
  public:
    explicit SubBlockBitWriter(std::vector<uint8_t> &out) : Out(out) { StartBlock(); }

    void Put(uint32_t code, int bits) {
        Bits |= static_cast<uint64_t>(code) << Count;
        Count += bits;
        while (Count >= 8) {
            PutByte(static_cast<uint8_t>(Bits));
            Bits >>= 8;
            Count -= 8;
        }
    }

    void Finish() {
        if (Count > 0)
            PutByte(static_cast<uint8_t>(Bits));
        Bits = 0;
        Count = 0;
        if (BlockLength > 0)
            Out[LengthAt] = static_cast<uint8_t>(BlockLength);
        else
            Out.pop_back(); // the empty block just opened would read as the terminator
        Out.push_back(0);
    }

  private:
    void StartBlock() {
        LengthAt = Out.size();
        Out.push_back(0);
        BlockLength = 0;
    }
    void PutByte(uint8_t b) {
        Out.push_back(b);
        if (++BlockLength == 255) {
            Out[LengthAt] = 255;
            StartBlock();
        }
    }

    std::vector<uint8_t> &Out;
    uint64_t Bits = 0;
    int Count = 0;
    size_t LengthAt = 0;
    int BlockLength = 0;
};

} // namespace

int GifTableSize(int count) {
    int size = 2;
    while (size < count)
        size *= 2;
    return size;
}

int GifMinCodeSize(int tableSize) {
    int bits = 2;
    while ((1 << bits) < tableSize)
        ++bits;
    return bits;
}

void GifLzwEncoder::Encode(const uint8_t *indices, size_t count, int minCodeSize,
                           std::vector<uint8_t> &out) {
    if (minCodeSize < 2 || minCodeSize > 8)
        throw std::invalid_argument("GIF minimum code size must be 2..8");
    Table.assign(HashMask + 1, 0);
    out.push_back(static_cast<uint8_t>(minCodeSize));

    const uint32_t clearCode = 1u << minCodeSize;
    const uint32_t endCode = clearCode + 1;
    const uint32_t symbolLimit = clearCode;
    int codeBits = minCodeSize + 1;
    uint32_t lastCode = endCode; // the highest code assigned so far
    uint32_t *table = Table.data();

    auto resetTable = [&] {
        std::fill(Table.begin(), Table.end(), 0u);
        codeBits = minCodeSize + 1;
        lastCode = endCode;
    };

    SubBlockBitWriter writer(out);
    writer.Put(clearCode, codeBits);
    if (count > 0) {
        uint32_t prefix = indices[0];
        if (prefix >= symbolLimit)
            throw std::invalid_argument("GIF pixel index beyond its colour table");
        for (size_t i = 1; i < count; ++i) {
            const uint32_t symbol = indices[i];
            if (symbol >= symbolLimit)
                throw std::invalid_argument("GIF pixel index beyond its colour table");
            const uint32_t key = (prefix << 8) | symbol;
            uint32_t slot = HashSlot(key);
            uint32_t entry;
            while ((entry = table[slot]) != 0 && (entry >> MaxCodeBits) != key)
                slot = (slot + 1) & HashMask;
            if (entry != 0) {
                prefix = entry & MaxCode;
                continue;
            }
            writer.Put(prefix, codeBits);
            ++lastCode;
            table[slot] = (key << MaxCodeBits) | lastCode;
            if (lastCode >= (1u << codeBits) && codeBits < MaxCodeBits)
                ++codeBits;
            // Clearing one code early keeps every code within 12 bits without the decoder
            // ever having to cope with a full table.
            if (lastCode == MaxCode) {
                writer.Put(clearCode, codeBits);
                resetTable();
            }
            prefix = symbol;
        }
        writer.Put(prefix, codeBits);
        // The decoder counts this last code as if it had made an entry, and may widen its
        // codes before it reads the end code.
        ++lastCode;
        if (lastCode >= (1u << codeBits) && codeBits < MaxCodeBits)
            ++codeBits;
    }
    writer.Put(endCode, codeBits);
    writer.Finish();
    resetTable();
}
