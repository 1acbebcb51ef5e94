/*
 * Turns a GifImage into GIF89a bytes in memory and, for saving, passes them to the atomic file
 * writer. EncodeGif checks the screen, the global table and every frame before it writes a single
 * byte, so an image GIF cannot hold throws before any output exists. It then writes the header and
 * logical screen descriptor, the optional global table, and for each frame its optional loop and
 * control extensions, image descriptor, optional local table and LZW data, ending with the
 * trailer. One LZW encoder serves all frames. Progress is counted in encoded pixels.
 */
#include "export/gif/GifImage.h"

#include "export/WriteError.h"
#include "export/gif/GifLzw.h"
#include "export/writers/AtomicFile.h"

#include <algorithm>
#include <string>

namespace {

constexpr int MaxDimension = 65535;

// GIF stores 16-bit values low byte first, e.g. 300 (0x012C) becomes 0x2C, 0x01; higher bits are
// dropped, so sizes are range-checked and delays clamped before they get here.
void PutWord(std::vector<uint8_t> &out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void CheckTable(const ColorTable &table) {
    if (table.size() > 256)
        throw WriteError("a GIF colour table holds at most 256 colours");
}

// The table padded with black to the size its packed field announces.
void PutTable(std::vector<uint8_t> &out, const ColorTable &table) {
    // A 5-colour table is announced as 8 entries, so three padding colours follow its five real
    // ones.
    const int size = GifTableSize(static_cast<int>(table.size()));
    for (int i = 0; i < size; ++i) {
        const RgbQuad c =
            i < static_cast<int>(table.size()) ? table[static_cast<size_t>(i)] : RgbQuad{};
        out.push_back(c.Red);
        out.push_back(c.Green);
        out.push_back(c.Blue);
    }
}

// The packed-field value n of a table of 2^(n+1) entries.
int SizeBits(const ColorTable &table) {
    int size = GifTableSize(static_cast<int>(table.size()));
    int bits = 0;
    // For a padded size of 8: 2<<0 and 2<<1 are below 8, 2<<2 is not, so the result is 2,
    // announcing 2^(2+1) = 8 entries.
    while ((2 << bits) < size)
        ++bits;
    return bits;
}

void PutLoopExtension(std::vector<uint8_t> &out) {
    static const char id[] = "NETSCAPE2.0";
    // Extension introducer, application extension label, and the 11-byte block holding the
    // identifier.
    out.insert(out.end(), {0x21, 0xFF, 0x0B});
    out.insert(out.end(), id, id + 11);
    out.insert(out.end(), {0x03, 0x01, 0x00, 0x00, 0x00}); // loop count 0: for ever
}

void PutControlExtension(std::vector<uint8_t> &out, const GifFrame &frame) {
    const bool transparent = frame.TransparentIndex >= 0;
    out.insert(out.end(), {0x21, 0xF9, 0x04});
    // Only the low three bits of Disposal are kept, in bits 2 to 4; bit 0 is the transparency
    // flag.
    out.push_back(static_cast<uint8_t>(((frame.Disposal & 7) << 2) | (transparent ? 1 : 0)));
    PutWord(out, std::clamp(frame.DelayCs, 0, 65535));
    // With no transparency the index byte is 0 and the flag above tells the decoder to ignore it.
    out.push_back(static_cast<uint8_t>(transparent ? frame.TransparentIndex : 0));
    out.push_back(0);
}

void CheckFrame(const GifImage &image, const GifFrame &frame) {
    if (frame.Width < 1 || frame.Height < 1 || frame.Width > MaxDimension ||
        frame.Height > MaxDimension || frame.Left < 0 || frame.Top < 0 ||
        frame.Left > MaxDimension || frame.Top > MaxDimension)
        throw WriteError("a GIF image must be 1 to 65535 pixels wide and high");
    // The product is taken in size_t, so 65535 x 65535 cannot overflow int.
    if (frame.Indices.size() != static_cast<size_t>(frame.Width) * frame.Height)
        throw WriteError("a GIF image's pixels do not match its size");
    const ColorTable &table = frame.TableIn(image.GlobalColors);
    if (table.empty())
        throw WriteError("a GIF image has no colour table");
    CheckTable(table);
    const int tableSize = GifTableSize(static_cast<int>(table.size()));
    // Indices are tested against the padded size, not the colour count: in a 5-colour table index
    // 6 passes, because padding makes 8 entries, and that pixel shows a padding colour.
    if (frame.TransparentIndex >= tableSize)
        throw WriteError("a GIF transparent colour lies outside its colour table");
    // The checks above guarantee at least one pixel, so dereferencing max_element is valid.
    const uint8_t highest = *std::max_element(frame.Indices.begin(), frame.Indices.end());
    if (highest >= tableSize)
        throw WriteError("a GIF pixel lies outside its colour table");
}

} // namespace

std::vector<uint8_t> EncodeGif(const GifImage &image, const GifProgress &progress) {
    if (image.ScreenWidth < 1 || image.ScreenHeight < 1 || image.ScreenWidth > MaxDimension ||
        image.ScreenHeight > MaxDimension)
        throw WriteError("a GIF picture must be 1 to 65535 pixels wide and high");
    CheckTable(image.GlobalColors);
    uint64_t totalPixels = 0;
    for (const GifFrame &frame : image.Frames) {
        CheckFrame(image, frame);
        totalPixels += frame.Indices.size();
    }

    std::vector<uint8_t> out;
    // Half a byte per pixel plus room for headers is only a starting capacity; the vector still
    // grows if the data comes out larger.
    out.reserve(static_cast<size_t>(totalPixels / 2) + 1024);
    const char signature[] = "GIF89a";
    out.insert(out.end(), signature, signature + 6);
    PutWord(out, image.ScreenWidth);
    PutWord(out, image.ScreenHeight);
    const bool global = !image.GlobalColors.empty();
    // Colour resolution 8 bits; background colour 0; square pixels.
    out.push_back(static_cast<uint8_t>((global ? 0x80 | SizeBits(image.GlobalColors) : 0) | 0x70));
    out.push_back(0);
    out.push_back(0);
    if (global)
        PutTable(out, image.GlobalColors);

    GifLzwEncoder lzw;
    uint64_t donePixels = 0;
    // Starting at -1 makes the first report(0) reach the callback.
    int reported = -1;
    auto report = [&](int percent) {
        if (progress && percent != reported) {
            reported = percent;
            progress(percent);
        }
    };
    report(0);
    for (const GifFrame &frame : image.Frames) {
        if (frame.HasLoop)
            PutLoopExtension(out);
        if (frame.HasControl)
            PutControlExtension(out, frame);
        out.push_back(0x2C);
        PutWord(out, frame.Left);
        PutWord(out, frame.Top);
        PutWord(out, frame.Width);
        PutWord(out, frame.Height);
        const bool local = !frame.Colors.empty();
        // Same layout as the screen's packed field without the resolution bits; interlacing stays
        // off.
        out.push_back(static_cast<uint8_t>(local ? 0x80 | SizeBits(frame.Colors) : 0));
        if (local)
            PutTable(out, frame.Colors);
        const ColorTable &table = frame.TableIn(image.GlobalColors);
        // A 2-colour table gives code size 2, the GIF minimum; a 256-colour table gives 8.
        const int codeSize = GifMinCodeSize(GifTableSize(static_cast<int>(table.size())));
        lzw.Encode(frame.Indices.data(), frame.Indices.size(), codeSize, out);
        donePixels += frame.Indices.size();
        // Integer percentage rounded down, e.g. 3 of 7 pixels gives 42; max with 1 keeps the
        // divisor nonzero.
        report(static_cast<int>(donePixels * 100 / std::max<uint64_t>(totalPixels, 1)));
    }
    out.push_back(0x3B);
    // Reached also for an image without frames, so callers see 100 in every successful run.
    report(100);
    return out;
}

void SaveGif(const GifImage &image, const std::string &path, const GifProgress &progress,
             ExistingFile existing) {
    // Encoding completes before the file is touched, so a validation error leaves an existing file
    // as it was.
    const std::vector<uint8_t> bytes = EncodeGif(image, progress);
    WriteFileAtomically(path, bytes, existing);
}
