#include "export/writers/WebpPicture.h"

#include <algorithm>
#include <cstdint>

#include "export/WriteError.h"

WebPConfig MakeWebpConfig(const WebpOptions &options) {
    WebPConfig config;
    if (!WebPConfigInit(&config))
        throw WriteError("the WebP library does not match the one Stillreel was built with");
    if (options.Lossless) {
        config.lossless = 1;
        // For lossless pictures quality and method only set how hard the encoder searches.
        // This effort comes within a few percent of libwebp's default size, sometimes below
        // it, on both synthetic and natural frames, in a third to a quarter of the time.
        config.method = 2;
        config.quality = 50;
    } else {
        // libwebp's own effort and tuning for lossy pictures: a slower method saves a few
        // percent at many times the time, and the presets move the size a few percent up or
        // down depending on the picture.
        config.quality = static_cast<float>(std::clamp(options.Quality, 1, 100));
    }
    // The encoder's analysis and alpha passes may run beside each other on a second core.
    config.thread_level = 1;
    if (!WebPValidateConfig(&config))
        throw WriteError("the WebP encoder refused its settings");
    return config;
}

WebpCanvas::WebpCanvas(int width, int height) {
    if (width < 1 || height < 1 || width > WebpMaxDimension || height > WebpMaxDimension)
        throw WriteError("a WebP picture must be 1 to " + std::to_string(WebpMaxDimension) +
                         " pixels wide and high");
    if (!WebPPictureInit(&Pic))
        throw WriteError("the WebP library does not match the one Stillreel was built with");
    Pic.use_argb = 1;
    Pic.width = width;
    Pic.height = height;
    if (!WebPPictureAlloc(&Pic))
        throw WriteError("not enough memory for a " + std::to_string(width) + " x " +
                         std::to_string(height) + " WebP picture");
}

WebpCanvas::~WebpCanvas() {
    WebPPictureFree(&Pic);
}

namespace {

constexpr uint32_t Opaque = 0xFF000000u;

inline uint32_t Argb(uint8_t red, uint8_t green, uint8_t blue) {
    return Opaque | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

// One row of `columns` pixels of `bytesPerPixel` (3 or 4) bytes in blue-green-red order.
template <int BytesPerPixel> void DrawDirectRow(const uint8_t *src, uint32_t *dst, int columns) {
    for (int x = 0; x < columns; ++x, src += BytesPerPixel)
        dst[x] = Argb(src[2], src[1], src[0]);
}

} // namespace

void WebpCanvas::Draw(const TDibRaster &picture) {
    if (picture.IsEmpty() || picture.Width < 1 || picture.RowCount < 1)
        throw WriteError("a WebP picture cannot be made of an empty picture");
    if (picture.BitsPerPixel != 8 && picture.BitsPerPixel != 24 && picture.BitsPerPixel != 32)
        throw WriteError("a WebP picture must be made of 8-, 24- or 32-bit pixels");

    // The palette once as ARGB, so an 8-bit row is one lookup per pixel.
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) {
        const RgbQuad &c = picture.Palette[static_cast<size_t>(i)];
        palette[i] = Argb(c.Red, c.Green, c.Blue);
    }
    const int columns = std::min(Pic.width, picture.Width);
    for (int y = 0; y < Pic.height; ++y) {
        uint32_t *dst = Pic.argb + static_cast<ptrdiff_t>(y) * Pic.argb_stride;
        int drawn = 0;
        if (y < picture.RowCount) {
            // Stored rows run bottom-up unless the raster says otherwise; canvas rows top-down.
            const uint8_t *src = picture.Row(picture.Height > 0 ? picture.RowCount - 1 - y : y);
            switch (picture.BitsPerPixel) {
            case 8:
                for (int x = 0; x < columns; ++x)
                    dst[x] = palette[src[x]];
                break;
            case 24:
                DrawDirectRow<3>(src, dst, columns);
                break;
            default:
                DrawDirectRow<4>(src, dst, columns);
                break;
            }
            drawn = columns;
        }
        std::fill(dst + drawn, dst + Pic.width, Opaque);
    }
}

std::string WebpErrorText(WebPEncodingError error) {
    switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
        return "not enough memory";
    case VP8_ENC_ERROR_BAD_DIMENSION:
        return "the picture is too large";
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
    case VP8_ENC_ERROR_PARTITION_OVERFLOW:
        return "the picture holds too much detail for its size";
    case VP8_ENC_ERROR_FILE_TOO_BIG:
        return "the file would be larger than 4 GB";
    case VP8_ENC_ERROR_USER_ABORT:
        return "encoding was stopped";
    default:
        return "the encoder failed (error " + std::to_string(static_cast<int>(error)) + ")";
    }
}
