/*
 * Turns decoded frames into bottom-up BGR rasters of 24 or 32 bits, or wraps them so they can be
 * converted later. CopyTo sends planar 8-bit Y'CbCr to ConvertYuvToBgr with cached coefficients.
 * Every other format goes through one swscale context that persists across calls and is rebuilt
 * only when the frame's size, format, matrix, range or the depth changes. Hold wraps planar 8-bit
 * frames in a ReferencedPicture and the 10-bit formats in a ScalerHeldPicture that shares a
 * ConverterPool; any other format gives null. Reset frees the scaler and the pool.
 */
#include "video/PictureConverter.h"

#include "video/ReferencedPicture.h"
#include "video/ScalerHeldPicture.h"

#include <algorithm>

namespace {

// The colour matrix of a frame as swscale names it. Untagged pictures follow the usual
// broadcast convention: high definition from 720 lines up, standard definition below.
int SwsColorspace(const AVFrame *frame) {
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        // Example: an untagged 1280x720 frame gets the 709 matrix, and an untagged 720x576 frame
        // gets the 601 matrix.
        return frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

YuvMatrix MatrixOf(int swsColorspace) {
    switch (swsColorspace) {
    case SWS_CS_ITU709:
        return YuvMatrix::Bt709;
    case SWS_CS_BT2020:
        return YuvMatrix::Bt2020;
    case SWS_CS_SMPTE240M:
        return YuvMatrix::Smpte240;
    case SWS_CS_FCC:
        return YuvMatrix::Fcc;
    // Every other swscale code, including SWS_CS_ITU601 itself, maps to Bt601.
    default:
        return YuvMatrix::Bt601;
    }
}

// Planar 8-bit formats our own converter handles, with their chroma subsampling.
bool PlanarLayout(int format, int &shiftX, int &shiftY) {
    // A shift of 1 halves the chroma planes in that direction, so a 1920x1080 4:2:0 frame has
    // 960x540 chroma planes. Any format not listed here returns false and leaves both shifts
    // untouched.
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
        shiftX = shiftY = 1;
        return true;
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
        shiftX = 1;
        shiftY = 0;
        return true;
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
        shiftX = shiftY = 0;
        return true;
    default:
        return false;
    }
}

// Deep-colour Y'CbCr that only swscale converts to the pictures we have always given. Its
// chroma filtering and fixed-point steps differ from our converter's, so these frames are
// held for swscale to convert later, off the thread that decodes.
bool HeldForScaler(int format) {
    switch (format) {
    case AV_PIX_FMT_YUV420P10:
    case AV_PIX_FMT_YUV422P10:
    case AV_PIX_FMT_YUV444P10:
        return true;
    default:
        return false;
    }
}

bool IsFullRange(const AVFrame *frame) {
    // The J formats count as full range even when color_range is unset or says otherwise.
    // Everything else is treated as limited range.
    if (frame->color_range == AVCOL_RANGE_JPEG)
        return true;
    switch (frame->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

// The deprecated full-range formats carry their range in the name; swscale wants the plain
// format with the range given separately, or it warns and guesses.
AVPixelFormat PlainFormat(int format) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        return static_cast<AVPixelFormat>(format);
    }
}

} // namespace

bool PictureConverter::CopyTo(const AVFrame *frame, int bitsPerPixel, TDibRaster &target,
                              std::string &error) {
    // Any depth other than 24 is treated as 32, so the target is always 3 or 4 bytes per pixel.
    const auto depth = static_cast<uint16_t>(bitsPerPixel == 24 ? 24 : 32);
    // The raster is sized before any branch is taken, so on failure the black fill below keeps the
    // frame's dimensions.
    target.Allocate(frame->width, frame->height, depth);
    // The raster stores the bottom row first: write the top row into the last stored row
    // and walk backwards.
    uint8_t *topRow = target.Row(target.RowCount - 1);

    int shiftX = 0, shiftY = 0;
    if (PlanarLayout(frame->format, shiftX, shiftY)) {
        const PlanarYuv source{{frame->data[0], frame->data[1], frame->data[2]},
                               {frame->linesize[0], frame->linesize[1], frame->linesize[2]},
                               frame->width,
                               frame->height,
                               shiftX,
                               shiftY};
        // The negative stride moves each following source row one stored row down in memory. The
        // bottom-first raster therefore ends up upright, with depth / 8 bytes written per pixel.
        ConvertYuvToBgr(source, CoefficientsFor(frame), topRow, -target.RowStride, depth / 8);
        return true;
    }
    if (!ConfigureScaler(frame, depth)) {
        // On failure the target is left all black at the full size, and error says why.
        std::fill(target.Pixels.begin(), target.Pixels.end(), uint8_t{0});
        error = "cannot convert the picture to " + std::to_string(depth) + " bits per pixel";
        return false;
    }
    uint8_t *planes[4] = {topRow, nullptr, nullptr, nullptr};
    int strides[4] = {-target.RowStride, 0, 0, 0};
    // swscale receives the same top-row pointer and negative stride, so it flips the rows the same
    // way. Its return value is the number of rows it wrote, and anything short of the full height
    // counts as failure.
    const int rows =
        av.sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    if (rows != frame->height) {
        std::fill(target.Pixels.begin(), target.Pixels.end(), uint8_t{0});
        error = "cannot convert the picture";
        return false;
    }
    return true;
}

