#include "export/gif/AnimatedGifWriter.h"

#include "export/WriteError.h"
#include "export/gif/FrameDelay.h"
#include "export/gif/GifOptimizer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// The indices of an 8-bit raster, top row first, and the colours they use.
void TakeIndexed(const IndexedPicture &picture, GifFrame &frame) {
    const TDibRaster &r = picture.Raster;
    frame.Width = r.Width;
    frame.Height = r.RowCount;
    frame.Indices.resize(static_cast<size_t>(frame.Width) * frame.Height);
    for (int y = 0; y < frame.Height; ++y)
        std::memcpy(frame.Indices.data() + static_cast<size_t>(y) * frame.Width,
                    r.Row(r.Height > 0 ? frame.Height - 1 - y : y),
                    static_cast<size_t>(frame.Width));
    int colours = std::clamp(picture.ColorCount, 1, 256);
    if (!frame.Indices.empty())
        colours =
            std::max(colours, *std::max_element(frame.Indices.begin(), frame.Indices.end()) + 1);
    frame.Colors.assign(r.Palette.begin(), r.Palette.begin() + colours);
}

// Draws the picture at the top-left of a width x height blue-green-red canvas, top row
// first; what it does not cover stays black, what lies outside is cut off.
std::unique_ptr<uint8_t[]> ToBgrRows(const TDibRaster &picture, int width, int height) {
    const size_t size = static_cast<size_t>(width) * height * 3;
    // Left uninitialised where the picture covers it: every byte is written exactly once.
    auto out = std::make_unique_for_overwrite<uint8_t[]>(size);
    const int rows = std::min(height, picture.RowCount);
    const int columns = std::min(width, picture.Width);
    if (rows < height || columns < width)
        std::fill_n(out.get(), size, uint8_t{0});
    for (int y = 0; y < rows; ++y) {
        const uint8_t *src = picture.Row(picture.Height > 0 ? picture.RowCount - 1 - y : y);
        uint8_t *dst = out.get() + static_cast<size_t>(y) * width * 3;
        switch (picture.BitsPerPixel) {
        case 24:
            std::memcpy(dst, src, static_cast<size_t>(columns) * 3);
            break;
        case 32:
            for (int x = 0; x < columns; ++x, src += 4, dst += 3) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
            }
            break;
        case 8:
            for (int x = 0; x < columns; ++x, dst += 3) {
                const RgbQuad &c = picture.Palette[src[x]];
                dst[0] = c.Blue;
                dst[1] = c.Green;
                dst[2] = c.Red;
            }
            break;
        default:
            throw WriteError("an animated GIF frame must have 8, 24 or 32 bits per pixel");
        }
    }
    return out;
}

