// A 100-frame 480 x 270 animation written as an animated GIF by our writer in "Netscape 216
// Colors" and "Best Quality (slowest)", beside the ffmpeg tool making a GIF from the same
// frames with palettegen and paletteuse (one palette over all frames, then mapping; with
// Floyd-Steinberg dithering as "Dither Color" does for the fixed palette, without for the
// shared palette, which is never dithered). Times are whole runs, output sizes in bytes.
// Target: our time at most 0.3x ffmpeg's.

#include "export/gif/AnimatedGifWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Width = 480, Height = 270, Frames = 100;

const std::filesystem::path &Folder() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / "stillreel-gif-bench";
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

std::string RawFrames() {
    return (Folder() / "frames.bgr").string();
}

// A moving test picture with gradients, sharp edges and a counter, made once by the ffmpeg
// tool and read by both sides, so neither pays for decoding.
const std::vector<TDibRaster> &Pictures() {
    static const std::vector<TDibRaster> pictures = [] {
        const std::string command =
            "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=480x270:rate=25 -frames:v " +
            std::to_string(Frames) + " -pix_fmt bgr24 -f rawvideo '" + RawFrames() + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "cannot make the frames with ffmpeg\n");
            std::exit(1);
        }
        std::ifstream in(RawFrames(), std::ios::binary);
        std::vector<TDibRaster> out(Frames);
        for (TDibRaster &r : out) {
            r.Allocate(Width, Height, 24);
            for (int y = 0; y < Height; ++y) // the file runs top-down, the raster bottom-up
                in.read(reinterpret_cast<char *>(r.Row(Height - 1 - y)), Width * 3);
        }
        return out;
    }();
    return pictures;
}

std::map<std::string, double> &BestSeconds() {
    static std::map<std::string, double> best;
    return best;
}

void Record(benchmark::State &state, const std::string &name, double seconds,
            const std::string &output) {
    auto [it, added] = BestSeconds().try_emplace(name, seconds);
    it->second = std::min(it->second, seconds);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(output));
}

void Ours(benchmark::State &state, GifQuality quality, const std::string &name) {
    const auto &pictures = Pictures();
    const std::string output = (Folder() / (name + ".gif")).string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AnimatedGifWriter writer;
        AnimatedGifOptions options;
        options.Quality = quality;
        options.DitherColor = true;
        options.Width = Width;
        options.Height = Height;
        writer.Begin(options);
        for (const TDibRaster &picture : pictures)
            writer.AddFrame(picture);
        GifWriterHost host; // no windows: the dialog's pauses between frames are not taken
        writer.FinishAndSave(output, host);
        Record(state, name,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
               output);
    }
}

void Ffmpeg(benchmark::State &state, const std::string &dither, const std::string &name) {
    Pictures();
    const std::string output = (Folder() / (name + ".gif")).string();
    const std::string command =
        "ffmpeg -loglevel error -y -f rawvideo -pix_fmt bgr24 -s 480x270 -r 10 -i '" + RawFrames() +
        "' -filter_complex \"split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=" + dither +
        "\" '" + output + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        Record(state, name,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
               output);
    }
}

BENCHMARK_CAPTURE(Ours, Netscape216, GifQuality::Netscape216, "stillreel-netscape216")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(Ffmpeg, FloydSteinberg, "floyd_steinberg", "ffmpeg-floyd-steinberg")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(Ours, BestQuality, GifQuality::BestQuality, "stillreel-best-quality")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(Ffmpeg, NoDither, "none", "ffmpeg-no-dither")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void Compare(const char *label, const std::string &ours, const std::string &reference) {
    const auto &best = BestSeconds();
    if (!best.count(ours) || !best.count(reference))
        return;
    const double ratio = best.at(ours) / best.at(reference);
    std::printf("%-24s %8.1f ms  vs ffmpeg %8.1f ms  = %.2fx (target at most 0.30x: %s)\n", label,
                best.at(ours) * 1000, best.at(reference) * 1000, ratio,
                ratio <= 0.3 ? "met" : "NOT met");
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nBest of each (100 frames, 480 x 270):\n");
    Compare("Netscape 216 Colors", "stillreel-netscape216", "ffmpeg-floyd-steinberg");
    Compare("Best Quality (slowest)", "stillreel-best-quality", "ffmpeg-no-dither");
    return 0;
}
