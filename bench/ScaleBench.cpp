// The preview scaler and the output resampler beside libswscale doing the same job:
// SWS_FAST_BILINEAR for the preview's 1080p-to-display reduction at 32 bits, SWS_LANCZOS for
// the "Sharpen" output resampling of a 24-bit picture. Both sides are timed in the thread's
// own processor time, so other programs sharing the machine do not distort the ratio.
// Also, for each filter, a decoded 1080p 4:2:0 picture converted to BGR and then resampled
// to 640 x 360, beside the single pass that converts and filters it row by row.
#include "imaging/DibScale.h"
#include "imaging/ResampleOutput.h"
#include "video/ConvertAndResample.h"
#include "video/FFmpegLibraries.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs one timed call per round.
template <typename Work> void TimeRounds(benchmark::State &state, Work &&work) {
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
        uint8_t *p = r.Row(y);
        for (int x = 0; x < width; ++x, p += bpp) {
            seed = seed * 1664525u + 1013904223u;
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = static_cast<uint8_t>(((x / 8 + y / 8) & 1) ? 200 + (seed >> 29) : seed >> 28);
        }
    }
    return r;
}

// libswscale comes from the same LibAV folder the program loads at run time, through the
// program's own loader: the benchmark links no FFmpeg library itself.
const FFmpegLibraries &Libav() {
    static const FFmpegLibraries libraries = [] {
        FFmpegLibraries loaded;
        std::string error;
        if (!loaded.Load(STILLREEL_LIBAV_DIR, error))
            throw std::runtime_error("cannot load libswscale: " + error);
        return loaded;
    }();
    return libraries;
}

// One libswscale conversion between packed rasters of the same layout, set up once.
class SwsReference {
  public:
    SwsReference(const TDibRaster &source, TDibRaster &target, AVPixelFormat format, int flags)
        : Source(source), Target(target), Context(Libav().sws_alloc_context()) {
        const FFmpegLibraries &av = Libav();
        if (!Context)
            throw std::runtime_error("libswscale could not allocate a context");
        av.av_opt_set_int(Context, "srcw", source.Width, 0);
        av.av_opt_set_int(Context, "srch", source.RowCount, 0);
        av.av_opt_set_int(Context, "src_format", format, 0);
        av.av_opt_set_int(Context, "dstw", target.Width, 0);
        av.av_opt_set_int(Context, "dsth", target.RowCount, 0);
        av.av_opt_set_int(Context, "dst_format", format, 0);
        av.av_opt_set_int(Context, "sws_flags", flags, 0);
        if (av.sws_init_context(Context, nullptr, nullptr) < 0) {
            av.sws_freeContext(Context);
            throw std::runtime_error("libswscale refused the conversion");
        }
    }
    ~SwsReference() { Libav().sws_freeContext(Context); }
    SwsReference(const SwsReference &) = delete;
    SwsReference &operator=(const SwsReference &) = delete;

    void Run() {
        const uint8_t *src[4] = {Source.Pixels.data(), nullptr, nullptr, nullptr};
        const int srcStride[4] = {Source.RowStride, 0, 0, 0};
        uint8_t *dst[4] = {Target.Pixels.data(), nullptr, nullptr, nullptr};
        const int dstStride[4] = {Target.RowStride, 0, 0, 0};
        Libav().sws_scale(Context, src, srcStride, 0, Source.RowCount, dst, dstStride);
    }

  private:
    const TDibRaster &Source;
    TDibRaster &Target;
    SwsContext *Context = nullptr;
};

