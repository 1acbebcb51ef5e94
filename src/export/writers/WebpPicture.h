#pragma once

#include <string>

#include <webp/encode.h>

#include "imaging/DibRaster.h"

// How a WebP picture or animation is compressed.
struct WebpOptions {
    int Quality = 80; // 1..100; lossy only, a lossless picture keeps every pixel anyway
    bool Lossless = false;
};

// The largest width and height a WebP picture can have.
constexpr int WebpMaxDimension = WEBP_MAX_DIMENSION;

// The encoder settings for the options. Throws WriteError when libwebp refuses them.
WebPConfig MakeWebpConfig(const WebpOptions &options);

// A WebP picture in 32-bit ARGB, freed when it goes out of scope.
class WebpCanvas {
  public:
    // Throws WriteError when the size is outside 1..WebpMaxDimension or memory runs out.
    WebpCanvas(int width, int height);
    ~WebpCanvas();
    WebpCanvas(const WebpCanvas &) = delete;
    WebpCanvas &operator=(const WebpCanvas &) = delete;

    // Copies an 8-, 24- or 32-bit picture onto the canvas, opaque, its top-left corner at the
    // canvas's: what it does not cover is black, what lies beyond the canvas is cut off.
    void Draw(const TDibRaster &picture);

    WebPPicture &Picture() { return Pic; }

  private:
    WebPPicture Pic{};
};

// The words for a libwebp encoding error, to tell a user why a file was not written.
std::string WebpErrorText(WebPEncodingError error);
