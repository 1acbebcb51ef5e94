/*
 * Pins down the arithmetic behind frame rates, frame counts, frame times, the position bar, time
 * texts, the aspect text and the export work area, mostly as tables of named cases. Rounding runs
 * through it all: many conversions round ties to even as RoundHalfEven does, while the frame
 * interval and export step truncate and the aspect text rounds half away from zero. Results out of
 * range are pinned, not wrapped.
 */
#include "video/Timing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct RateCase {
    const char *name;
    int64_t numerator, denominator, expected;
};
// Rates truncate to whole frames, so 30000/1001 ≈ 29.97 gives 29. Rates above 30 become 25 and
// rates below one become 1. A -1/-1 rate, as reported with no video stream, divides to 1.
const RateCase kRates[] = {
    {"29.97 as 30000/1001 truncates", 30000, 1001, 29},
    {"23.976 as 24000/1001 truncates", 24000, 1001, 23},
    {"25/1 stays", 25, 1, 25},
    {"30/1 stays", 30, 1, 30},
    {"31/1 becomes 25", 31, 1, 25},
    {"60/1 becomes 25", 60, 1, 25},
    {"below one frame per second becomes 1", 1, 2, 1},
    {"no video stream reports -1/-1, which is 1", -1, -1, 1},
};

TEST(Timing, FramesPerSecondFromRate) {
    for (const auto &c : kRates) {
        SCOPED_TRACE(c.name);
        int64_t fps = -99;
        ASSERT_TRUE(FramesPerSecondFromRate(c.numerator, c.denominator, fps));
        EXPECT_EQ(fps, c.expected);
    }
}

TEST(Timing, RoundingTiesGoToEvenAndExtremesArePinned) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.5000001), 3);
    EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(RoundHalfEven(-1e300), std::numeric_limits<int64_t>::min());
    // A zero frame total pins the bar position to the int64 maximum, and any pixel maps back to
    // frame 0.
    EXPECT_EQ(FrameIndexToBarPixels(5, 0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(BarPixelsToFrameIndex(5, 0), 0);
}

TEST(Timing, ZeroDenominatorGivesNoFrameRate) {
    // A zero denominator fails and leaves the output untouched, so the 7 set beforehand must
    // survive.
    int64_t fps = 7;
    EXPECT_FALSE(FramesPerSecondFromRate(25, 0, fps));
    EXPECT_EQ(fps, 7);
}

struct CountCase {
    const char *name;
    int64_t fps, durationUs, totalFrames, intervalUs;
};
// The count rounds fps × seconds with ties to even, 1.5 to 2 and 2.5 to 2. The interval truncates
// duration ÷ count: 10 000 000 / 290 ≈ 34482.8 gives 34482. A count of 0 has no interval, so the
// test skips that check.
const CountCase kCounts[] = {
    {"10 s at 25", 25, 10000000, 250, 40000},
    {"interval truncates", 3, 10000000, 30, 333333},
    {"29 fps over 10 s", 29, 10000000, 290, 34482},
    {"ties go to even: 0.5 frame", 1, 500000, 0, 0},
    {"ties go to even: 1.5 frames", 1, 1500000, 2, 750000},
    {"ties go to even: 2.5 frames", 1, 2500000, 2, 1250000},
    {"missing duration", 25, -1, 0, 0},
};

TEST(Timing, FrameCountAndInterval) {
    for (const auto &c : kCounts) {
        SCOPED_TRACE(c.name);
        const int64_t total = TotalFramesFor(c.fps, c.durationUs);
        EXPECT_EQ(total, c.totalFrames);
        if (total != 0) {
            EXPECT_EQ(FrameIntervalFor(c.durationUs, total), c.intervalUs);
        }
    }
}

struct FrameTimeCase {
    const char *name;
    int64_t timeUs, fps, frameIndex;
};
const FrameTimeCase kTimeToFrame[] = {
    {"start", 0, 25, 0},
    {"one second at 25", 1000000, 25, 25},
    {"just under half a frame", 19999, 25, 0},
    {"exactly half a frame rounds to even 0", 20000, 25, 0},
    {"one and a half frames rounds to even 2", 60000, 25, 2},
    {"29 fps at 10 s", 10000000, 29, 290},
};

TEST(Timing, TimeToFrameIndex) {
    for (const auto &c : kTimeToFrame) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimeToFrameIndex(c.timeUs, c.fps), c.frameIndex);
    }
}

TEST(Timing, FrameIndexToTime) {
    // Unlike FrameIntervalFor, frame times round: one frame at 29 fps is 34482.76 µs, which reads
    // as 34483.
    EXPECT_EQ(FrameIndexToTime(0, 25), 0);
    EXPECT_EQ(FrameIndexToTime(25, 25), 1000000);
    EXPECT_EQ(FrameIndexToTime(1, 3), 333333);
    EXPECT_EQ(FrameIndexToTime(2, 3), 666667);
    EXPECT_EQ(FrameIndexToTime(1, 29), 34483);
}

struct BarCase {
    const char *name;
    int64_t frameIndex, totalFrames, pixels;
};
// Positions scale frameIndex / totalFrames to a bar 207 pixels wide. Frame 125 of 250 lands at
// 103.5, and 1 of 3 lands at 69.
const BarCase kBar[] = {
    {"start", 0, 250, 0},
    {"end", 250, 250, 207},
    {"middle of 250", 125, 250, 104}, // 103.5 goes to even
    {"one frame of 250", 1, 250, 1},
    {"short video", 1, 3, 69},
};