void BM_ScaleBilinear_32bit_1080p_to_preview(benchmark::State &state) {
    const TDibRaster source = TestPicture(1920, 1080, 32);
    TDibRaster target;
    target.Allocate(478, 268, 32);
    TimeRounds(state, [&] { ScaleBilinear(source, target); });
}
BENCHMARK(BM_ScaleBilinear_32bit_1080p_to_preview)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Reference_swscale_FastBilinear_32bit_1080p_to_preview(benchmark::State &state) {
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
void ResampleSharpen(benchmark::State &state, int width, int height) {
    const TDibRaster source = TestPicture(1920, 1080, 24);
    for (auto _ : state) {
        TDibRaster picture = source;
        const double start = ThreadSeconds();
        ResampleOutput(picture, width, height, ResizeFilter::Sharpen);
        benchmark::DoNotOptimize(picture.Pixels.data());
        state.SetIterationTime(ThreadSeconds() - start);
    }
}

void SwsLanczos(benchmark::State &state, int width, int height) {
    const TDibRaster source = TestPicture(1920, 1080, 24);
    TDibRaster target;
    target.Allocate(width, height, 24);
    SwsReference sws(source, target, AV_PIX_FMT_BGR24, SWS_LANCZOS);
    TimeRounds(state, [&] { sws.Run(); });

    // Shows that both sides did the same job: the mean channel difference of the pictures.
    TDibRaster ours = source;
    ResampleOutput(ours, width, height, ResizeFilter::Sharpen);
    int64_t difference = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            difference += std::abs(ours.Row(y)[x] - target.Row(y)[x]);
    state.counters["mean_difference"] = static_cast<double>(difference) / (width * 3.0 * height);
}

void BM_ResampleOutput_Sharpen_1080p_to_640x360(benchmark::State &state) {
    ResampleSharpen(state, 640, 360);
}
BENCHMARK(BM_ResampleOutput_Sharpen_1080p_to_640x360)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Reference_swscale_Lanczos_1080p_to_640x360(benchmark::State &state) {
    SwsLanczos(state, 640, 360);
}
BENCHMARK(BM_Reference_swscale_Lanczos_1080p_to_640x360)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ResampleOutput_Sharpen_1080p_to_3840x2160(benchmark::State &state) {
    ResampleSharpen(state, 3840, 2160);
}
BENCHMARK(BM_ResampleOutput_Sharpen_1080p_to_3840x2160)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Reference_swscale_Lanczos_1080p_to_3840x2160(benchmark::State &state) {
    SwsLanczos(state, 3840, 2160);
}
BENCHMARK(BM_Reference_swscale_Lanczos_1080p_to_3840x2160)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A decoded 1080p 4:2:0 picture: gradients with a fine checker on the luma, slow chroma
// gradients, as a video frame would have.
struct DecodedFrame {
    static constexpr int Width = 1920, Height = 1080;
    std::vector<uint8_t> Luma, Cb, Cr;
    PlanarYuv Yuv{};
    DecodedFrame()
        : Luma(static_cast<size_t>(Width) * Height),
          Cb(static_cast<size_t>(Width / 2) * Height / 2), Cr(Cb.size()) {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                Luma[static_cast<size_t>(y) * Width + x] = static_cast<uint8_t>(
                    16 + (x + y) * 219 / (Width + Height) + (((x / 4 + y / 4) & 1) ? 10 : 0));
        for (int y = 0; y < Height / 2; ++y)
            for (int x = 0; x < Width / 2; ++x) {
                Cb[static_cast<size_t>(y) * Width / 2 + x] =
                    static_cast<uint8_t>(40 + x * 180 / Width);
                Cr[static_cast<size_t>(y) * Width / 2 + x] =
                    static_cast<uint8_t>(200 - y * 300 / Height);
            }
        Yuv = {{Luma.data(), Cb.data(), Cr.data()},
               {Width, Width / 2, Width / 2},
               Width,
               Height,
               1,
               1};
    }
};

const YuvToBgrCoefficients &Bt709Limited() {
    static const YuvToBgrCoefficients k = MakeYuvToBgrCoefficients(YuvMatrix::Bt709, false);
    return k;
}

// Rasters are allocated outside the timed part on both sides, as the export keeps them.
void ConvertThenResample(benchmark::State &state, ResizeFilter filter) {
    const DecodedFrame decoded;
    for (auto _ : state) {
        TDibRaster picture;
        picture.Allocate(DecodedFrame::Width, DecodedFrame::Height, 24);
        const double start = ThreadSeconds();
        ConvertYuvToBgr(decoded.Yuv, Bt709Limited(), picture.Row(picture.RowCount - 1),
                        -picture.RowStride, 3);
        ResampleOutput(picture, 640, 360, filter);
        benchmark::DoNotOptimize(picture.Pixels.data());
        state.SetIterationTime(ThreadSeconds() - start);
    }
}

void ConvertAndResampleInOnePass(benchmark::State &state, ResizeFilter filter) {
    const DecodedFrame decoded;
    for (auto _ : state) {
        TDibRaster picture;
        picture.Allocate(640, 360, 24);
        const double start = ThreadSeconds();
        ConvertAndResample(decoded.Yuv, Bt709Limited(), picture, filter);
        benchmark::DoNotOptimize(picture.Pixels.data());
        state.SetIterationTime(ThreadSeconds() - start);
    }
}

BENCHMARK_CAPTURE(ConvertThenResample, Smooth_1080p_to_640x360, ResizeFilter::Smooth)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertAndResampleInOnePass, Smooth_1080p_to_640x360, ResizeFilter::Smooth)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertThenResample, Sharpen_1080p_to_640x360, ResizeFilter::Sharpen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertAndResampleInOnePass, Sharpen_1080p_to_640x360, ResizeFilter::Sharpen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertThenResample, Sawtooth_1080p_to_640x360, ResizeFilter::Sawtooth)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertAndResampleInOnePass, Sawtooth_1080p_to_640x360, ResizeFilter::Sawtooth)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