// Shows the busy cursor for as long as it lives, also when saving fails.
class BusyCursor {
  public:
    explicit BusyCursor(GifWriterHost &host) : Host(host) { Host.SetBusyCursor(true); }
    ~BusyCursor() { Host.SetBusyCursor(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

  private:
    GifWriterHost &Host;
};

} // namespace

void AnimatedGifWriter::Begin(const AnimatedGifOptions &options) {
    Discard();
    if (options.Width < 1 || options.Height < 1 || options.Width > 65535 || options.Height > 65535)
        throw WriteError("an animated GIF must be 1 to 65535 pixels wide and high");
    Options = options;
    Delay = options.DelayText;
    Active = true;
}

void AnimatedGifWriter::Discard() {
    Active = false;
    Image = GifImage{};
    StripFrames.clear();
    StripFrames.shrink_to_fit();
}

int AnimatedGifWriter::FrameCount() const {
    return Options.Quality == GifQuality::BestQuality ? static_cast<int>(StripFrames.size())
                                                      : static_cast<int>(Image.Frames.size());
}

int AnimatedGifWriter::NextDelay() {
    const FrameDelay delay = ReadFrameDelay(Delay);
    Delay = delay.Text;
    return delay.Hundredths;
}

void AnimatedGifWriter::AddFrame(const TDibRaster &picture) {
    if (!Active)
        throw WriteError("no animated GIF has been begun");
    if (picture.IsEmpty() || picture.Width < 1 || picture.RowCount < 1)
        throw WriteError("an animated GIF frame has no pixels");

    if (Options.Quality == GifQuality::BestQuality) {
        // The strip is one raster, whose size field is 32 bits wide.
        const uint64_t stripBytes = static_cast<uint64_t>(DibRowStride(Options.Width, 24)) *
                                    Options.Height * (StripFrames.size() + 1);
        if (stripBytes > UINT32_MAX)
            throw WriteError("the animation has too many frames for one shared palette");
        StripFrames.push_back(ToBgrRows(picture, Options.Width, Options.Height));
        return;
    }

    GifFrame frame;
    const DitherKind dither =
        Options.DitherColor ? DitherKind::FloydSteinberg : DitherKind::Nearest;
    TakeIndexed(ReduceToPalette(picture, Options.Quality, dither), frame);
    if (frame.Width > 65535 || frame.Height > 65535)
        throw WriteError("an animated GIF frame must be at most 65535 pixels wide and high");
    frame.HasLoop = Image.Frames.empty();
    frame.HasControl = true;
    frame.DelayCs = NextDelay();
    Image.Frames.push_back(std::move(frame));
}

GifImage AnimatedGifWriter::AssembleSharedPalette(GifWriterHost &host) {
    const int n = static_cast<int>(StripFrames.size());
    const int w = Options.Width, h = Options.Height;
    host.SetProgressRange(0, n - 1);
    host.SetProgress(0);
    host.PumpDelay(0);

    // All frames stacked top to bottom in one picture, so one palette is learned from the
    // whole animation. Each frame's own copy goes as soon as it is in the strip.
    IndexedPicture shared;
    {
        TDibRaster strip;
        strip.Allocate(w, h * n, 24);
        for (int k = 0; k < n; ++k) {
            for (int y = 0; y < h; ++y)
                std::memcpy(strip.Row(h * n - 1 - (k * h + y)),
                            StripFrames[static_cast<size_t>(k)].get() +
                                static_cast<size_t>(y) * w * 3,
                            static_cast<size_t>(w) * 3);
            StripFrames[static_cast<size_t>(k)].reset();
        }
        StripFrames.clear();
        shared = PaletteQuantizer(strip, 256);
    }
    const TDibRaster &indexed = shared.Raster;
    const int colours = std::clamp(shared.ColorCount, 1, 256);

    GifImage image;
    image.ScreenWidth = w;
    image.ScreenHeight = h;
    image.Frames.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        GifFrame frame;
        frame.Width = w;
        frame.Height = h;
        frame.Indices.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(frame.Indices.data() + static_cast<size_t>(y) * w,
                        indexed.Row(h * n - 1 - (k * h + y)), static_cast<size_t>(w));
        const int highest = *std::max_element(frame.Indices.begin(), frame.Indices.end());
        frame.Colors.assign(indexed.Palette.begin(),
                            indexed.Palette.begin() + std::max(colours, highest + 1));
        host.SetProgress(k);
        host.PumpDelay(10);
        frame.HasLoop = k == 0;
        host.PumpDelay(50);
        frame.HasControl = true;
        frame.DelayCs = NextDelay();
        image.Frames.push_back(std::move(frame));
    }
    return image;
}

bool AnimatedGifWriter::FinishAndSave(const std::string &path, GifWriterHost &host) {
    if (!Active || FrameCount() == 0) {
        Discard();
        return false;
    }
    struct Release {
        AnimatedGifWriter &Writer;
        ~Release() { Writer.Discard(); }
    } release{*this};

    GifImage image;
    std::optional<BusyCursor> busy;
    if (Options.Quality == GifQuality::BestQuality) {
        busy.emplace(host);
        image = AssembleSharedPalette(host);
        OptimizeGif(image, false);
    } else {
        image = std::move(Image);
        for (const GifFrame &frame : image.Frames) {
            image.ScreenWidth = std::max(image.ScreenWidth, frame.Width);
            image.ScreenHeight = std::max(image.ScreenHeight, frame.Height);
        }
        OptimizeGif(image, true);
        MergeIntoGlobalColorTable(image);
    }

    host.SetProgressRange(0, 100);
    host.SetProgress(0);
    SaveGif(image, path, [&](int percent) { host.SetProgress(percent); });
    host.SetProgress(100);
    return true;
}
