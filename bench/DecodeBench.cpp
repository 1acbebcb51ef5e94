// Decoding a 1080p H.264 video through FFmpegDecoder with a 32-bit copy of every picture,
// beside the ffmpeg tool decoding the same file to nothing. Target: at most 1.15x.
#include "video/FFmpegDecoder.h"

#include "fixtures/VideoFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

// Encodes the test video on the first call and returns the same path afterwards, so the encode
// runs once per process.
const std::string &Video() {
    static const std::string path = [] {
        // If libx264 is missing, the throw leaves the static uninitialised, so a later call tries
        // the encode again.
        if (!fixtures::EncoderAvailable("libx264"))
            throw std::runtime_error("the benchmark needs the libx264 encoder");
        return fixtures::WriteVideo({.fileName = "detail-1080p.mp4",
                                     .codec = "libx264",
                                     .width = 1920,
                                     .height = 1080,
                                     .frames = 150,
                                     .content = fixtures::Content::Detail,
                                     .extraArguments = {"-preset", "fast", "-crf", "20", "-g", "50",
                                                        "-pix_fmt", "yuv420p"}});
    }();
    return path;
}

void StillreelDecodeAndCopy(benchmark::State &state) {
    FFmpegDecoder decoder;
    if (!decoder.LoadLibraries(fixtures::LibAVFolder()))
        state.SkipWithError(decoder.LastError().c_str());
    TDibRaster picture;
    int64_t pictures = 0;
    for (auto _ : state) {
        // Opening inside each round makes every round decode all frames from the start, so the
        // timed work includes opening the file.
        if (!decoder.Open(Video()))
            state.SkipWithError(decoder.LastError().c_str());
        decoder.SetOutputDepth(32);
        // Decode returning false ends the round; each decoded picture is copied at 32 bits into
        // the one reused raster.
        while (decoder.Decode()) {
            decoder.CopyPicture(picture);
            ++pictures;
        }
        benchmark::DoNotOptimize(picture.Pixels.data());
    }
    // Average pictures per round: for example, 150 frames in each of 3 iterations give 450 / 3 =
    // 150.
    state.counters["pictures"] = static_cast<double>(pictures) / state.iterations();
}

void FfmpegToolDecodeOnly(benchmark::State &state) {
    for (auto _ : state)
        if (fixtures::RunProgram({"ffmpeg", "-v", "error", "-i", Video(), "-f", "null", "-"}) != 0)
            state.SkipWithError("ffmpeg failed");
}

// Alternating runs, so that a busy moment of the machine falls on both sides.
BENCHMARK(StillreelDecodeAndCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(2);
BENCHMARK(FfmpegToolDecodeOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(2);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Keeps the time of single runs and of the mean aggregate, skipping other aggregates such as
    // the standard deviation; a later report for the same name overwrites an earlier one.
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const auto &run : runs)
            if (run.aggregate_name.empty() || run.aggregate_name == "mean")
                best_[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A name that was never reported reads as 0 through operator[], and the check below then
        // prints no ratio line.
        const double ours = best_["StillreelDecodeAndCopy"];
        const double reference = best_["FfmpegToolDecodeOnly"];
        if (reference > 0)
            std::printf("\nStillreel decode + 32-bit copy: %.0f ms, ffmpeg decode only: %.0f ms, "
                        "ratio %.2fx (target at most 1.15x)\n",
                        ours, reference, ours / reference);
    }

  private:
    std::map<std::string, double> best_;
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Calling it here writes the video before any benchmark starts, so the encode is not timed in
    // the first round.
    Video();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
