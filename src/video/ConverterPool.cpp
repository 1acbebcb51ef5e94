#include "video/ConverterPool.h"

#include "video/PictureConverter.h"

#include <utility>

ConverterPool::ConverterPool(std::shared_ptr<const FFmpegLibraries> libraries)
    : libraries(std::move(libraries)) {}

ConverterPool::~ConverterPool() = default;

bool ConverterPool::CopyTo(const AVFrame *frame, int bitsPerPixel, TDibRaster &target,
                           std::string &error) {
    std::unique_ptr<PictureConverter> converter;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (!idle.empty()) {
            converter = std::move(idle.back());
            idle.pop_back();
        }
    }
    // Held pictures are converted side by side, on the threads that take them (an export's
    // workers), so each conversion keeps to its own thread: swscale's slice threads would
    // only compete with the other conversions, and each slice filters again the rows it
    // shares with the next.
    if (!converter)
        converter = std::make_unique<PictureConverter>(*libraries, 1);
    const bool copied = converter->CopyTo(frame, bitsPerPixel, target, error);
    const std::lock_guard<std::mutex> guard(lock);
    idle.push_back(std::move(converter));
    return copied;
}
