// Every output effect on a 1080p 24-bit picture beside a plain copy of the same picture,
// the memory-bandwidth floor any whole-picture pass pays. Both sides are timed in the
// thread's own processor time, so other programs sharing the machine do not distort the
// ratio.
#include "imaging/Effects.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <string>

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

TDibRaster TestPicture() {
    TDibRaster r;
    r.Allocate(1920, 1080, 24);
    uint32_t seed = 12345;
    for (int y = 0; y < r.RowCount; ++y) {
        uint8_t* p = r.Row(y);
        for (int x = 0; x < r.Width; ++x, p += 3) {
            seed = seed * 1664525u + 1013904223u;
            p[0] = static_cast<uint8_t>(x * 255 / r.Width);
            p[1] = static_cast<uint8_t>(y * 255 / r.RowCount);
            p[2] = static_cast<uint8_t>(seed >> 24);
        }
    }
    return r;
}

void BM_Reference_PlainCopy_1080p_24bit(benchmark::State& state) {
    const TDibRaster source = TestPicture();
    TDibRaster target = source;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        std::memcpy(target.Pixels.data(), source.Pixels.data(), source.ImageSize);
        benchmark::DoNotOptimize(target.Pixels.data());
        benchmark::ClobberMemory();
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * source.ImageSize);
}
BENCHMARK(BM_Reference_PlainCopy_1080p_24bit)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Effects work in place, so every round restores the picture first, outside the timing.
void BM_ApplyEffect_1080p_24bit(benchmark::State& state) {
    const auto kind = static_cast<EffectKind>(state.range(0));
    const TDibRaster source = TestPicture();
    TDibRaster picture = source;
    for (auto _ : state) {
        std::memcpy(picture.Pixels.data(), source.Pixels.data(), source.ImageSize);
        const double start = ThreadSeconds();
        ApplyEffect(picture, kind);
        benchmark::DoNotOptimize(picture.Pixels.data());
        benchmark::ClobberMemory();
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.SetLabel(std::string(EffectCaption(kind)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * source.ImageSize);
}
BENCHMARK(BM_ApplyEffect_1080p_24bit)
    ->DenseRange(1, 11)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
