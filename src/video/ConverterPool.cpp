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
    if (!converter)
        converter = std::make_unique<PictureConverter>(*libraries);
    const bool copied = converter->CopyTo(frame, bitsPerPixel, target, error);
    const std::lock_guard<std::mutex> guard(lock);
    idle.push_back(std::move(converter));
    return copied;
}
