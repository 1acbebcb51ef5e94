// The same 100-frame 480 x 270 animation as the animated GIF benchmark, written as an
// animated WebP by our writer (lossy at quality 80, and lossless), beside the ffmpeg tool's
// libwebp_anim encoder at the same quality (80, or lossless: the same pixels) and beside our
// own "Best Quality (slowest)" GIF. For lossless, ffmpeg runs at its default effort and, as a
// second line, at the lower effort our writer uses, to show where the difference comes from. Times
// are whole runs from frames in memory to the file on disk. Each file is read back by ImageMagick
// and compared with the frames, so sizes are set beside the quality they buy (PSNR over all
// frames). Targets: our WebP time at most 0.8x ffmpeg's, and our lossy WebP at most half the size
// of our best-quality GIF.

#include "AnimationBenchSupport.h"
#include "export/writers/AnimatedWebpWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace animation_bench;

namespace {

std::string Output(const std::string &name) {
    return (Folder() / name).string();
}

void OurWebp(benchmark::State &state, bool lossless, const std::string &name) {
    const auto &pictures = Pictures();
    for (auto _ : state) {
        Stopwatch watch;
        AnimatedWebpWriter writer;
        AnimatedWebpOptions options;
        options.Encoding = {80, lossless};
        options.DelayText = "0.1";
        options.Width = Width;
        options.Height = Height;
        writer.Begin(options);
        for (const TDibRaster &picture : pictures)
            writer.AddFrame(picture);
        writer.FinishAndSave(Output(name));
        watch.Record(state, name, Output(name));
    }
}

void FfmpegWebp(benchmark::State &state, const std::string &settings, const std::string &name) {
    const std::string command = "ffmpeg -loglevel error -y " + FfmpegInput() +
                                " -c:v libwebp_anim " + settings + " -loop 0 '" + Output(name) +
                                "'";
    RunFfmpeg(state, command, name, Output(name));
}

void OurGif(benchmark::State &state, const std::string &name) {
    const auto &pictures = Pictures();
    for (auto _ : state) {
        Stopwatch watch;
        WriteOurGif(pictures, GifQuality::BestQuality, Output(name));
        watch.Record(state, name, Output(name));
    }
}

BENCHMARK_CAPTURE(OurWebp, Lossy, false, "stillreel-lossy.webp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(FfmpegWebp, Lossy, "-quality 80", "ffmpeg-lossy.webp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(OurWebp, Lossless, true, "stillreel-lossless.webp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(FfmpegWebp, Lossless, "-lossless 1", "ffmpeg-lossless.webp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(FfmpegWebp, LosslessOurEffort, "-lossless 1 -compression_level 2 -quality 50",
                  "ffmpeg-lossless-our-effort.webp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(OurGif, BestQuality, "stillreel-best-quality.gif")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Peak signal-to-noise ratio of every frame as ImageMagick shows it against the frames
// given, in dB over the whole animation; infinite for an exact copy.
double Psnr(const std::string &name) {
    const std::string command =
        "convert '" + Output(name) + "' -coalesce -alpha off -depth 8 bgr:- 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nan("");
    const auto &pictures = Pictures();
    std::vector<uint8_t> row(Width * 3);
    double squares = 0;
    size_t samples = 0;
    for (const TDibRaster &picture : pictures)
        for (int y = 0; y < Height; ++y) {
            if (std::fread(row.data(), 1, row.size(), pipe) != row.size()) {
                pclose(pipe);
                return std::nan("");
            }
            const uint8_t *original = picture.Row(Height - 1 - y);
            for (size_t i = 0; i < row.size(); ++i) {
                const double d = static_cast<double>(row[i]) - original[i];
                squares += d * d;
            }
            samples += row.size();
        }
    pclose(pipe);
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(samples) / squares);
}

uintmax_t Bytes(const std::string &name) {
    return std::filesystem::file_size(Output(name));
}

void Compare(const char *label, const std::string &ours, const std::string &reference) {
    const auto &best = Best();
    if (!best.count(ours) || !best.count(reference))
        return;
    const Timing &a = best.at(ours);
    const Timing &b = best.at(reference);
    const double cpu = a.Cpu / b.Cpu, wall = a.Wall / b.Wall;
    std::printf("%s:\n  processor %6.0f vs ffmpeg %6.0f ms = %.2fx (target 0.80x: %s); wall %6.0f "
                "vs %6.0f ms = %.2fx (%s)\n  %ju bytes at %.2f dB vs ffmpeg %ju bytes at "
                "%.2f dB\n",
                label, a.Cpu * 1000, b.Cpu * 1000, cpu, cpu <= 0.8 ? "met" : "NOT met",
                a.Wall * 1000, b.Wall * 1000, wall, wall <= 0.8 ? "met" : "NOT met", Bytes(ours),
                Psnr(ours), Bytes(reference), Psnr(reference));
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nBest of each, 100 frames of 480 x 270:\n");
    Compare("Lossy 80", "stillreel-lossy.webp", "ffmpeg-lossy.webp");
    Compare("Lossless", "stillreel-lossless.webp", "ffmpeg-lossless.webp");
    Compare("Lossless, ffmpeg at our effort", "stillreel-lossless.webp",
            "ffmpeg-lossless-our-effort.webp");
    const std::string gif = "stillreel-best-quality.gif", webp = "stillreel-lossy.webp";
    if (Best().count(gif) && Best().count(webp)) {
        const double ratio = static_cast<double>(Bytes(webp)) / static_cast<double>(Bytes(gif));
        std::printf("Best Quality GIF: %ju bytes at %.2f dB in %.0f ms processor; our lossy WebP "
                    "is %.2fx its size (target 0.50x: %s)\n",
                    Bytes(gif), Psnr(gif), Best().at(gif).Cpu * 1000, ratio,
                    ratio <= 0.5 ? "met" : "NOT met");
    }
    return 0;
}
