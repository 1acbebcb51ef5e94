// 100 frames of 480 x 270 written as an animated WebP by our writer (lossy at quality 80, and
// lossless), beside the ffmpeg tool's libwebp_anim encoder at the same quality (80, or
// lossless: the same pixels) and beside our own "Best Quality (slowest)" GIF. For lossless,
// ffmpeg runs at its default effort and, as a second line, at the lower effort our writer uses,
// to show where the difference comes from. Times are whole runs from frames in memory to the
// file on disk. Each file is read back by ImageMagick and compared with the frames, so sizes are
// set beside the quality they buy (PSNR over all frames). Targets: our WebP time at most 0.8x
// ffmpeg's, and our lossy WebP at most half the size of our best-quality GIF.
//
// Two frame sets, each figure printed for both: the synthetic test picture the animated GIF
// benchmark uses (flat colours, sharp edges, text and patches of fresh noise in every frame:
// what a 256-colour GIF compresses unusually well), and frames cut from the benchmarks' video,
// closer to what users export. Subjects run one after the other, ours then ffmpeg's, so a
// passing load falls on both; the best of three runs counts.

#include "AnimationBenchSupport.h"
#include "export/writers/AnimatedWebpWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace animation_bench;

namespace {

// The frames a line of the benchmark encodes, and the name its files start with.
struct FrameSet {
    const char *Name;
    const std::vector<TDibRaster> &(*Pictures)();
    std::string (*RawFrames)();
};

const FrameSet Synthetic{"synthetic", &Pictures, &RawFrames};
const FrameSet Natural{"natural", &NaturalPictures, &NaturalRawFrames};

std::string FileName(const FrameSet &set, const std::string &name) {
    return std::string(set.Name) + "-" + name;
}

std::string Output(const std::string &fileName) {
    return (Folder() / fileName).string();
}

void OurWebp(benchmark::State &state, const FrameSet &set, bool lossless, const std::string &name) {
    const auto &pictures = set.Pictures();
    const std::string file = FileName(set, name);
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
        writer.FinishAndSave(Output(file));
        watch.Record(state, file, Output(file));
    }
}

void FfmpegWebp(benchmark::State &state, const FrameSet &set, const std::string &settings,
                const std::string &name) {
    set.Pictures(); // made before the clock starts
    const std::string file = FileName(set, name);
    const std::string command = "ffmpeg -loglevel error -y " + FfmpegInput(set.RawFrames()) +
                                " -c:v libwebp_anim " + settings + " -loop 0 '" + Output(file) +
                                "'";
    RunFfmpeg(state, command, file, Output(file));
}

void OurGif(benchmark::State &state, const FrameSet &set, const std::string &name) {
    const auto &pictures = set.Pictures();
    const std::string file = FileName(set, name);
    for (auto _ : state) {
        Stopwatch watch;
        WriteOurGif(pictures, GifQuality::BestQuality, Output(file));
        watch.Record(state, file, Output(file));
    }
}

#define STILLREEL_WEBP_BENCH(function, label, ...)                                                 \
    BENCHMARK_CAPTURE(function, label, __VA_ARGS__)                                                \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()                                                                            \
        ->Iterations(3)

STILLREEL_WEBP_BENCH(OurWebp, SyntheticLossy, Synthetic, false, "stillreel-lossy.webp");
STILLREEL_WEBP_BENCH(FfmpegWebp, SyntheticLossy, Synthetic, "-quality 80", "ffmpeg-lossy.webp");
STILLREEL_WEBP_BENCH(OurWebp, SyntheticLossless, Synthetic, true, "stillreel-lossless.webp");
STILLREEL_WEBP_BENCH(FfmpegWebp, SyntheticLossless, Synthetic, "-lossless 1",
                     "ffmpeg-lossless.webp");
STILLREEL_WEBP_BENCH(FfmpegWebp, SyntheticLosslessOurEffort, Synthetic,
                     "-lossless 1 -compression_level 2 -quality 50",
                     "ffmpeg-lossless-our-effort.webp");
