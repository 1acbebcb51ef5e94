#pragma once

// What the animation benchmarks share: the same 100 frames of 480 x 270, made once by the
// ffmpeg tool and read by both sides so neither pays for decoding, and a stopwatch that
// keeps the best wall and processor time of each subject. Beside the synthetic test picture
// there is a second set cut from the benchmarks' video, closer to what users export.

#include "export/gif/AnimatedGifWriter.h"
#include "imaging/DibRaster.h"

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

namespace animation_bench {

constexpr int Width = 480, Height = 270, Frames = 100;

inline const std::filesystem::path &Folder() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / "stillreel-animation-bench";
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

inline std::string RawFrames() {
    return (Folder() / "frames.bgr").string();
}

inline std::string NaturalRawFrames() {
    return (Folder() / "natural-frames.bgr").string();
}

// The options that give the ffmpeg tool raw frames at 10 per second.
inline std::string FfmpegInput(const std::string &rawFrames) {
    return "-f rawvideo -pix_fmt bgr24 -s 480x270 -r 10 -i '" + rawFrames + "'";
}

inline std::string FfmpegInput() {
    return FfmpegInput(RawFrames());
}

// Runs `source` (the ffmpeg tool's input and filter options) into `rawFrames` as Frames
// frames of 24-bit pixels, and reads them back.
inline std::vector<TDibRaster> MakeFrames(const std::string &source, const std::string &rawFrames) {
    const std::string command = "ffmpeg -loglevel error -y " + source + " -frames:v " +
                                std::to_string(Frames) + " -pix_fmt bgr24 -f rawvideo '" +
                                rawFrames + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "cannot make the frames with ffmpeg\n");
        std::exit(1);
    }
    std::ifstream in(rawFrames, std::ios::binary);
    std::vector<TDibRaster> out(Frames);
    for (TDibRaster &r : out) {
        r.Allocate(Width, Height, 24);
        for (int y = 0; y < Height; ++y) // the file runs top-down, the raster bottom-up
            in.read(reinterpret_cast<char *>(r.Row(Height - 1 - y)), Width * 3);
    }
    if (!in) {
        std::fprintf(stderr, "ffmpeg made fewer than %d frames in %s\n", Frames, rawFrames.c_str());
        std::exit(1);
    }
    return out;
}

// A moving test picture with gradients, sharp edges and a counter.
inline const std::vector<TDibRaster> &Pictures() {
    static const std::vector<TDibRaster> pictures =
        MakeFrames("-f lavfi -i testsrc2=size=480x270:rate=25", RawFrames());
    return pictures;
}

// Four seconds of the benchmarks' video (bench/bench-video.sh, made on first use), a
// detailed picture panning slowly under light noise, scaled down as an export would.
inline const std::vector<TDibRaster> &NaturalPictures() {
    static const std::vector<TDibRaster> pictures = [] {
        const std::string locate =
            "bash -c '. \"" STILLREEL_SOURCE_DIR
            "/bench/bench-video.sh\" && bench_video \"" STILLREEL_BUILD_DIR "\"'";
        FILE *pipe = popen(locate.c_str(), "r");
        std::string video;
        if (pipe) {
            char line[4096];
            if (std::fgets(line, sizeof line, pipe))
                video = line;
            if (pclose(pipe) != 0)
                video.clear();
        }
        while (!video.empty() && (video.back() == '\n' || video.back() == '\r'))
            video.pop_back();
        if (video.empty()) {
            std::fprintf(stderr, "cannot make the benchmarks' video\n");
            std::exit(1);
        }
        return MakeFrames("-ss 21 -i '" + video + "' -vf scale=" + std::to_string(Width) + ":" +
                              std::to_string(Height),
                          NaturalRawFrames());
    }();
    return pictures;
}

// Processor time of this process and of its finished children (ffmpeg runs as one): on a
// busy machine it compares the work done more fairly than the wall clock.
inline double CpuSeconds() {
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

inline std::map<std::string, Timing> &Best() {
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

// Our animated GIF of the frames, dithered where the mode has a fixed palette.
inline void WriteOurGif(const std::vector<TDibRaster> &pictures, GifQuality quality,
                        const std::string &path) {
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
    writer.FinishAndSave(path, host);
}

// Runs the ffmpeg tool once per iteration; a failure ends the benchmark with an error.
inline void RunFfmpeg(benchmark::State &state, const std::string &command, const std::string &name,
                      const std::string &output) {
    Pictures();
    for (auto _ : state) {
        Stopwatch watch;
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        watch.Record(state, name, output);
    }
}

} // namespace animation_bench
