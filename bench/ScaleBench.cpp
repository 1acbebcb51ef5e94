// The preview scaler and the output resampler beside libswscale doing the same job:
// SWS_FAST_BILINEAR for the preview's 1080p-to-display reduction at 32 bits, SWS_LANCZOS for
// the "Sharpen" output resampling of a 24-bit picture. Both sides are timed in the thread's
// own processor time, so other programs sharing the machine do not distort the ratio.
#include "imaging/DibScale.h"
#include "imaging/ResampleOutput.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <ctime>
#include <stdexcept>

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs one timed call per round.
template <typename Work> void TimeRounds(benchmark::State& state, Work&& work) {
    for (auto _ : state) {
        const double start = ThreadSeconds();
        work();
        benchmark::ClobberMemory();
        state.SetIterationTime(ThreadSeconds() - start);
    }
}

// A picture with smooth gradients and fine detail, so no filter meets only flat areas.
TDibRaster TestPicture(int width, int height, uint16_t bits) {
    TDibRaster r;
    r.Allocate(width, height, bits);
    const int bpp = bits / 8;
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = r.Row(y);
        for (int x = 0; x < width; ++x, p += bpp) {
            seed = seed * 1664525u + 1013904223u;
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = static_cast<uint8_t>(((x / 8 + y / 8) & 1) ? 200 + (seed >> 29) : seed >> 28);
        }
    }
    return r;
}

// One libswscale conversion between packed rasters of the same layout, set up once.
class SwsReference {
  public:
    SwsReference(const TDibRaster& source, TDibRaster& target, AVPixelFormat format, int flags)
        : Source(source), Target(target) {
        Context = sws_getContext(source.Width, source.RowCount, format, target.Width,
                                 target.RowCount, format, flags, nullptr, nullptr, nullptr);
        if (!Context)
            throw std::runtime_error("libswscale refused the conversion");
    }
    ~SwsReference() { sws_freeContext(Context); }
    SwsReference(const SwsReference&) = delete;
    SwsReference& operator=(const SwsReference&) = delete;

    void Run() {
        const uint8_t* src[4] = {Source.Pixels.data(), nullptr, nullptr, nullptr};
        const int srcStride[4] = {Source.RowStride, 0, 0, 0};
        uint8_t* dst[4] = {Target.Pixels.data(), nullptr, nullptr, nullptr};
        const int dstStride[4] = {Target.RowStride, 0, 0, 0};
        sws_scale(Context, src, srcStride, 0, Source.RowCount, dst, dstStride);
    }

  private:
    const TDibRaster& Source;
    TDibRaster& Target;
    SwsContext* Context = nullptr;
};

void BM_ScaleBilinear_32bit_1080p_to_preview(benchmark::State& state) {
    const TDibRaster source = TestPicture(1920, 1080, 32);
    TDibRaster target;
    target.Allocate(478, 268, 32);
    TimeRounds(state, [&] { ScaleBilinear(source, target); });
}
BENCHMARK(BM_ScaleBilinear_32bit_1080p_to_preview)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Reference_swscale_FastBilinear_32bit_1080p_to_preview(benchmark::State& state) {
    const TDibRaster source = TestPicture(1920, 1080, 32);
    TDibRaster target;
    target.Allocate(478, 268, 32);
    SwsReference sws(source, target, AV_PIX_FMT_BGR0, SWS_FAST_BILINEAR);
    TimeRounds(state, [&] { sws.Run(); });
}
BENCHMARK(BM_Reference_swscale_FastBilinear_32bit_1080p_to_preview)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// ResampleOutput replaces the picture it is given, so each round starts from a fresh copy;
// the copy is not timed.
void ResampleSharpen(benchmark::State& state, int width, int height) {
    const TDibRaster source = TestPicture(1920, 1080, 24);
    for (auto _ : state) {
        TDibRaster picture = source;
        const double start = ThreadSeconds();
        ResampleOutput(picture, width, height, ResizeFilter::Sharpen);
        benchmark::DoNotOptimize(picture.Pixels.data());
        state.SetIterationTime(ThreadSeconds() - start);
    }
}

void SwsLanczos(benchmark::State& state, int width, int height) {
    const TDibRaster source = TestPicture(1920, 1080, 24);
    TDibRaster target;
    target.Allocate(width, height, 24);
    SwsReference sws(source, target, AV_PIX_FMT_BGR24, SWS_LANCZOS);
    TimeRounds(state, [&] { sws.Run(); });
}

void BM_ResampleOutput_Sharpen_1080p_to_640x360(benchmark::State& state) {
    ResampleSharpen(state, 640, 360);
}
BENCHMARK(BM_ResampleOutput_Sharpen_1080p_to_640x360)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Reference_swscale_Lanczos_1080p_to_640x360(benchmark::State& state) {
    SwsLanczos(state, 640, 360);
}
BENCHMARK(BM_Reference_swscale_Lanczos_1080p_to_640x360)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ResampleOutput_Sharpen_1080p_to_3840x2160(benchmark::State& state) {
    ResampleSharpen(state, 3840, 2160);
}
BENCHMARK(BM_ResampleOutput_Sharpen_1080p_to_3840x2160)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Reference_swscale_Lanczos_1080p_to_3840x2160(benchmark::State& state) {
    SwsLanczos(state, 3840, 2160);
}
BENCHMARK(BM_Reference_swscale_Lanczos_1080p_to_3840x2160)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
