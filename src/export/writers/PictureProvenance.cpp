/*
 * Turns picture provenance into what the writers record: a file name, a description, EXIF and ISO
 * 8601 timestamps, and a parsed ISO 6709 position. Split floors a microsecond count to
 * milliseconds and breaks it into a UTC date and time of day with std::chrono's civil calendar;
 * all three timestamp formatters go through it. ParseIso6709 reads latitude, then longitude, with
 * ReadCoordinate advancing a shared cursor, then reads an optional altitude and checks the
 * trailing text.
 */
#include "export/writers/PictureProvenance.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct Moment {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
};

// Whole milliseconds, rounded down, so the seconds never read 60.
Moment Split(int64_t momentUs) {
    using namespace std::chrono;
    // Both divisions round toward negative infinity, so times before 1970 still split cleanly. For
    // example, -1 µs gives ms -1, day -1 and inDay 86399999, which is 1969-12-31 23:59:59.999.
    const int64_t ms = momentUs >= 0 ? momentUs / 1000 : -((-momentUs + 999) / 1000);
    const int64_t day = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    const int64_t inDay = ms - day * 86400000;
    const year_month_day date{sys_days{days{day}}};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(inDay / 3600000),
            static_cast<int>(inDay / 60000 % 60),
            static_cast<int>(inDay / 1000 % 60),
            static_cast<int>(inDay % 1000)};
}

// One signed coordinate of `wholeDigits` degree digits (2 for latitude, 3 for longitude),
// followed by up to four more digits of minutes and seconds, and an optional fraction.
bool ReadCoordinate(const std::string &text, size_t &at, int wholeDigits, double &value) {
    if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
        return false;
    const double sign = text[at] == '-' ? -1.0 : 1.0;
    const size_t start = ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    const std::string whole = text.substr(start, at - start);
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        const size_t from = at++;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        // The fraction is parsed with its point, so ".50" gives 0.5, and it belongs to the last
        // unit read.
        fraction = std::strtod(text.substr(from, at - from).c_str(), nullptr);
    }
    // The degree digits fix how many digits may follow: none, two of minutes, or four of minutes
    // and seconds. Any other count is rejected, including too few digits for the degrees, so stod
    // never sees a short string.
    const int extra = static_cast<int>(whole.size()) - wholeDigits;
    if (extra != 0 && extra != 2 && extra != 4)
        return false;
    const double degrees = std::stod(whole.substr(0, static_cast<size_t>(wholeDigits)));
    if (extra == 0) {
        value = sign * (degrees + fraction);
        return true;
    }
    const double minutes = std::stod(whole.substr(static_cast<size_t>(wholeDigits), 2));
    if (extra == 2) {
        // For "+4851.50": degrees 48, minutes 51 and fraction 0.5 give 48 + 51.5 / 60 = 48.858333.
        value = sign * (degrees + (minutes + fraction) / 60.0);
        return minutes < 60;
    }
    const double seconds = std::stod(whole.substr(static_cast<size_t>(wholeDigits) + 2, 2));
    value = sign * (degrees + minutes / 60.0 + (seconds + fraction) / 3600.0);
    // The value is stored even when minutes or seconds reach 60, but the call then reports
    // failure.
    return minutes < 60 && seconds < 60;
}

} // namespace

std::string PictureProvenance::SourceName() const {
    // Only '/' counts as a folder separator.
    const size_t slash = SourcePath.find_last_of('/');
    return slash == std::string::npos ? SourcePath : SourcePath.substr(slash + 1);
}

std::optional<GeoPosition> ParseIso6709(const std::string &text) {
    GeoPosition p;
    size_t at = 0;
    // Each read advances `at`, so longitude starts where latitude ended.
    if (!ReadCoordinate(text, at, 2, p.Latitude) || !ReadCoordinate(text, at, 3, p.Longitude))
        return std::nullopt;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const size_t start = at++;
        while (at < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.'))
            ++at;
        // The altitude keeps its sign and any decimal point, so "+12.5" gives 12.5 metres.
        p.Altitude = std::strtod(text.substr(start, at - start).c_str(), nullptr);
    }
    const std::string rest = text.substr(at);
    // After the numbers, the only accepted endings are nothing, a lone "/" or text starting with
    // "CRS".
    if (!rest.empty() && rest != "/" && rest.rfind("CRS", 0) != 0)
        return std::nullopt;
    if (std::abs(p.Latitude) > 90 || std::abs(p.Longitude) > 180)
        return std::nullopt;
    return p;
}

std::string ProvenanceDescription(const PictureProvenance &provenance) {
    // The time is rounded to the nearest millisecond, unlike Split. For example, 62345400 µs
    // becomes 62345 ms and reads "00:01:02.345". Hours are not wrapped at 24.
    const int64_t ms = std::llround(static_cast<double>(provenance.PictureTimeUs) / 1000.0);
    char time[48];
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld.%03lld",
                  static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return provenance.SourceName() + ", " + time + ", frame " +
           std::to_string(provenance.FrameNumber);
}

std::optional<int64_t> PictureTakenUs(const PictureProvenance &provenance) {
    if (!provenance.CreationTimeUs)
        return std::nullopt;
    // Both terms are in microseconds, so the sum is a moment in µs since 1970 UTC.
    return *provenance.CreationTimeUs + provenance.PictureTimeUs;
}

std::string ExifDateTime(int64_t momentUs) {
    const Moment m = Split(momentUs);
    char text[32];
    // EXIF's date form has whole seconds only; ExifSubSeconds supplies the milliseconds.
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", m.Year, m.Month, m.Day,
                  m.Hour, m.Minute, m.Second);
    return text;
}

std::string ExifSubSeconds(int64_t momentUs) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", Split(momentUs).Millisecond);
    return text;
}

std::string IsoDateTime(int64_t momentUs) {
    const Moment m = Split(momentUs);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", m.Year, m.Month, m.Day,
                  m.Hour, m.Minute, m.Second, m.Millisecond);
    return text;
}
