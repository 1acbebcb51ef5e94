/*
 * Reads the delay box's text as seconds and returns the seconds, the delay in GIF hundredths and a
 * normalized text. Spaces and tabs around the number are dropped, and from_chars must consume all
 * that remains. Empty, unreadable or infinite input becomes 0.1 s.
 */
#include "export/gif/FrameDelay.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Plain digits where they stay short ("0.05", "2"), the exponent form only for extremes.
std::string ShortestText(double value) {
    char buffer[400];
    auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // Fixed notation is used up to 20 characters: 0.05 gives "0.05", but 1e30 needs 31 digits and
    // falls back to the general form.
    if (fixed.ec == std::errc() && fixed.ptr - buffer <= 20)
        return {buffer, fixed.ptr};
    auto general = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, general.ptr};
}

} // namespace

FrameDelay ReadFrameDelay(std::string_view text) {
    const std::string_view number = Trimmed(text);
    double seconds = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), seconds,
                                              std::chars_format::general);
    // Text with trailing characters, such as "0.5s", fails the end check and becomes 0.1.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
        !std::isfinite(seconds))
        seconds = 0.1;

    FrameDelay delay;
    delay.Seconds = seconds;
    // nearbyint follows the default rounding mode, which rounds halves to even.
    delay.Hundredths = static_cast<int>(std::clamp(std::nearbyint(seconds * 100), 0.0, 65535.0));
    delay.Text = ShortestText(seconds);
    return delay;
}
