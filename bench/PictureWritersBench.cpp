// Writing one 1920x1080 frame as the export writes it, beside the reference tools making the
// same kind of file from the same pixels: JPEG quality 80 against cjpeg (target at most
// 1.1x) and PNG against ImageMagick's convert to an 8-bit palette PNG (target at most 1.0x).
// Both sides end with the file on disk; the tools' times include starting the process and
// reading the pixels from a PPM file. Output sizes in bytes are shown beside the times.
#include "export/PictureWriter.h"
#include "export/SerialPictureSetup.h"

#include "export/writers/PnmWriter.h"
#include "fixtures/VideoFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

constexpr int Width = 1920, Height = 1080;

const TDibRaster &Frame() {
    static const TDibRaster frame =
        fixtures::DrawFrame(fixtures::Content::Detail, Width, Height, 12);
    return frame;
}

const std::string &Folder() {
    static const std::string folder = [] {
        const std::string f = fixtures::FixtureFolder() + "/picture-writers-bench";
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// The same pixels for the tools, as a binary PPM.
const std::string &FramePpm() {
    static const std::string path = [] {
        const std::string p = Folder() + "/frame.ppm";
        WritePnm(Frame(), PnmKind::Pixmap, p);
        return p;
    }();
    return path;
}

void SetSize(benchmark::State &state, const std::string &path) {
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void StillreelJpegQ80(benchmark::State &state) {
    // Quality 80, as the export's default.
    const SerialPictureWrite write = PlanSerialPicture(".jpg", SerialPictureSetup{}, {});
    const std::string path = Folder() + "/stillreel.jpg";
    for (auto _ : state)
        if (!WritePicture(Frame(), path, write.Parameters, write.File))
            state.SkipWithError("not written");
    SetSize(state, path);
}

void CjpegQ80(benchmark::State &state) {
    const std::string path = Folder() + "/cjpeg.jpg";
    for (auto _ : state)
        if (fixtures::RunProgram({"cjpeg", "-quality", "80", "-outfile", path, FramePpm()}) != 0)
            state.SkipWithError("cjpeg failed");
    SetSize(state, path);
}

void StillreelPng(benchmark::State &state) {
    const std::string path = Folder() + "/stillreel.png";
    for (auto _ : state)
        if (!WritePicture(Frame(), path, PictureWriterParameters{}))
            state.SkipWithError("not written");
    SetSize(state, path);
}

void ConvertPng8(benchmark::State &state) {
    const std::string path = Folder() + "/convert.png";
    for (auto _ : state)
        if (fixtures::RunProgram({"convert", FramePpm(), "PNG8:" + path}) != 0)
            state.SkipWithError("convert failed");
    SetSize(state, path);
}

#define WRITER_BENCHMARK(name)                                                                     \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(2)

WRITER_BENCHMARK(StillreelJpegQ80);
WRITER_BENCHMARK(CjpegQ80);
WRITER_BENCHMARK(StillreelPng);
WRITER_BENCHMARK(ConvertPng8);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const auto &run : runs)
            if (run.aggregate_name == "mean") {
                time_[run.run_name.function_name] = run.GetAdjustedRealTime();
                const auto bytes = run.counters.find("bytes");
                if (bytes != run.counters.end())
                    bytes_[run.run_name.function_name] = bytes->second.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        Compare("JPEG quality 80", "StillreelJpegQ80", "cjpeg", "CjpegQ80", 1.1);
        Compare("8-bit palette PNG", "StillreelPng", "convert PNG8:", "ConvertPng8", 1.0);
    }

  private:
    void Compare(const char *what, const std::string &ours, const char *toolName,
                 const std::string &tool, double target) {
        if (time_[tool] <= 0)
            return;
        std::printf("\n%s, 1920x1080: Stillreel %.1f ms (%.0f bytes), %s %.1f ms (%.0f bytes), "
                    "ratio %.2fx (target at most %.1fx)",
                    what, time_[ours], bytes_[ours], toolName, time_[tool], bytes_[tool],
                    time_[ours] / time_[tool], target);
    }

    std::map<std::string, double> time_, bytes_;
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    FramePpm();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    benchmark::Shutdown();
}