TEST(Timing, FrameIndexToBarPixels) {
    for (const auto &c : kBar) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FrameIndexToBarPixels(c.frameIndex, c.totalFrames), c.pixels);
    }
}

TEST(Timing, BarPixelsToFrameIndex) {
    EXPECT_EQ(BarPixelsToFrameIndex(0, 250), 0);
    // The bar's last pixel, 207, maps back to the frame total itself.
    EXPECT_EQ(BarPixelsToFrameIndex(207, 250), 250);
    EXPECT_EQ(BarPixelsToFrameIndex(100, 250), 121); // 120.77
    EXPECT_EQ(BarPixelsToFrameIndex(69, 3), 1);
    EXPECT_EQ(BarPixelsToFrameIndex(1, 1000), 5); // 4.83
}

struct TextCase {
    const char *name;
    int64_t timeUs;
    const char *text;     // the window's, on a clock
    const char *fullText; // the command line's, every hour counted
    const char *hours;
    const char *minutes;
    const char *seconds;
};
// TimeText wraps hours on a 24-hour clock. A billion seconds, 277777 h, reads 01, and -1.5 s comes
// back a day to 23:59:58:500. FullTimeText keeps every hour and a minus sign. Milliseconds round
// ties to even: 2500 µs is 2.5 ms and reads 002.
const TextCase kTexts[] = {
    {"zero", 0, "00:00:00:000", "00:00:00:000", "00", "00", "00"},
    {"ten seconds", 10000000, "00:00:10:000", "00:00:10:000", "00", "00", "10"},
    {"milliseconds round", 1234567, "00:00:01:235", "00:00:01:235", "00", "00", "01"},
    {"half a millisecond goes to even", 2500, "00:00:00:002", "00:00:00:002", "00", "00", "00"},
    {"one and a half goes to even", 1500, "00:00:00:002", "00:00:00:002", "00", "00", "00"},
    {"hours minutes seconds", 3723004000, "01:02:03:004", "01:02:03:004", "01", "02", "03"},
    {"just under a day", 86399999000, "23:59:59:999", "23:59:59:999", "23", "59", "59"},
    {"25 hours wrap to 1", 90000000000, "01:00:00:000", "25:00:00:000", "01", "00", "00"},
    {"a billion seconds", 1000000000000000, "01:46:40:000", "277777:46:40:000", "01", "46", "40"},
    {"before zero", -1500000, "23:59:58:500", "-00:00:01:500", "23", "59", "58"},
};

TEST(Timing, TimeTexts) {
    for (const auto &c : kTexts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimeText(c.timeUs), c.text);
        EXPECT_EQ(FullTimeText(c.timeUs), c.fullText);
        const TimeEditTexts edits = TimeInEdits(c.timeUs);
        EXPECT_EQ(edits.Hours, c.hours);
        EXPECT_EQ(edits.Minutes, c.minutes);
        EXPECT_EQ(edits.Seconds, c.seconds);
    }
}

struct AspectCase {
    const char *name;
    int32_t width, height;
    char separator;
    const char *text;
};
// The width ÷ height ratio is written to two decimals, dropping trailing zeros and a leading zero,
// with the separator the caller gives; 9/8 = 1.125 becomes 1.13.
const AspectCase kAspects[] = {
    {"4:3", 640, 480, '.', "1.33"},
    {"16:9", 1920, 1080, '.', "1.78"},
    {"square", 480, 480, '.', "1"},
    {"trailing zero dropped", 300, 200, '.', "1.5"},
    {"no zero before the separator", 3, 4, '.', ".75"},
    {"locale's separator", 1920, 1080, ',', "1,78"},
    {"no video stream", -1, -1, '.', "1"},
    {"rounds half away from zero", 9, 8, '.', "1.13"},
};

TEST(Timing, AspectText) {
    for (const auto &c : kAspects) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AspectText(c.width, c.height, c.separator), c.text);
    }
}

struct WorkCase {
    const char *name;
    int64_t startUs, endUs;
    double ips;
    double seconds;
    int64_t count;
    int64_t stepUs;
};
const WorkCase kWork[] = {
    {"ten seconds at one", 0, 10000000, 1.0, 10.0, 10, 1000000},
    {"ten seconds at two", 0, 10000000, 2.0, 10.0, 20, 500000},
    {"2.5 rounds to 2", 0, 1250000, 2.0, 1.25, 2, 500000},
    {"3.75 rounds to 4", 0, 1250000, 3.0, 1.25, 4, 333333},
    {"0.3 per second", 0, 10000000, 0.3, 10.0, 3, 3333333},
    {"0.5 per second", 0, 10000000, 0.5, 10.0, 5, 2000000},
    {"shorter than half a step", 0, 400000, 1.0, 0.4, 0, 1000000},
    {"offset start", 2000000, 5000000, 2.0, 3.0, 6, 500000},
    {"beyond a 32-bit count", 0, 400000000000, 10000.0, 400000.0, 4000000000, 100},
};

TEST(Timing, WorkAreaCountsAndStep) {
    for (const auto &c : kWork) {
        SCOPED_TRACE(c.name);
        const double seconds = WorkSecondsFor(c.startUs, c.endUs);
        EXPECT_DOUBLE_EQ(seconds, c.seconds);
        EXPECT_EQ(ExportCountFor(seconds, c.ips), c.count);
        EXPECT_EQ(ExportStepUs(c.ips), c.stepUs);
    }
}

} // namespace
