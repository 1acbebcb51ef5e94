#pragma once

// Reads WebP files back with tools that share no code with our writer: dwebp and webpinfo
// for single pictures, webpmux for an animation's structure, and ImageMagick for the frames
// of an animation as a viewer shows them (each drawn over the ones before).

#include <sstream>
#include <string>
#include <vector>

#include "export/writers/WriterTestSupport.h"

namespace writer_test {

// A single-picture WebP file as dwebp decodes it.
inline Decoded ReadWithDwebp(const std::string &path) {
    const std::string ppm = RunCommand("dwebp " + Quote(path) + " -ppm -o -");
    std::istringstream in(ppm);
    std::string magic;
    int maximum = 0;
    Decoded d;
    in >> magic >> d.Width >> d.Height >> maximum;
    in.get(); // the one whitespace byte before the samples
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(maximum, 255);
    d.Rgb.assign(ppm.begin() + in.tellg(), ppm.end());
    EXPECT_EQ(d.Rgb.size(), static_cast<size_t>(d.Width) * d.Height * 3) << path;
    return d;
}

// webpinfo's word for the bitstream of a single picture: "Lossless" or "Lossy".
inline std::string WebpFormat(const std::string &path) {
    std::istringstream in(RunCommand("webpinfo " + Quote(path)));
    for (std::string line; std::getline(in, line);)
        if (const auto at = line.find("Format: "); at != std::string::npos)
            return line.substr(at + 8, line.find(' ', at + 8) - at - 8);
    return "";
}

struct WebpFrameInfo {
    int Width = 0, Height = 0, X = 0, Y = 0, DurationMs = 0;
    std::string Compression; // "lossy" or "lossless"
};

// An animation as webpmux describes it.
struct WebpAnimationInfo {
    int CanvasWidth = 0, CanvasHeight = 0;
    bool Animated = false;
    int LoopCount = -1;
    std::vector<WebpFrameInfo> Frames;
    std::vector<int> Durations() const {
        std::vector<int> out;
        for (const WebpFrameInfo &f : Frames)
            out.push_back(f.DurationMs);
        return out;
    }
};

inline WebpAnimationInfo ReadWebpmuxInfo(const std::string &path) {
    WebpAnimationInfo info;
    std::istringstream in(RunCommand("webpmux -info " + Quote(path)));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (line.rfind("Canvas size:", 0) == 0) {
            std::string size, x;
            words >> size >> info.CanvasWidth >> x >> info.CanvasHeight;
        } else if (line.rfind("Features present:", 0) == 0) {
            info.Animated = line.find("animation") != std::string::npos;
        } else if (const auto at = line.find("Loop Count :"); at != std::string::npos) {
            info.LoopCount = std::stoi(line.substr(at + 12));
        } else if (!first.empty() && first.back() == ':' &&
                   first.find_first_not_of("0123456789") == first.size() - 1) {
            // "  1:    64    36    no        0        0      200       none    no   712  lossy"
            WebpFrameInfo f;
            std::string alpha, dispose, blend;
            size_t bytes = 0;
            words >> f.Width >> f.Height >> alpha >> f.X >> f.Y >> f.DurationMs >> dispose >>
                blend >> bytes >> f.Compression;
            info.Frames.push_back(f);
        }
    }
    return info;
}

// Every frame of an animation as ImageMagick composes it onto the canvas.
inline std::vector<Decoded> ReadWebpFrames(const std::string &path) {
    const WebpAnimationInfo info = ReadWebpmuxInfo(path);
    const std::string raw =
        RunCommand("convert " + Quote(path) + " -coalesce -alpha off -depth 8 rgb:-");
    const size_t frameBytes = static_cast<size_t>(info.CanvasWidth) * info.CanvasHeight * 3;
    std::vector<Decoded> frames;
    EXPECT_GT(frameBytes, 0u);
    if (frameBytes == 0)
        return frames;
    EXPECT_EQ(raw.size() % frameBytes, 0u) << path;
    for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes) {
        Decoded d;
        d.Width = info.CanvasWidth;
        d.Height = info.CanvasHeight;
        d.Rgb.assign(raw.begin() + static_cast<long>(at),
                     raw.begin() + static_cast<long>(at + frameBytes));
        frames.push_back(std::move(d));
    }
    return frames;
}

} // namespace writer_test
