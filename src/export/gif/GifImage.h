#pragma once

#include "export/writers/AtomicFile.h"
#include "imaging/Palettes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One image of a GIF file with the extensions that precede it.
struct GifFrame {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Indices; // Width x Height colour-table indices, top row first
    ColorTable Colors;            // local colour table; empty when the global one applies

    bool HasLoop = false;    // NETSCAPE2.0 application extension, endless looping
    bool HasControl = false; // graphic control extension
    int DelayCs = 0;         // delay in hundredths of a second (graphic control extension)
    int TransparentIndex = -1;
    int Disposal = 0; // 0: not specified

    bool HasTransparency() const { return HasControl && TransparentIndex >= 0; }
    const ColorTable &TableIn(const ColorTable &global) const {
        return Colors.empty() ? global : Colors;
    }
};

// A GIF89a file as a list of frames on one logical screen.
struct GifImage {
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    ColorTable GlobalColors; // empty: no global colour table
    std::vector<GifFrame> Frames;
};

// Called with the percentage of the image data encoded so far, each time it changes.
using GifProgress = std::function<void(int percent)>;

// Encodes the whole file into memory. Colour tables are padded with black to the next
// power of two. Throws WriteError for what GIF cannot hold (sizes beyond 65535, more
// than 256 colours, an index outside its table).
std::vector<uint8_t> EncodeGif(const GifImage &image, const GifProgress &progress = {});

// Encodes and writes the file; an existing file is replaced only by a complete new one.
void SaveGif(const GifImage &image, const std::string &path, const GifProgress &progress = {},
             ExistingFile existing = ExistingFile::Replace);
