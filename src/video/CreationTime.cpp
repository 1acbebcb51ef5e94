/*
 * Parses a date with an optional time, fraction and zone offset into microseconds since 1970 in
 * UTC, reading left to right with one shared cursor `at`. Each part is read only when its leading
 * character is present, and anything left unread at the end rejects the text. The calendar and
 * clock fields are checked only after the whole text is read.
 */
#include "video/CreationTime.h"

#include <cctype>
#include <chrono>

namespace {

// Reads exactly `digits` decimal digits at `at`.
bool ReadNumber(const std::string &text, size_t &at, int digits, int &value) {
    // On failure `at` is left at the character that did not match; every caller then gives up on
    // the whole text.
    value = 0;
    for (int i = 0; i < digits; ++i, ++at) {
        if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
            return false;
        value = value * 10 + (text[at] - '0');
    }
    return true;
}

bool Expect(const std::string &text, size_t &at, char c) {
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

} // namespace

std::optional<int64_t> ParseCreationTime(const std::string &text) {
    size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, at, 4, year) || !Expect(text, at, '-') ||
        !ReadNumber(text, at, 2, month) || !Expect(text, at, '-') || !ReadNumber(text, at, 2, day))
        return std::nullopt;
    if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
        ++at;
        if (!ReadNumber(text, at, 2, hour) || !Expect(text, at, ':') ||
            !ReadNumber(text, at, 2, minute) || !Expect(text, at, ':') ||
            !ReadNumber(text, at, 2, second))
            return std::nullopt;
    }
    int64_t fractionUs = 0;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        // The first fraction digit counts 100000 µs: ".25" gives 2·100000 + 5·10000 = 250000. Past
        // six digits `scale` reaches 0, so further digits are read but add nothing.
        int64_t scale = 100000;
        if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
            return std::nullopt;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
            fractionUs += (text[at] - '0') * scale;
            scale /= 10;
        }
    }
    int64_t offsetMinutes = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        int offsetHours = 0, offsetMins = 0;
        if (!ReadNumber(text, at, 2, offsetHours))
            return std::nullopt;
        // The colon is optional, so "+0200" and "+02:00" read alike.
        Expect(text, at, ':');
        if (!ReadNumber(text, at, 2, offsetMins))
            return std::nullopt;
        offsetMinutes = sign * (offsetHours * 60 + offsetMins);
    }
    if (at != text.size())
        return std::nullopt;

    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year),
                              std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // A second of 60 is let through, for a leap second; `ok()` rejects days such as February 30.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const int64_t days = sys_days(date).time_since_epoch().count();
    // The offset is subtracted to reach UTC: 09:08:09+02:00 gives 07:08:09.
    const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
    return seconds * 1000000 + fractionUs;
}
