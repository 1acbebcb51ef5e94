#pragma once

#include "imaging/DibRaster.h"
#include "video/ConverterPool.h"
#include "video/DecodedPicture.h"
#include "video/FFmpegLibraries.h"
#include "video/YuvToBgr.h"

#include <memory>
#include <string>

// Turns decoded frames into bottom-up BGR pictures: planar 8-bit Y'CbCr with our own
// converter, every other format through swscale. Both follow the frame's colour matrix and
// range; what they set up for one frame is kept for the next until the frame's size, format
// or colours change.
class PictureConverter {
  public:
    // `scalerThreads` are the threads swscale may spread one conversion over; 0 lets it
    // take one per processor.
    explicit PictureConverter(const FFmpegLibraries &av, int scalerThreads = 0)
        : av(av), scalerThreads(scalerThreads) {}
    ~PictureConverter() { Reset(); }
    PictureConverter(const PictureConverter &) = delete;
    PictureConverter &operator=(const PictureConverter &) = delete;

    // Copies `frame` at its coded size into `target` at 24 or 32 bits per pixel. False when
    // it cannot be converted: the target is then black and `error` says why.
    bool CopyTo(const AVFrame *frame, int bitsPerPixel, TDibRaster &target, std::string &error);

    // `frame` held by reference, to be converted later on any thread into exactly what
    // CopyTo at either depth followed by ConvertTo24Bits gives now. Null for the formats
    // that are converted at once.
    std::shared_ptr<const DecodedPicture> Hold(const std::shared_ptr<FFmpegLibraries> &libraries,
                                               const AVFrame *frame);

    // Frees the swscale context, as the libraries it came from may be closed next; pictures
    // held already keep their own.
    void Reset();

  private:
    const YuvToBgrCoefficients &CoefficientsFor(const AVFrame *frame);
    bool ConfigureScaler(const AVFrame *frame, int depth);

    const FFmpegLibraries &av;
    const int scalerThreads;

    // Conversion context, rebuilt when the picture's size, format or colours change.
    SwsContext *scaler = nullptr;
    int scalerWidth = 0, scalerHeight = 0, scalerFormat = -1, scalerColorspace = -1;
    bool scalerFullRange = false;
    int scalerDepth = 0;

    // Converters for the pictures held for swscale, made with the first of them.
    std::shared_ptr<ConverterPool> heldConverters;

    // Coefficients of our own converter, rebuilt when the colours change.
    YuvToBgrCoefficients coefficients;
    int coefficientsColorspace = -1;
    bool coefficientsFullRange = false;
};
