/*
 * Gathers an export run's frames into one animated GIF and saves it. Begin checks the output size
 * and starts a run. Each frame then passes through PrepareFrame, which may run on other threads,
 * and AppendFrame, which runs in frame order. In the palette modes a frame is reduced at once and
 * kept as an indexed GifFrame in Image. In "Best Quality" it is drawn as 24-bit rows into one tall
 * Strip raster that grows by reallocation. FinishAndSave either quantizes the whole strip to one
 * shared palette and slices it back into frames, or takes Image as it is. It then optimizes and
 * writes the result, and Discard runs after the attempt whether it succeeds or throws.
 */
#include "export/gif/AnimatedGifWriter.h"

#include "export/WriteError.h"
#include "export/gif/FrameDelay.h"
#include "export/gif/GifOptimizer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

namespace {

// The indices of an 8-bit raster, top row first, and the colours they use.
void TakeIndexed(const IndexedPicture &picture, GifFrame &frame) {
    const TDibRaster &r = picture.Raster;
    frame.Width = r.Width;
    frame.Height = r.RowCount;
    // The product is taken in size_t so large frames do not overflow int.
    frame.Indices.resize(static_cast<size_t>(frame.Width) * frame.Height);
    for (int y = 0; y < frame.Height; ++y)
        std::memcpy(frame.Indices.data() + static_cast<size_t>(y) * frame.Width,
                    r.Row(r.Height > 0 ? frame.Height - 1 - y : y),
                    static_cast<size_t>(frame.Width));
    // The table covers at least ColorCount entries and at least the highest index used, so every
    // index has a colour. With ColorCount 16 and a highest index of 20, it gets 21 entries.
    int colours = std::clamp(picture.ColorCount, 1, 256);
    if (!frame.Indices.empty())
        colours =
            std::max(colours, *std::max_element(frame.Indices.begin(), frame.Indices.end()) + 1);
    frame.Colors.assign(r.Palette.begin(), r.Palette.begin() + colours);
}

// Draws row y (from the top) of the picture as `width` blue-green-red pixels: what the
// picture does not cover is black, what lies beyond `width` is cut off.
void DrawBgrRow(const TDibRaster &picture, int y, uint8_t *dst, int width) {
    int columns = 0;
    // Rows below the picture leave columns at 0, so the fill after the switch makes them wholly
    // black.
    if (y < picture.RowCount) {
        const uint8_t *src = picture.Row(picture.Height > 0 ? picture.RowCount - 1 - y : y);
        columns = std::min(width, picture.Width);
        switch (picture.BitsPerPixel) {
        case 24:
            std::memcpy(dst, src, static_cast<size_t>(columns) * 3);
            break;
        case 32:
            // 32-bit pixels keep their first three bytes and drop the fourth.
            for (int x = 0; x < columns; ++x, src += 4) {
                dst[x * 3] = src[0];
                dst[x * 3 + 1] = src[1];
                dst[x * 3 + 2] = src[2];
            }
            break;
        case 8:
            for (int x = 0; x < columns; ++x) {
                // 8-bit pixels are looked up in the palette and written in blue, green, red order.
                const RgbQuad &c = picture.Palette[src[x]];
                dst[x * 3] = c.Blue;
                dst[x * 3 + 1] = c.Green;
                dst[x * 3 + 2] = c.Red;
            }
            break;
        default:
            throw WriteError("an animated GIF frame must have 8, 24 or 32 bits per pixel");
        }
    }
    // Blacks out from the last copied column to width; a 100-wide picture in a 120-wide frame gets
    // 20 black pixels.
    std::fill(dst + columns * 3, dst + width * 3, uint8_t{0});
}

// Frames a strip raster of this width and frame height can hold: its size field is 32 bits.
int MostStripFrames(int width, int height) {
    // One frame's bytes are the 24-bit row stride times the frame height, computed in 64 bits.
    const uint64_t frameBytes = static_cast<uint64_t>(DibRowStride(width, 24)) * height;
    // The second bound keeps frames * height within int rows. With a 3000-byte stride and height
    // 1000, a frame is 3,000,000 bytes and at most 1431 frames fit.
    return static_cast<int>(std::min<uint64_t>(UINT32_MAX / frameBytes, INT32_MAX / height));
}

// Copies the first `frames` frames of a strip (the top of the picture, so the last stored
// rows) into the top of another strip.
void CopyStripTop(const TDibRaster &from, TDibRaster &to, int frames, int height) {
    const int rows = frames * height;
    // Stored rows run bottom-up, so the first frames are the last rows in memory and move as one
    // block. The block starts rows rows before the end of each strip, and both strips must share
    // one row stride.
    std::memcpy(to.Row(to.RowCount - rows), from.Row(from.RowCount - rows),
                static_cast<size_t>(rows) * from.RowStride);
}

// Shows the busy cursor for as long as it lives, also when saving fails.
class BusyCursor {
  public:
    explicit BusyCursor(GifWriterHost &host) : Host(host) { Host.SetBusyCursor(true); }
    ~BusyCursor() { Host.SetBusyCursor(false); }
    // Copying is deleted so that only one object turns the cursor off.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

