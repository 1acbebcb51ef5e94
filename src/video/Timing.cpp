/*
 * Converts between microseconds, frame numbers, position-bar pixels, export counts and time texts,
 * with every rounding to an integer going through RoundHalfEven. Frame rates arrive as whole
 * frames per second from FramesPerSecondFromRate; totals, intervals and indices are derived from
 * that rate and the duration. The text helpers split a millisecond count into clock parts and
 * format them, wrapping at one day for the window's fields.
 */
#include "video/Timing.h"

#include "video/VideoState.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

int64_t RoundHalfEven(double value) {
    // Converting a double outside the 64-bit range is undefined; such values only come
    // from degenerate inputs (no frames, a zero rate), so they are pinned to the ends.
    constexpr double limit = 9223372036854775807.0;
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<int64_t>::min();
    // nearbyint follows the current rounding mode, which ties to even by default: 2.5 gives 2 and
    // 3.5 gives 4.
    return static_cast<int64_t>(std::nearbyint(value));
}

bool FramesPerSecondFromRate(int64_t numerator, int64_t denominator, int64_t &framesPerSecond) {
    if (denominator == 0)
        return false;
    // Example: 30000/1001 gives 29; 60/1 gives 60, which becomes 25; 1/2 gives 0, which becomes 1.
    int64_t fps = numerator / denominator;
    if (fps == 0)
        fps = 1;
    if (fps > 30)
        fps = 25;
    framesPerSecond = fps;
    return true;
}

int64_t TotalFramesFor(int64_t framesPerSecond, int64_t durationUs) {
    // Example: 25 fps over 10,000,000 us gives 250 frames.
    return RoundHalfEven(static_cast<double>(framesPerSecond) * static_cast<double>(durationUs) /
                         1000000.0);
}

int64_t FrameIntervalFor(int64_t durationUs, int64_t totalFrames) {
    return durationUs / totalFrames;
}

int64_t TimeToFrameIndex(int64_t timeUs, int64_t framesPerSecond) {
    return RoundHalfEven(static_cast<double>(timeUs) / 1000000.0 *
                         static_cast<double>(framesPerSecond));
}

int64_t FrameIndexToTime(int64_t frameIndex, int64_t framesPerSecond) {
    return RoundHalfEven(static_cast<double>(frameIndex) / static_cast<double>(framesPerSecond) *
                         1000000.0);
}

int64_t FrameIndexToBarPixels(int64_t frameIndex, int64_t totalFrames) {
    // Example: frame 125 of 250 lands at 125 * (207 / 250) = 103.5, which rounds to the even 104.
    return RoundHalfEven(static_cast<double>(frameIndex) *
                         (BarTravelPixels / static_cast<double>(totalFrames)));
}

int64_t BarPixelsToFrameIndex(int64_t pixels, int64_t totalFrames) {
    // Pixel 104 of 250 frames maps back to 104 / 0.828 = 125.6, so frame 126: a round trip need
    // not return the starting frame.
    return RoundHalfEven(static_cast<double>(pixels) /
                         (BarTravelPixels / static_cast<double>(totalFrames)));
}

double WorkSecondsFor(int64_t startUs, int64_t endUs) {
    const long double start = static_cast<long double>(startUs) / 1000000.0L;
    const long double end = static_cast<long double>(endUs) / 1000000.0L;
    return static_cast<double>(end - start);
}

int64_t ExportCountFor(double workSeconds, double imagesPerSecond) {
    return RoundHalfEven(workSeconds * imagesPerSecond);
}

void RecountWorkArea(WorkArea &area, double imagesPerSecond) {
    area.WorkSeconds = WorkSecondsFor(area.StartUs, area.EndUs);
    area.ExportCount = ExportCountFor(area.WorkSeconds, imagesPerSecond);
}

int64_t ExportStepUs(double imagesPerSecond) {
    // Example: at 3 images a second, 1/3 * 1e6 = 333333.3, which gives 333333 us.
    return RoundHalfEven(1.0 / imagesPerSecond * 1000000.0);
}

