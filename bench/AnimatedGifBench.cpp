// A 100-frame 480 x 270 animation written as an animated GIF by our writer in "Netscape 216
// Colors" (dithered, as "Dither Color" is by default) and "Best Quality (slowest)", beside
// the ffmpeg tool making a GIF from the same frames with palettegen and paletteuse (one
// palette over all frames, then mapping; with Floyd-Steinberg dithering opposite the
// dithered fixed palette, without opposite the shared palette, which is never dithered).
// Times are whole runs from frames in memory to the file on disk; output sizes in bytes.
// Target: our time at most 0.3x ffmpeg's.

#include "AnimationBenchSupport.h"
#include "export/gif/AnimatedGifWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace animation_bench;

namespace {

std::string Output(const std::string &name) {
    return (Folder() / (name + ".gif")).string();
}

void Ours(benchmark::State &state, GifQuality quality, const std::string &name) {
    const auto &pictures = Pictures();
    for (auto _ : state) {
        Stopwatch watch;
        WriteOurGif(pictures, quality, Output(name));
        watch.Record(state, name, Output(name));
    }
}

void Ffmpeg(benchmark::State &state, const std::string &dither, const std::string &name) {
    const std::string command =
        "ffmpeg -loglevel error -y " + FfmpegInput() +
        " -filter_complex \"split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=" + dither +
        "\" '" + Output(name) + "'";
    RunFfmpeg(state, command, name, Output(name));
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
    const auto &best = Best();
    if (!best.count(ours) || !best.count(reference))
        return;
    const Timing &a = best.at(ours);
    const Timing &b = best.at(reference);
    const double ratio = a.Cpu / b.Cpu;
    std::printf("%-23s processor %6.0f ms vs ffmpeg %6.0f ms = %.2fx (target 0.30x: %s); "
                "wall %6.0f vs %6.0f ms = %.2fx; %ju vs %ju bytes\n",
                label, a.Cpu * 1000, b.Cpu * 1000, ratio, ratio <= 0.3 ? "met" : "NOT met",
                a.Wall * 1000, b.Wall * 1000, a.Wall / b.Wall,
                static_cast<uintmax_t>(std::filesystem::file_size(Output(ours))),
                static_cast<uintmax_t>(std::filesystem::file_size(Output(reference))));
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nBest of each, 100 frames of 480 x 270:\n");
    Compare("Netscape 216 Colors", "stillreel-netscape216", "ffmpeg-floyd-steinberg");
    Compare("Best Quality (slowest)", "stillreel-best-quality", "ffmpeg-no-dither");
    return 0;
}
