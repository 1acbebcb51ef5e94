// A 100-frame 480 x 270 animation written as an animated GIF by our writer in "Netscape 216
// Colors" (dithered, as "Dither Color" is by default) and "Best Quality (slowest)", beside
// the ffmpeg tool making a GIF from the same frames with palettegen and paletteuse (one
// palette over all frames, then mapping; with Floyd-Steinberg dithering opposite the
// dithered fixed palette, without opposite the shared palette, which is never dithered).
// Times are whole runs from frames in memory to the file on disk; output sizes in bytes.
// Target: our time at most 0.3x ffmpeg's.

#include "export/gif/AnimatedGifWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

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

// Processor time of this process and of its finished children (ffmpeg runs as one): on a
// busy machine it compares the work done more fairly than the wall clock.
double CpuSeconds() {
    timespec self{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &self);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return static_cast<double>(self.tv_sec) + static_cast<double>(self.tv_nsec) / 1e9 +
           static_cast<double>(children.ru_utime.tv_sec + children.ru_stime.tv_sec) +
           static_cast<double>(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double Wall = 1e30;
    double Cpu = 1e30;
};

std::map<std::string, Timing> &Best() {
    static std::map<std::string, Timing> best;
    return best;
}

class Stopwatch {
  public:
    Stopwatch() : Start(std::chrono::steady_clock::now()), StartCpu(CpuSeconds()) {}
    void Record(benchmark::State &state, const std::string &name, const std::string &output) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        Timing &t = Best()[name];
        t.Wall = std::min(t.Wall, wall);
        t.Cpu = std::min(t.Cpu, CpuSeconds() - StartCpu);
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(output));
        state.counters["best_cpu_ms"] = t.Cpu * 1000;
    }

  private:
    std::chrono::steady_clock::time_point Start;
    double StartCpu;
};

std::string Output(const std::string &name) {
    return (Folder() / (name + ".gif")).string();
}

void Ours(benchmark::State &state, GifQuality quality, const std::string &name) {
    const auto &pictures = Pictures();
    for (auto _ : state) {
        Stopwatch watch;
        AnimatedGifWriter writer;
        AnimatedGifOptions options;
        options.Quality = quality;
        options.DitherColor = true;
        options.Width = Width;
        options.Height = Height;
        options.ExpectedFrames = Frames; // the export job knows its frame count
        writer.Begin(options);
        for (const TDibRaster &picture : pictures)
            writer.AddFrame(picture);
        GifWriterHost host; // no windows: the dialog's pauses between frames are not taken
        writer.FinishAndSave(Output(name), host);
        watch.Record(state, name, Output(name));
    }
}

void Ffmpeg(benchmark::State &state, const std::string &dither, const std::string &name) {
    Pictures();
    const std::string command =
        "ffmpeg -loglevel error -y -f rawvideo -pix_fmt bgr24 -s 480x270 -r 10 -i '" + RawFrames() +
        "' -filter_complex \"split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=" + dither +
        "\" '" + Output(name) + "'";
    for (auto _ : state) {
        Stopwatch watch;
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        watch.Record(state, name, Output(name));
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