namespace {

struct ClockParts {
    int64_t Hours;
    int Minutes, Seconds, Milliseconds;
};

// The parts of a time of zero or more milliseconds.
ClockParts ClockOf(int64_t ms) {
    ClockParts c;
    // Example: 3,723,004 ms gives 1 hour, 2 minutes, 3 seconds and 4 ms; hours are not wrapped
    // here.
    c.Milliseconds = static_cast<int>(ms % 1000);
    c.Seconds = static_cast<int>(ms / 1000 % 60);
    c.Minutes = static_cast<int>(ms / 60000 % 60);
    c.Hours = ms / 3600000;
    return c;
}

int64_t Milliseconds(int64_t timeUs) {
    return RoundHalfEven(static_cast<double>(timeUs) / 1000.0);
}

ClockParts ClockOfDay(int64_t timeUs) {
    constexpr int64_t MsPerDay = 24LL * 60 * 60 * 1000;
    // The remainder keeps the sign of the count, so a negative time is moved into the day: -1000
    // ms becomes 86,399,000 and shows as 23:59:59:000.
    int64_t ms = Milliseconds(timeUs) % MsPerDay;
    if (ms < 0)
        ms += MsPerDay;
    return ClockOf(ms);
}

// "hh:mm:ss" and the milliseconds after `beforeMilliseconds`.
std::string PartsText(const ClockParts &c, char beforeMilliseconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d%c%03d", static_cast<long long>(c.Hours),
                  c.Minutes, c.Seconds, beforeMilliseconds, c.Milliseconds);
    return text;
}

std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

std::string TimeText(int64_t timeUs) {
    return PartsText(ClockOfDay(timeUs), ':');
}

std::string FullTimeText(int64_t timeUs) {
    const int64_t ms = Milliseconds(timeUs);
    if (ms >= 0)
        return PartsText(ClockOf(ms), ':');
    // The most negative count has no positive counterpart; no time comes near it.
    std::string text =
        PartsText(ClockOf(-std::max(ms, -std::numeric_limits<int64_t>::max())), ':');
    text.insert(text.begin(), '-');
    return text;
}

std::string ClockText(int64_t timeUs) {
    // Negative times show as 00:00:00.000.
    return PartsText(ClockOf(std::max<int64_t>(Milliseconds(timeUs), 0)), '.');
}

TimeEditTexts TimeInEdits(int64_t timeUs) {
    const ClockParts c = ClockOfDay(timeUs);
    // ClockOfDay keeps hours below 24, so the cast to int loses nothing.
    return {TwoDigits(static_cast<int>(c.Hours)), TwoDigits(c.Minutes), TwoDigits(c.Seconds)};
}

std::string AspectText(int32_t width, int32_t height, char decimalSeparator) {
    return RatioText(static_cast<double>(width) / static_cast<double>(height), decimalSeparator);
}

std::string RatioText(double ratio, char decimalSeparator) {
    // Half away from zero on the hundredths, as a "#.##" picture rounds.
    const int64_t hundredths = static_cast<int64_t>(std::llround(std::fabs(ratio) * 100.0));
    const int64_t whole = hundredths / 100;
    int fraction = static_cast<int>(hundredths % 100);
    std::string text;
    if (whole != 0)
        text = std::to_string(whole);
    if (fraction != 0) {
        int digits = 2;
        if (fraction % 10 == 0) {
            fraction /= 10;
            digits = 1;
        }
        char part[4];
        std::snprintf(part, sizeof part, "%0*d", digits, fraction);
        text += decimalSeparator;
        text += part;
    }
    if (text.empty())
        return "0";
    return ratio < 0 ? "-" + text : text;
}

char LocaleDecimalSeparator() {
    const std::lconv *conv = std::localeconv();
    // Falls back to '.' when the locale gives no separator.
    return conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
}
