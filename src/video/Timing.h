#pragma once

#include <cstdint>
#include <string>

struct WorkArea;

// The one timing model of the program: every move between microseconds, frame numbers,
// pixels of the position bar and the text of the time fields goes through here, so the
// preview, the work area and the export agree on which frame a time means.

// Travel of the position bar and of the work-area markers, in pixels.
constexpr int BarTravelPixels = 207;

// Nearest integer, ties to even (the processor's default rounding).
int64_t RoundHalfEven(double value);

// Whole frames per second from a stream's frame rate: integer division, 0 becomes 1 and
// anything above 30 becomes 25. Returns false for a zero denominator, which no frame rate
// can be made of.
bool FramesPerSecondFromRate(int64_t numerator, int64_t denominator, int64_t &framesPerSecond);

int64_t TotalFramesFor(int64_t framesPerSecond, int64_t durationUs);

// Truncated, so the frames of a video never add up to more than its duration. The caller
// makes sure totalFrames is not 0.
int64_t FrameIntervalFor(int64_t durationUs, int64_t totalFrames);

int64_t TimeToFrameIndex(int64_t timeUs, int64_t framesPerSecond);
int64_t FrameIndexToTime(int64_t frameIndex, int64_t framesPerSecond);
int64_t FrameIndexToBarPixels(int64_t frameIndex, int64_t totalFrames);
int64_t BarPixelsToFrameIndex(int64_t pixels, int64_t totalFrames);

// Seconds between the work area's ends, each end divided in extended precision first.
double WorkSecondsFor(int64_t startUs, int64_t endUs);

// Number of pictures an export of that many seconds makes at that rate. Counted in 64 bits:
// a long video at a high rate makes more than a 32-bit count holds, which the export
// refuses rather than wrapping round.
int64_t ExportCountFor(double workSeconds, double imagesPerSecond);

// WorkSeconds and ExportCount of the work area, from its ends and the rate.
void RecountWorkArea(WorkArea &area, double imagesPerSecond);

// Microseconds between two exported pictures.
int64_t ExportStepUs(double imagesPerSecond);

// A time as "hh:mm:ss:zzz"; hours wrap after 23, as on a clock. The window's labels.
std::string TimeText(int64_t timeUs);

// A time as "hh:mm:ss.mmm" with every hour counted, for messages that name a point in the
// video.
std::string ClockText(int64_t timeUs);

// A time as "hh:mm:ss:zzz" with every hour counted, as many digits as it takes
// ("277777:46:40:000"): the command line's texts, where a long time must not pass for a
// short one.
std::string FullTimeText(int64_t timeUs);

// The two-digit texts of the three time edits (hours, minutes, seconds).
struct TimeEditTexts {
    std::string Hours;
    std::string Minutes;
    std::string Seconds;
};
TimeEditTexts TimeInEdits(int64_t timeUs);

// A ratio with at most two decimals (halves rounded away from zero), no trailing zeros and
// no leading zero before the separator: "1.33", "1.78", "1", ".75". The separator is the
// user's locale's. The aspect of a video and the constrained output size both read so.
std::string RatioText(double ratio, char decimalSeparator);

// Width / height as RatioText.
std::string AspectText(int32_t width, int32_t height, char decimalSeparator);

// The decimal separator of the process's current C locale (which a Qt program sets from
// the user's environment).
char LocaleDecimalSeparator();
