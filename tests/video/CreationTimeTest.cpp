/*
 * Checks ParseCreationTime against a table of creation-time texts. The forms containers write give
 * microseconds since 1970 in UTC, with any zone offset taken off and a bare date read as midnight;
 * empty, impossible, all-zero, trailing or foreign forms give no value.
 */
#include "video/CreationTime.h"

#include <gtest/gtest.h>

namespace {

// 2024-05-06 07:08:09 UTC.
constexpr int64_t kMay6 = 1714979289LL * 1000000;

struct TimeCase {
    const char *name;
    const char *text;
    std::optional<int64_t> expected;
};
// Expected values are microseconds; one second before the epoch comes back as -1000000, so times
// before 1970 are negative rather than rejected.
const TimeCase kTimes[] = {
    {"as FFmpeg writes it", "2024-05-06T07:08:09.000000Z", kMay6},
    {"with milliseconds", "2024-05-06T07:08:09.250Z", kMay6 + 250000},
    {"space instead of T, no zone", "2024-05-06 07:08:09", kMay6},
    {"an offset east of UTC is earlier in UTC", "2024-05-06T09:08:09+02:00", kMay6},
    {"an offset without colon", "2024-05-06T02:08:09-0500", kMay6},
    {"date alone is midnight", "2024-05-06", kMay6 - (7 * 3600 + 8 * 60 + 9) * 1000000LL},
    {"before 1970", "1969-12-31T23:59:59Z", -1000000},
    {"empty", "", std::nullopt},
    {"no month 13", "2024-13-06T07:08:09Z", std::nullopt},
    {"all zero, as some cameras write", "0000-00-00 00:00:00", std::nullopt},
    {"trailing words", "2024-05-06T07:08:09Z and more", std::nullopt},
    {"not a date", "Mon Mar  3 09:44:56 2008", std::nullopt},
};

} // namespace

TEST(CreationTime, ParsesTheFormsContainersWrite) {
    for (const auto &c : kTimes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseCreationTime(c.text), c.expected);
    }
}