  private:
    GifWriterHost &Host;
};

} // namespace

void AnimatedGifWriter::Begin(const AnimatedGifOptions &options) {
    // Discarding first frees an earlier unsaved run, and leaves the writer inactive if the size
    // check throws.
    Discard();
    // GIF stores widths and heights in 16 bits, hence the 65535 limit.
    if (options.Width < 1 || options.Height < 1 || options.Width > 65535 || options.Height > 65535)
        throw WriteError("an animated GIF must be 1 to 65535 pixels wide and high");
    Options = options;
    Delay = options.DelayText;
    Active = true;
}

void AnimatedGifWriter::Discard() {
    Active = false;
    Image = GifImage{};
    Strip = TDibRaster();
    StripCapacity = StripCount = 0;
}

int AnimatedGifWriter::FrameCount() const {
    // "Best Quality" frames are counted in the strip, other modes' frames in Image.
    return Options.Quality == GifQuality::BestQuality ? StripCount
                                                      : static_cast<int>(Image.Frames.size());
}

void AnimatedGifWriter::AppendToStrip(const TDibRaster &picture) {
    const int w = Options.Width, h = Options.Height;
    // The depth is checked before growing, so a rejected frame leaves the strip as it was.
    if (picture.BitsPerPixel != 8 && picture.BitsPerPixel != 24 && picture.BitsPerPixel != 32)
        throw WriteError("an animated GIF frame must have 8, 24 or 32 bits per pixel");
    if (StripCount == StripCapacity) {
        const int most = MostStripFrames(w, h);
        if (StripCount >= most)
            throw WriteError("the animation has too many frames for one shared palette");
        // Sized once when the run says how many frames it expects, doubled otherwise.
        int capacity = StripCapacity == 0 ? std::max(Options.ExpectedFrames, 8)
                                          : std::max(StripCapacity * 2, Options.ExpectedFrames);
        capacity = std::min(capacity, most);
        TDibRaster bigger;
        try {
            // The bigger strip is allocated before the old one is replaced, so a failed allocation
            // keeps the frames gathered so far.
            bigger.Allocate(w, h * capacity, 24);
        } catch (const std::bad_alloc &) {
            throw WriteError("not enough memory to hold the animation's frames");
        }
        // Only filled frames are copied; the new strip's remaining room is drawn into by later
        // frames.
        if (StripCount > 0)
            CopyStripTop(Strip, bigger, StripCount, h);
        Strip = std::move(bigger);
        StripCapacity = capacity;
    }
    // Frame k fills picture rows k*h .. (k+1)*h - 1; stored rows run bottom-up.
    for (int y = 0; y < h; ++y)
        DrawBgrRow(picture, y, Strip.Row(Strip.RowCount - 1 - (StripCount * h + y)), w);
    ++StripCount;
}

int AnimatedGifWriter::NextDelay() {
    // The normalized text is written back, so unreadable box text becomes "0.1" for later frames
    // and for DelayText.
    const FrameDelay delay = ReadFrameDelay(Delay);
    Delay = delay.Text;
    return delay.Hundredths;
}

PreparedGifFrame AnimatedGifWriter::PrepareFrame(TDibRaster picture) const {
    if (!Active)
        throw WriteError("no animated GIF has been begun");
    // Empty or zero-sized pictures are refused before any reduction is tried.
    if (picture.IsEmpty() || picture.Width < 1 || picture.RowCount < 1)
        throw WriteError("an animated GIF frame has no pixels");

    PreparedGifFrame prepared;
    // "Best Quality" only checks the depth and keeps the full-colour picture; its palette is
    // chosen while saving.
    if (Options.Quality == GifQuality::BestQuality) {
        if (picture.BitsPerPixel != 8 && picture.BitsPerPixel != 24 && picture.BitsPerPixel != 32)
            throw WriteError("an animated GIF frame must have 8, 24 or 32 bits per pixel");
        prepared.FullColour = std::move(picture);
        return prepared;
    }
    // DitherColor picks Floyd-Steinberg; without it every pixel takes its nearest palette colour.
    const DitherKind dither =
        Options.DitherColor ? DitherKind::FloydSteinberg : DitherKind::Nearest;
    TakeIndexed(ReduceToPalette(picture, Options.Quality, dither), prepared.Indexed);
    // The reduced raster is what gets written, so its size is the one checked.
    if (prepared.Indexed.Width > 65535 || prepared.Indexed.Height > 65535)
        throw WriteError("an animated GIF frame must be at most 65535 pixels wide and high");
    return prepared;
}