std::shared_ptr<const DecodedPicture>
PictureConverter::Hold(const std::shared_ptr<FFmpegLibraries> &libraries, const AVFrame *frame) {
    int shiftX = 0, shiftY = 0;
    if (PlanarLayout(frame->format, shiftX, shiftY))
        return std::make_shared<ReferencedPicture>(libraries, frame, shiftX, shiftY,
                                                   CoefficientsFor(frame));
    if (!HeldForScaler(frame->format))
        return nullptr;
    // The pool is reused only while the library handle is the same object. Pictures already
    // holding the old pool keep their own reference to it.
    if (!heldConverters || heldConverters->Libraries() != libraries)
        heldConverters = std::make_shared<ConverterPool>(libraries);
    return std::make_shared<ScalerHeldPicture>(heldConverters, frame);
}

void PictureConverter::Reset() {
    if (scaler)
        av.sws_freeContext(scaler);
    // Clearing scaler makes the next ConfigureScaler build a new context whatever the frame is.
    scaler = nullptr;
    scalerFormat = -1;
    heldConverters.reset();
}

const YuvToBgrCoefficients &PictureConverter::CoefficientsFor(const AVFrame *picture) {
    const int colorspace = SwsColorspace(picture);
    const bool fullRange = IsFullRange(picture);
    // Coefficients are rebuilt only when the matrix or range changes. The returned reference
    // points at the member, so it changes along with the next rebuild.
    if (colorspace != coefficientsColorspace || fullRange != coefficientsFullRange) {
        coefficients = MakeYuvToBgrCoefficients(MatrixOf(colorspace), fullRange);
        coefficientsColorspace = colorspace;
        coefficientsFullRange = fullRange;
    }
    return coefficients;
}

bool PictureConverter::ConfigureScaler(const AVFrame *frame, int depth) {
    const int colorspace = SwsColorspace(frame);
    const bool fullRange = IsFullRange(frame);
    // All six properties must match for the existing context to be reused; a change in any of
    // them, even depth alone, rebuilds it.
    if (scaler && scalerWidth == frame->width && scalerHeight == frame->height &&
        scalerFormat == frame->format && scalerColorspace == colorspace &&
        scalerFullRange == fullRange && scalerDepth == depth)
        return true;
    if (scaler)
        av.sws_freeContext(scaler);
    // The old context is freed first. If allocation fails, scaler stays null and the next call
    // tries again.
    scaler = av.sws_alloc_context();
    if (!scaler)
        return false;
    const AVPixelFormat target = depth == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
    av.av_opt_set_int(scaler, "srcw", frame->width, 0);
    av.av_opt_set_int(scaler, "srch", frame->height, 0);
    av.av_opt_set_int(scaler, "src_format", PlainFormat(frame->format), 0);
    av.av_opt_set_int(scaler, "dstw", frame->width, 0);
    av.av_opt_set_int(scaler, "dsth", frame->height, 0);
    av.av_opt_set_int(scaler, "dst_format", target, 0);
    av.av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND, 0);
    av.av_opt_set_int(scaler, "threads", scalerThreads, 0);
    if (av.sws_init_context(scaler, nullptr, nullptr) < 0) {
        av.sws_freeContext(scaler);
        scaler = nullptr;
        return false;
    }
    const int *matrix = av.sws_getCoefficients(colorspace);
    // The source gets the frame's matrix and range. The destination gets swscale's default matrix
    // at full range, with brightness 0 and contrast and saturation at 1.0 in 16.16 fixed point (1
    // << 16).
    av.sws_setColorspaceDetails(scaler, matrix, fullRange ? 1 : 0,
                                av.sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    scalerWidth = frame->width;
    scalerHeight = frame->height;
    scalerFormat = frame->format;
    scalerColorspace = colorspace;
    scalerFullRange = fullRange;
    scalerDepth = depth;
    return true;
}