STILLREEL_WEBP_BENCH(OurGif, SyntheticBestQuality, Synthetic, "stillreel-best-quality.gif");
STILLREEL_WEBP_BENCH(OurWebp, NaturalLossy, Natural, false, "stillreel-lossy.webp");
STILLREEL_WEBP_BENCH(FfmpegWebp, NaturalLossy, Natural, "-quality 80", "ffmpeg-lossy.webp");
STILLREEL_WEBP_BENCH(OurWebp, NaturalLossless, Natural, true, "stillreel-lossless.webp");
STILLREEL_WEBP_BENCH(FfmpegWebp, NaturalLossless, Natural, "-lossless 1", "ffmpeg-lossless.webp");
STILLREEL_WEBP_BENCH(FfmpegWebp, NaturalLosslessOurEffort, Natural,
                     "-lossless 1 -compression_level 2 -quality 50",
                     "ffmpeg-lossless-our-effort.webp");
STILLREEL_WEBP_BENCH(OurGif, NaturalBestQuality, Natural, "stillreel-best-quality.gif");

// Peak signal-to-noise ratio of every frame as ImageMagick shows it against the frames
// given, in dB over the whole animation; infinite for an exact copy.
double Psnr(const FrameSet &set, const std::string &file) {
    const std::string command =
        "convert '" + Output(file) + "' -coalesce -alpha off -depth 8 bgr:- 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nan("");
    std::vector<uint8_t> row(Width * 3);
    double squares = 0;
    size_t samples = 0;
    for (const TDibRaster &picture : set.Pictures())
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

uintmax_t Bytes(const std::string &file) {
    return std::filesystem::file_size(Output(file));
}

void Compare(const FrameSet &set, const char *label, const std::string &ours,
             const std::string &reference) {
    const auto &best = Best();
    const std::string a = FileName(set, ours), b = FileName(set, reference);
    if (!best.count(a) || !best.count(b))
        return;
    const Timing &x = best.at(a);
    const Timing &y = best.at(b);
    const double cpu = x.Cpu / y.Cpu, wall = x.Wall / y.Wall;
    std::printf("%s:\n  processor %6.0f vs ffmpeg %6.0f ms = %.2fx (target 0.80x: %s); wall %6.0f "
                "vs %6.0f ms = %.2fx (%s)\n  %ju bytes at %.2f dB vs ffmpeg %ju bytes at "
                "%.2f dB\n",
                label, x.Cpu * 1000, y.Cpu * 1000, cpu, cpu <= 0.8 ? "met" : "NOT met",
                x.Wall * 1000, y.Wall * 1000, wall, wall <= 0.8 ? "met" : "NOT met", Bytes(a),
                Psnr(set, a), Bytes(b), Psnr(set, b));
}

void CompareWithGif(const FrameSet &set) {
    const std::string gif = FileName(set, "stillreel-best-quality.gif");
    const std::string webp = FileName(set, "stillreel-lossy.webp");
    if (!Best().count(gif) || !Best().count(webp))
        return;
    const double ratio = static_cast<double>(Bytes(webp)) / static_cast<double>(Bytes(gif));
    std::printf("Best Quality GIF: %ju bytes at %.2f dB in %.0f ms processor; our lossy WebP "
                "is %.2fx its size (target 0.50x: %s)\n",
                Bytes(gif), Psnr(set, gif), Best().at(gif).Cpu * 1000, ratio,
                ratio <= 0.5 ? "met" : "NOT met");
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const FrameSet &set : {Synthetic, Natural}) {
        std::printf("\nBest of each, %d %s frames of %d x %d:\n", Frames, set.Name, Width, Height);
        Compare(set, "Lossy 80", "stillreel-lossy.webp", "ffmpeg-lossy.webp");
        Compare(set, "Lossless", "stillreel-lossless.webp", "ffmpeg-lossless.webp");
        Compare(set, "Lossless, ffmpeg at our effort", "stillreel-lossless.webp",
                "ffmpeg-lossless-our-effort.webp");
        CompareWithGif(set);
    }
    return 0;
}