void AnimatedGifWriter::AppendFrame(PreparedGifFrame prepared) {
    if (!Active)
        throw WriteError("no animated GIF has been begun");
    if (Options.Quality == GifQuality::BestQuality) {
        AppendToStrip(prepared.FullColour);
        return;
    }
    GifFrame frame = std::move(prepared.Indexed);
    // Only the first frame in Image carries the loop extension.
    frame.HasLoop = Image.Frames.empty();
    frame.HasControl = true;
    // The delay is read as each frame joins, so edits to the box between frames apply to later
    // frames.
    frame.DelayCs = NextDelay();
    Image.Frames.push_back(std::move(frame));
}

GifImage AnimatedGifWriter::AssembleSharedPalette(GifWriterHost &host) {
    const int n = StripCount;
    const int w = Options.Width, h = Options.Height;
    // Progress runs over frame indices 0 to n - 1.
    host.SetProgressRange(0, n - 1);
    host.SetProgress(0);
    host.PumpDelay(0);

    // All frames stacked top to bottom in one picture, so one palette is learned from the
    // whole animation. Room left for frames that never came is cut off first.
    IndexedPicture shared;
    {
        // The strip is moved out and the counts reset first, so the writer holds no frames
        // afterwards even if quantizing throws.
        TDibRaster strip = std::move(Strip);
        Strip = TDibRaster();
        StripCapacity = StripCount = 0;
        // A strip with room for more than n frames is first cut to exactly n, so the quantizer
        // sees only real frames.
        if (strip.RowCount != h * n) {
            TDibRaster exact;
            exact.Allocate(w, h * n, 24);
            CopyStripTop(strip, exact, n, h);
            strip = std::move(exact);
        }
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
        // Frame k's picture row y is read from stored row h*n - 1 - (k*h + y), the same layout
        // AppendToStrip wrote.
        for (int y = 0; y < h; ++y)
            std::memcpy(frame.Indices.data() + static_cast<size_t>(y) * w,
                        indexed.Row(h * n - 1 - (k * h + y)), static_cast<size_t>(w));
        // Each frame's table is the shared palette cut to its colour count, widened to the frame's
        // highest index if that lies beyond.
        const int highest = *std::max_element(frame.Indices.begin(), frame.Indices.end());
        frame.Colors.assign(indexed.Palette.begin(),
                            indexed.Palette.begin() + std::max(colours, highest + 1));
        host.SetProgress(k);
        host.PumpDelay(10);
        frame.HasLoop = k == 0;
        host.PumpDelay(50);
        frame.HasControl = true;
        // The box text no longer changes once read, so every frame here gets the delay as it
        // stands when saving.
        frame.DelayCs = NextDelay();
        image.Frames.push_back(std::move(frame));
    }
    return image;
}

bool AnimatedGifWriter::FinishAndSave(const std::string &path, GifWriterHost &host,
                                      ExistingFile existing) {
    // With no run or no frames, the writer is freed and nothing is written.
    if (!Active || FrameCount() == 0) {
        Discard();
        return false;
    }
    // Release's destructor calls Discard on every way out of this method, return or exception.
    struct Release {
        AnimatedGifWriter &Writer;
        ~Release() { Writer.Discard(); }
    } release{*this};

    try {
        GifImage image;
        std::optional<BusyCursor> busy;
        if (Options.Quality == GifQuality::BestQuality) {
            // The busy cursor covers only the slow shared-palette assembly and the save; it goes
            // off when the try block ends or throws.
            busy.emplace(host);
            image = AssembleSharedPalette(host);
            OptimizeGif(image, false);
        } else {
            image = std::move(Image);
            // The screen grows to the widest and tallest frame, since frames in these modes keep
            // their own sizes.
            for (const GifFrame &frame : image.Frames) {
                image.ScreenWidth = std::max(image.ScreenWidth, frame.Width);
                image.ScreenHeight = std::max(image.ScreenHeight, frame.Height);
            }
            OptimizeGif(image, true);
            // The per-frame colour tables are merged into one global table after optimizing.
            MergeIntoGlobalColorTable(image);
        }

        host.SetProgressRange(0, 100);
        host.SetProgress(0);
        SaveGif(
            image, path, [&](int percent) { host.SetProgress(percent); }, existing);
        host.SetProgress(100);
    } catch (const std::bad_alloc &) {
        // An out-of-memory failure anywhere in assembling or saving becomes a WriteError naming
        // the path; other exceptions pass through.
        throw WriteError("not enough memory to save " + path);
    }
    return true;
}
