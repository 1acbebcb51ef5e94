// Converting one decoded picture to 24-bit BGR, in nanoseconds of processor time per
// picture (swscale's own threads included), for 1080p and 4K:
// - deep-colour (10-bit) 4:2:0, 4:2:2 and 4:4:4 through swscale with the scaler kept from
//   picture to picture, as the decoder converts them at once;
// - the same pictures held and converted later with a scaler borrowed from a pool, as the
//   export's workers now convert them;
// - beside them, our row converter on 8-bit pictures of the same layout, the cost 10-bit
//   pictures would have if our converter could give the same pixels (it cannot: swscale
//   filters their chroma and rounds in its own steps).
#include "video/PictureConverter.h"
#include "video/ScalerHeldPicture.h"
#include "video/YuvToBgr.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Processor time is the figure (the machine is shared); the wall clock is kept beside it.
template <typename Work> void TimeRounds(benchmark::State &state, Work &&work) {
    double wall = 0;
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double start = ProcessSeconds();
        work();
        benchmark::ClobberMemory();
        state.SetIterationTime(ProcessSeconds() - start);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    state.counters["wall_ns"] =
        benchmark::Counter(wall * 1e9 / static_cast<double>(state.iterations()));
}

std::shared_ptr<FFmpegLibraries> Libav() {
    static const std::shared_ptr<FFmpegLibraries> libraries = [] {
        auto loaded = std::make_shared<FFmpegLibraries>();
        std::string error;
        if (!loaded->Load(STILLREEL_LIBAV_DIR, error))
            throw std::runtime_error("cannot load the LibAV libraries: " + error);
        return loaded;
    }();
    return libraries;
}

struct Layout {
    int ShiftX, ShiftY;
    AVPixelFormat Deep, Plain;
};
const Layout k420{1, 1, AV_PIX_FMT_YUV420P10, AV_PIX_FMT_YUV420P};
const Layout k422{1, 0, AV_PIX_FMT_YUV422P10, AV_PIX_FMT_YUV422P};
const Layout k444{0, 0, AV_PIX_FMT_YUV444P10, AV_PIX_FMT_YUV444P};

// A decoded picture, limited range, BT.709: a luma gradient with a fine checker and slow
// chroma gradients, as a video frame would have. `bits` is 8 or 10.
class SourcePicture {
  public:
    SourcePicture(const Layout &layout, int width, int height, int bits)
        : Frame(Libav()->av_frame_alloc()) {
        if (!Frame)
            throw std::bad_alloc();
        const int bytes = bits > 8 ? 2 : 1;
        for (int plane = 0; plane < 3; ++plane) {
            const int w = plane == 0 ? width : (width + layout.ShiftX) >> layout.ShiftX;
            const int h = plane == 0 ? height : (height + layout.ShiftY) >> layout.ShiftY;
            const int stride = (w * bytes + 63) / 64 * 64;
            Planes[plane].resize(static_cast<size_t>(stride) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int eight =
                        plane == 0 ? 16 + (x + y) * 219 / (w + h) + (((x / 4 + y / 4) & 1) ? 10 : 0)
                        : plane == 1 ? 40 + x * 180 / w
                                     : 200 - y * 150 / h;
                    // The low bits vary too, so a 10-bit picture is not an 8-bit one shifted.
                    const int sample = bits > 8 ? eight * 4 + ((x ^ y) & 3) : eight;
                    uint8_t *at = Planes[plane].data() + static_cast<size_t>(y) * stride;
                    if (bytes == 2)
                        reinterpret_cast<uint16_t *>(at)[x] = static_cast<uint16_t>(sample);
                    else
                        at[x] = static_cast<uint8_t>(sample);
                }
            Frame->data[plane] = Planes[plane].data();
            Frame->linesize[plane] = stride;
        }
        Frame->format = bits > 8 ? layout.Deep : layout.Plain;
        Frame->width = width;
        Frame->height = height;
        Frame->colorspace = AVCOL_SPC_BT709;
        Frame->color_range = AVCOL_RANGE_MPEG;
        Yuv = {{Planes[0].data(), Planes[1].data(), Planes[2].data()},
               {Frame->linesize[0], Frame->linesize[1], Frame->linesize[2]},
               width,
               height,
               layout.ShiftX,
               layout.ShiftY};
    }
    ~SourcePicture() { Libav()->av_frame_free(&Frame); }
    SourcePicture(const SourcePicture &) = delete;
    SourcePicture &operator=(const SourcePicture &) = delete;

    AVFrame *Frame;
    PlanarYuv Yuv{};

  private:
    std::vector<uint8_t> Planes[3];
};

void SwscaleKeptScaler(benchmark::State &state, Layout layout, int width, int height) {
    const SourcePicture source(layout, width, height, 10);
    PictureConverter converter(*Libav());
    TDibRaster picture;
    std::string error;
    TimeRounds(state, [&] {
        if (!converter.CopyTo(source.Frame, 24, picture, error))
            state.SkipWithError(error.c_str());
    });
}

void SwscaleHeldPicture(benchmark::State &state, Layout layout, int width, int height) {
    const SourcePicture source(layout, width, height, 10);
    const ScalerHeldPicture held(std::make_shared<ConverterPool>(Libav()), source.Frame, 24);
    TDibRaster picture;
    TimeRounds(state, [&] { held.ToBgr(picture); });
}

void RowConverter8Bit(benchmark::State &state, Layout layout, int width, int height) {
    const SourcePicture source(layout, width, height, 8);
    const YuvToBgrCoefficients k = MakeYuvToBgrCoefficients(YuvMatrix::Bt709, false);
    TDibRaster picture;
    picture.Allocate(width, height, 24);
    TimeRounds(state, [&] {
        ConvertYuvToBgr(source.Yuv, k, picture.Row(picture.RowCount - 1), -picture.RowStride, 3);
    });
}

struct Size {
    const char *Name;
    int Width, Height;
};
const Size kSizes[] = {{"1080p", 1920, 1080}, {"4K", 3840, 2160}};

struct NamedLayout {
    const char *Name;
    Layout Value;
};
const NamedLayout kLayouts[] = {{"4:2:0", k420}, {"4:2:2", k422}, {"4:4:4", k444}};

struct Way {
    const char *Name;
    void (*Run)(benchmark::State &, Layout, int, int);
};
const Way kWays[] = {{"10-bit/swscale kept scaler", SwscaleKeptScaler},
                     {"10-bit/swscale held picture", SwscaleHeldPicture},
                     {"8-bit/row converter", RowConverter8Bit}};

} // namespace

int main(int argc, char **argv) {
    for (const auto &size : kSizes)
        for (const auto &layout : kLayouts)
            for (const auto &way : kWays)
                benchmark::RegisterBenchmark(
                    (std::string(layout.Name) + " " + size.Name + " " + way.Name).c_str(), way.Run,
                    layout.Value, size.Width, size.Height)
                    ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
