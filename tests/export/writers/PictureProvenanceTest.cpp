/*
 * Checks ISO 6709 position parsing against a table of accepted and refused texts, and checks the
 * description and time helpers built on PictureProvenance. A taken time exists only once a
 * creation time is set. It is the creation time plus the picture's time in the video, in
 * microseconds, and the EXIF and ISO formatters render it.
 */
#include "export/writers/PictureProvenance.h"

#include <gtest/gtest.h>

namespace {

// One position text and its expected result; coordinates and altitude are compared only when valid
// is true.
struct PositionCase {
    const char *name;
    const char *text;
    bool valid;
    double latitude, longitude;
    std::optional<double> altitude;
};
// Minute and second forms become decimal degrees: 4851.50 is 48 + 51.5 / 60 = 48.858333, and
// 485130 is 48 + 51 / 60 + 30 / 3600, the same value.
const PositionCase kPositions[] = {
    {"degrees as phones write them", "+48.8584+002.2945/", true, 48.8584, 2.2945, std::nullopt},
    {"with an altitude", "+48.8584+002.2945+35.000000/", true, 48.8584, 2.2945, 35.0},
    {"south and west, below sea level", "-33.8688-151.2093-12.5/", true, -33.8688, -151.2093,
     -12.5},
    {"degrees and minutes", "+4851.50+00217.70/", true, 48.858333, 2.295, std::nullopt},
    {"degrees, minutes and seconds", "+485130+0021742/", true, 48.858333, 2.295, std::nullopt},
    {"a coordinate system after the altitude", "+27.5916+086.5640+8850CRSWGS_84/", true, 27.5916,
     86.564, 8850.0},
    {"no closing slash", "+48.8584+002.2945", true, 48.8584, 2.2945, std::nullopt},
    {"empty", "", false, 0, 0, std::nullopt},
    {"latitude off the globe", "+91.0000+002.2945/", false, 0, 0, std::nullopt},
    {"longitude without sign", "+48.8584002.2945/", false, 0, 0, std::nullopt},
    {"three latitude digits", "+048.8584+002.2945/", false, 0, 0, std::nullopt},
    {"minutes past sixty", "+4875.00+00217.70/", false, 0, 0, std::nullopt},
    {"trailing words", "+48.8584+002.2945/ Paris", false, 0, 0, std::nullopt},
};

} // namespace

TEST(PictureProvenance, ReadsIso6709Positions) {
    for (const auto &c : kPositions) {
        SCOPED_TRACE(c.name);
        const auto p = ParseIso6709(c.text);
        ASSERT_EQ(p.has_value(), c.valid);
        if (!p)
            continue;
        // The 1e-6 tolerance absorbs rounding in the minute and second conversions.
        EXPECT_NEAR(p->Latitude, c.latitude, 1e-6);
        EXPECT_NEAR(p->Longitude, c.longitude, 1e-6);
        EXPECT_EQ(p->Altitude, c.altitude);
    }
}

TEST(PictureProvenance, DescriptionAndTimes) {
    // 62345678 µs is 62.345678 s, which the description shows as 00:01:02.346.
    PictureProvenance p{.SourcePath = "/home/me/videos/clip.mp4", .PictureTimeUs = 62345678, .FrameNumber = 1558};
    EXPECT_EQ(ProvenanceDescription(p), "clip.mp4, 00:01:02.346, frame 1558");
    // No CreationTimeUs is set yet, so there is no taken time.
    EXPECT_EQ(PictureTakenUs(p), std::nullopt);

    // A time past a day keeps counting hours: it is a time in the video, not of day.
    p.PictureTimeUs = 90000000000LL;
    // 90000000000 µs is 90000 s, that is 25 hours.
    EXPECT_EQ(ProvenanceDescription(p), "clip.mp4, 25:00:00.000, frame 1558");

    // 2024-05-06 07:08:09.250 UTC plus 62.345678 s; milliseconds are cut, not rounded,
    // so a moment never reads as the next second.
    p.PictureTimeUs = 62345678;
    p.CreationTimeUs = 1714979289250000LL;
    // 1714979289.25 s plus 62.345678 s is 1714979351.595678 s, which reads 07:09:11.595 once the
    // microseconds are dropped.
    const int64_t taken = *PictureTakenUs(p);
    EXPECT_EQ(ExifDateTime(taken), "2024:05:06 07:09:11");
    EXPECT_EQ(ExifSubSeconds(taken), "595");
    EXPECT_EQ(IsoDateTime(taken), "2024-05-06T07:09:11.595Z");
    // Negative times count back from the epoch: −1000 µs is one millisecond before it, and the
    // milliseconds still read 999 rather than a negative number.
    EXPECT_EQ(IsoDateTime(-1000), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(ExifDateTime(951782400000000LL), "2000:02:29 00:00:00"); // a leap day
}
