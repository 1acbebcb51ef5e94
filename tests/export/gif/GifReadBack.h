/*
 * ReadGifFile loads a whole file with giflib's DGifSlurp. It then copies the screen size, the
 * global table and, for each image, its position, indices and local table into ReadGif values. It
 * also takes the loop count from a NETSCAPE2.0 application block and the delay, transparency and
 * disposal from the graphics control block. Composite replays the frames over a black canvas in
 * order and records the picture after each one. giflib errors are rethrown as std::runtime_error
 * carrying giflib's message.
 */
#pragma once

// Reads GIF files back through giflib, a decoder that shares nothing with ours, into plain
// values the tests can compare.

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

struct ReadGifColor {
    uint8_t Red = 0, Green = 0, Blue = 0;
    // The defaulted equality compares all three channels, so tests can compare colours directly.
    friend bool operator==(const ReadGifColor &, const ReadGifColor &) = default;
};

struct ReadGifFrame {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<uint8_t> Indices; // top row first
    std::vector<ReadGifColor> LocalColors;
    bool HasControl = false;
    int DelayCs = 0;
    // -1 means no transparent index, the value giflib reports when a control block has none.
    int TransparentIndex = -1;
    int Disposal = 0;
    bool HasLoop = false;
    // Stays -1 unless a NETSCAPE2.0 block is found.
    int LoopCount = -1;
};

struct ReadGif {
    std::string Version; // "GIF87a" or "GIF89a"
    int ScreenWidth = 0, ScreenHeight = 0;
    std::vector<ReadGifColor> GlobalColors;
    std::vector<ReadGifFrame> Frames;

    const std::vector<ReadGifColor> &TableOf(const ReadGifFrame &f) const {
        // An empty local table means the frame uses the global one.
        return f.LocalColors.empty() ? GlobalColors : f.LocalColors;
    }

    // The picture a viewer shows after each frame, as packed 0xRRGGBB on the logical
    // screen, frames drawn over what came before (disposal 0 and 1 leave it in place).
    std::vector<std::vector<uint32_t>> Composite() const {
        std::vector<std::vector<uint32_t>> shown;
        // The canvas starts at 0, so screen areas that no frame has covered read as black.
        std::vector<uint32_t> canvas(static_cast<size_t>(ScreenWidth) * ScreenHeight, 0);
        for (const ReadGifFrame &f : Frames) {
            const auto &table = TableOf(f);
            for (int y = 0; y < f.Height; ++y)
                for (int x = 0; x < f.Width; ++x) {
                    const int i = f.Indices[static_cast<size_t>(y) * f.Width + x];
                    // With TransparentIndex at -1, no index from 0 to 255 matches, so every pixel
                    // is drawn.
                    if (i == f.TransparentIndex)
                        continue;
                    // at() throws when an index lies outside the table in use.
                    const ReadGifColor c = table.at(static_cast<size_t>(i));
                    canvas[static_cast<size_t>(f.Top + y) * ScreenWidth + f.Left + x] =
                        (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
                }
            // The whole canvas is copied after each frame, so the result holds one picture per
            // frame.
            shown.push_back(canvas);
        }
        return shown;
    }
};

// A null map, meaning the file has no such table, gives an empty vector, which TableOf reads as
// "use the global table".
inline std::vector<ReadGifColor> ReadGifTable(const ColorMapObject *map) {
    std::vector<ReadGifColor> colors;
    if (map)
        for (int i = 0; i < map->ColorCount; ++i)
            colors.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    return colors;
}

inline ReadGif ReadGifFile(const std::string &path) {
    int error = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
        throw std::runtime_error("giflib cannot open " + path + ": " + GifErrorString(error));
    // The message is copied before DGifCloseFile, because closing frees the structure that holds
    // the error code.
    if (DGifSlurp(gif) != GIF_OK) {
        const std::string message = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        throw std::runtime_error("giflib cannot read " + path + ": " + message);
    }
    ReadGif result;
    {
        // The six-byte signature is read straight from the start of the file.
        std::ifstream header(path, std::ios::binary);
        char signature[6] = {};
        header.read(signature, 6);
        result.Version.assign(signature, 6);
    }
    result.ScreenWidth = gif->SWidth;
    result.ScreenHeight = gif->SHeight;
    result.GlobalColors = ReadGifTable(gif->SColorMap);
    for (int n = 0; n < gif->ImageCount; ++n) {
        const SavedImage &image = gif->SavedImages[n];
        ReadGifFrame frame;
        frame.Left = image.ImageDesc.Left;
        frame.Top = image.ImageDesc.Top;
        frame.Width = image.ImageDesc.Width;
        frame.Height = image.ImageDesc.Height;
        // RasterBits holds Width * Height indices, row by row.
        frame.Indices.assign(image.RasterBits,
                             image.RasterBits + static_cast<size_t>(frame.Width) * frame.Height);
        frame.LocalColors = ReadGifTable(image.ImageDesc.ColorMap);
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock &block = image.ExtensionBlocks[e];
            // The identifier block is 11 bytes long; the loop data follows in the next extension
            // block.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
                frame.HasLoop = true;
                const ExtensionBlock &data = image.ExtensionBlocks[e + 1];
                // Byte 0 of the data sub-block is its id, and bytes 1 and 2 hold the count low
                // byte first: for example, 0x10, 0x00 gives 16.
                frame.LoopCount = data.Bytes[1] | (data.Bytes[2] << 8);
            }
        }
        GraphicsControlBlock gcb;
        // giflib looks for a graphics control extension among image n's blocks; without one,
        // HasControl stays false and the defaults remain.
        if (DGifSavedExtensionToGCB(gif, n, &gcb) == GIF_OK) {
            frame.HasControl = true;
            frame.DelayCs = gcb.DelayTime;
            frame.TransparentIndex = gcb.TransparentColor;
            frame.Disposal = gcb.DisposalMode;
        }
        result.Frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &error);
    return result;
}
