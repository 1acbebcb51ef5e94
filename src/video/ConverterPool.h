#pragma once

#include "imaging/DibRaster.h"
#include "video/FFmpegLibraries.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class PictureConverter;

// Converters shared by the held pictures of one decoder. Each conversion borrows one of its
// own, so pictures converted side by side never share a scaler, while a scaler set up for
// one picture serves the next of the same size and format: setting one up costs about a
// fifth of converting a picture.
class ConverterPool {
  public:
    explicit ConverterPool(std::shared_ptr<const FFmpegLibraries> libraries);
    ~ConverterPool();
    ConverterPool(const ConverterPool &) = delete;
    ConverterPool &operator=(const ConverterPool &) = delete;

    // PictureConverter::CopyTo with a borrowed converter; safe on any thread.
    bool CopyTo(const AVFrame *frame, int bitsPerPixel, TDibRaster &target, std::string &error);

    const std::shared_ptr<const FFmpegLibraries> &Libraries() const { return libraries; }

  private:
    // Declared first so the converters' scalers are freed while the libraries are open.
    std::shared_ptr<const FFmpegLibraries> libraries;
    std::mutex lock;
    std::vector<std::unique_ptr<PictureConverter>> idle;
};
