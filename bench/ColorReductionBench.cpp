// Colour reduction beside libimagequant doing the same job: a 256-colour palette and a plain
// remap of one 1080p picture and of a strip of twenty 480 x 270 frames (the shared palette
// of an animated GIF), the same at 16 colours, and a Floyd-Steinberg remap of a 1080p picture to a
// fixed palette. Each benchmark reports the PSNR of its result beside its time. CPU time is the
// whole process's, since libimagequant and our quantizer spread their work over threads.
//
// The 256-colour quantizer also runs on one thread, and beside the scalar one-thread
// quantizer it replaced (ScalarPaletteQuantizer.h), which must give the same palette and
// indices. Target: at least twice as fast as the scalar one, in processor time and in wall
// time on two cores. Run with --benchmark_repetitions=3 --benchmark_enable_random_interleaving
// for side-by-side figures on a busy machine.

#include "ScalarPaletteQuantizer.h"
#include "imaging/ColorReduction.h"
#include "imaging/ColorReductionTestPictures.h"
#include "imaging/Palettes.h"

#include <benchmark/benchmark.h>
#include <libimagequant.h>

#include <vector>

namespace {

const TDibRaster &Picture1080() {
    static const TDibRaster picture = MakePhotoLike(1920, 1080, 3);
    return picture;
}

// Twenty different 480 x 270 frames stacked top to bottom, as the strip holds them.
const TDibRaster &Strip20() {
    static const TDibRaster strip = [] {
        TDibRaster s;
        s.Allocate(480, 270 * 20, 24);
        for (int n = 0; n < 20; ++n)
            MakePhotoLike(480, 270, 100 + static_cast<uint32_t>(n)).BlitTo(s, 0, 270 * n);
        return s;
    }();
    return strip;
}

struct LiqInput {
    std::vector<uint8_t> Rgba;
    int Width = 0, Height = 0;
};

LiqInput ToRgba(const TDibRaster &picture) {
    LiqInput in{std::vector<uint8_t>(static_cast<size_t>(picture.Width) * picture.RowCount * 4),
                picture.Width, picture.RowCount};
    for (int y = 0; y < picture.RowCount; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            const Rgb c = PixelOf(picture, x, y);
            uint8_t *p = &in.Rgba[(static_cast<size_t>(y) * picture.Width + x) * 4];
            p[0] = static_cast<uint8_t>(c.Red);
            p[1] = static_cast<uint8_t>(c.Green);
            p[2] = static_cast<uint8_t>(c.Blue);
            p[3] = 255;
        }
    return in;
}

TDibRaster FromLiq(liq_result *result, const std::vector<uint8_t> &indices, int w, int h) {
    const liq_palette *palette = liq_get_palette(result);
    TDibRaster out;
    out.Allocate(w, h, 8);
    for (unsigned i = 0; i < palette->count; ++i)
        out.Palette[i] = {palette->entries[i].b, palette->entries[i].g, palette->entries[i].r, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.Row(h - 1 - y)[x] = indices[static_cast<size_t>(y) * w + x];
    return out;
}

void QuantizeOurs(benchmark::State &state, const TDibRaster &picture, int colours = 256,
                  int threads = 0) {
    IndexedPicture out;
    for (auto _ : state) {
        out = PaletteQuantizer(picture, colours, threads);
        benchmark::DoNotOptimize(out.Raster.Pixels.data());
    }
    state.counters["PSNR_dB"] = Psnr(picture, out.Raster);
}

bool SameOutput(const IndexedPicture &a, const IndexedPicture &b) {
    return a.ColorCount == b.ColorCount && a.Raster.Palette == b.Raster.Palette &&
           a.Raster.Pixels == b.Raster.Pixels;
}

void QuantizeScalar(benchmark::State &state, const TDibRaster &picture) {
    IndexedPicture out;
    for (auto _ : state) {
        out = scalar_quantizer::Quantize256(picture);
        benchmark::DoNotOptimize(out.Raster.Pixels.data());
    }
    if (!SameOutput(out, PaletteQuantizer(picture, 256)))
        state.SkipWithError("the quantizer's output differs from the scalar one's");
    state.counters["PSNR_dB"] = Psnr(picture, out.Raster);
}

void QuantizeLiq(benchmark::State &state, const TDibRaster &picture, int colours = 256) {
    const LiqInput in = ToRgba(picture);
    std::vector<uint8_t> indices(static_cast<size_t>(in.Width) * in.Height);
    TDibRaster out;
    for (auto _ : state) {
        liq_attr *attr = liq_attr_create();
        liq_set_max_colors(attr, colours);
        liq_image *image = liq_image_create_rgba(attr, in.Rgba.data(), in.Width, in.Height, 0);
        liq_result *result = nullptr;
        if (liq_image_quantize(image, attr, &result) != LIQ_OK) {
            state.SkipWithError("libimagequant failed");
            break;
        }
        liq_set_dithering_level(result, 0);
        liq_write_remapped_image(result, image, indices.data(), indices.size());
        benchmark::DoNotOptimize(indices.data());
        state.PauseTiming();
        out = FromLiq(result, indices, in.Width, in.Height);
        state.ResumeTiming();
        liq_result_destroy(result);
        liq_image_destroy(image);
        liq_attr_destroy(attr);
    }
    state.counters["PSNR_dB"] = Psnr(picture, out);
}

void BM_PaletteQuantizer256_1080p(benchmark::State &state) {
    QuantizeOurs(state, Picture1080());
}
void BM_PaletteQuantizer256OneThread_1080p(benchmark::State &state) {
    QuantizeOurs(state, Picture1080(), 256, 1);
}
void BM_ScalarQuantizer256_1080p(benchmark::State &state) {
    QuantizeScalar(state, Picture1080());
}
void BM_Libimagequant256_1080p(benchmark::State &state) {
    QuantizeLiq(state, Picture1080());
}
void BM_PaletteQuantizer256_Strip20x480x270(benchmark::State &state) {
    QuantizeOurs(state, Strip20());
}
void BM_PaletteQuantizer256OneThread_Strip20x480x270(benchmark::State &state) {
    QuantizeOurs(state, Strip20(), 256, 1);
}
void BM_ScalarQuantizer256_Strip20x480x270(benchmark::State &state) {
    QuantizeScalar(state, Strip20());
}
void BM_Libimagequant256_Strip20x480x270(benchmark::State &state) {
    QuantizeLiq(state, Strip20());
}

void BM_PaletteQuantizer16_1080p(benchmark::State &state) {
    QuantizeOurs(state, Picture1080(), 16);
}
void BM_Libimagequant16_1080p(benchmark::State &state) {
    QuantizeLiq(state, Picture1080(), 16);
}

void BM_ReduceToPaletteFloydSteinberg_1080p(benchmark::State &state) {
    const TDibRaster &picture = Picture1080();
    IndexedPicture out;
    for (auto _ : state) {
        out = ReduceToPalette(picture, GifQuality::Windows256, DitherKind::FloydSteinberg);
        benchmark::DoNotOptimize(out.Raster.Pixels.data());
    }
    state.counters["PSNR_dB"] = Psnr(picture, out.Raster);
}

// libimagequant remapping with dithering to the same fixed 256-colour palette. Only the
// remap is timed; the palette is fixed once beforehand.
void BM_LibimagequantDitheredRemapFixedPalette_1080p(benchmark::State &state) {
    const TDibRaster &picture = Picture1080();
    const LiqInput in = ToRgba(picture);
    liq_attr *attr = liq_attr_create();
    liq_set_max_colors(attr, 256);
    liq_image *image = liq_image_create_rgba(attr, in.Rgba.data(), in.Width, in.Height, 0);
    for (const RgbQuad &q : HalftonePalette())
        liq_image_add_fixed_color(image, liq_color{q.Red, q.Green, q.Blue, 255});
    liq_result *result = nullptr;
    if (liq_image_quantize(image, attr, &result) != LIQ_OK) {
        state.SkipWithError("libimagequant failed");
        return;
    }
    liq_set_dithering_level(result, 1.0f);
    std::vector<uint8_t> indices(static_cast<size_t>(in.Width) * in.Height);
    for (auto _ : state) {
        liq_write_remapped_image(result, image, indices.data(), indices.size());
        benchmark::DoNotOptimize(indices.data());
    }
    state.counters["PSNR_dB"] = Psnr(picture, FromLiq(result, indices, in.Width, in.Height));
    liq_result_destroy(result);
    liq_image_destroy(image);
    liq_attr_destroy(attr);
}

} // namespace

BENCHMARK(BM_PaletteQuantizer256_1080p)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PaletteQuantizer256OneThread_1080p)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_ScalarQuantizer256_1080p)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_Libimagequant256_1080p)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PaletteQuantizer256_Strip20x480x270)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PaletteQuantizer256OneThread_Strip20x480x270)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_ScalarQuantizer256_Strip20x480x270)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_Libimagequant256_Strip20x480x270)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PaletteQuantizer16_1080p)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_Libimagequant16_1080p)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_ReduceToPaletteFloydSteinberg_1080p)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_LibimagequantDitheredRemapFixedPalette_1080p)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK_MAIN();
