/*
 * Reads option values into numbers, sizes, colours, times and choices, throwing UsageError that
 * quotes the option and the rejected text whenever a value does not fit. Word matching lower-cases
 * only the user's text and compares it with each word as given, so a word list matches only
 * through its lower-case words. Whole numbers and decimals go through std::from_chars, which
 * ignores the locale, and every reader insists that the whole text is consumed.
 */
#include "cli/OptionValues.h"

#include "cli/UsageError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// Each byte goes to tolower as unsigned char, so bytes above 127 never reach it as negative
// values; the length is unchanged, which ParseSize relies on.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Accepts only an optional minus and digits filling the whole text: "12" gives 12, while "", "+5",
// "12a" and values beyond int64_t's range give none.
std::optional<int64_t> ParseWhole(const std::string &text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// The first matching word wins; while scanning, the words are joined with '|' for the error, so
// the message lists them all only when none matches, e.g. "--x takes a|b|c, not 'D'".
size_t ChooseWord(const std::string &option, const std::string &text,
                  const std::vector<std::string_view> &words) {
    const std::string key = Lower(text);
    std::string names;
    for (size_t i = 0; i < words.size(); ++i) {
        if (key == words[i])
            return i;
        if (!names.empty())
            names += '|';
        names += words[i];
    }
    throw UsageError(option + " takes " + names + ", not '" + text + "'");
}

std::optional<double> ParseDecimal(const std::string &text) {
    // A leading '+' or space is refused outright; a leading '-' passes, so negative values come
    // back and callers that need none check the sign themselves.
    if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads '.' as the decimal point in any locale, so "12,5" stops at the comma and is
    // refused; "inf" and "nan" parse but fail isfinite.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The value is read as int64_t before the range check, so 99999999999 is refused by the range
// instead of wrapping, and the cast to int only ever sees values within low and high.
int ParseIntIn(const std::string &option, const std::string &text, int low, int high) {
    const auto value = ParseWhole(text);
    if (!value || *value < low || *value > high)
        throw UsageError(option + " takes a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + text + "'");
    return static_cast<int>(*value);
}

// "original" in any case keeps the default SizeChoice with Original true; otherwise the first 'x'
// splits the text, so "640x" gives Width 640 and Height 0 (following the width), "x360" the
// reverse, "640x360" both sides.
SizeChoice ParseSize(const std::string &text) {
    SizeChoice size;
    if (Lower(text) == "original")
        return size;
    // Searching the lower-cased copy lets 'X' split too; since lowering keeps every position, the
    // index is used on the original text.
    const auto x = Lower(text).find('x');
    const auto bad = [&] {
        return UsageError("--size takes original, WxH, Wx or xH (e.g. 640x360, 640x, x360), "
                          "not '" +
                          text + "'");
    };
    if (x == std::string::npos)
        throw bad();
    const std::string w = text.substr(0, x);
    const std::string h = text.substr(x + 1);
    // A lone "x" names neither side and is refused.
    if (w.empty() && h.empty())
        throw bad();
    size.Original = false;
    // An empty side stays 0; a given side must be whole and within 1 to 10000. A second 'x' lands
    // in the height part: "1x2x3" leaves "2x3", which ParseWhole refuses.
    for (const auto &[part, target] : {std::pair{w, &size.Width}, std::pair{h, &size.Height}}) {
        if (part.empty())
            continue;
        const auto value = ParseWhole(part);
        if (!value)
            throw bad();
        if (*value < 1 || *value > 10000)
            throw UsageError("--size: each side must be from 1 to 10000 pixels, not '" + part +
                             "'");
        *target = static_cast<int32_t>(*value);
    }
    return size;
}

// "#ff8000" becomes rgb 0xFF8000; the low byte (last two hex digits, 0x00) is stored first, then
// 0x80, then the first two digits 0xFF, then 0.
RgbQuad ParseColour(const std::string &text) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#')
        hex.erase(0, 1);
    if (hex.size() != 6 ||
        !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
        throw UsageError("--ico-transparent takes a colour as RRGGBB (e.g. ffffff), not '" + text +
                         "'");
    // Six checked hex digits always fit stoul, so this conversion cannot throw.
    const unsigned long rgb = std::stoul(hex, nullptr, 16);
    return RgbQuad{static_cast<uint8_t>(rgb & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
                   static_cast<uint8_t>((rgb >> 16) & 0xFF), 0};
}

// Without a colon the text is decimal seconds from 0 to 1e9, rounded to microseconds: "12.5" gives
// 12500000.
int64_t ParseTime(const std::string &text) {
    const auto bad = [&] {
        return UsageError("a time is seconds (12.5) or hh:mm:ss[.mmm] (00:01:02.500), not '" +
                          text + "'");
    };
    if (text.find(':') == std::string::npos) {
        const auto seconds = ParseDecimal(text);
        if (!seconds || *seconds < 0 || *seconds > 1e9)
            throw bad();
        return static_cast<int64_t>(std::llround(*seconds * 1e6));
    }
    // "00:01:02.500" splits into "00", "01" and "02.500"; a trailing colon leaves an empty last
    // part, refused further down, and more than three parts are refused here.
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t colon; (colon = text.find(':', from)) != std::string::npos; from = colon + 1)
        parts.push_back(text.substr(from, colon - from));
    parts.push_back(text.substr(from));
    if (parts.size() > 3)
        throw bad();
    int64_t wholeSeconds = 0;
    // Every part but the last folds into whole minutes: "00:01:02.500" gives 0*60+0, then 0*60+1 =
    // 1. Minutes are not capped at 59, so "90:00" is ninety minutes.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto value = ParseWhole(parts[i]);
        if (!value || *value < 0 || parts[i].size() > 6)
            throw bad();
        wholeSeconds = wholeSeconds * 60 + *value;
    }
    // The seconds part of a clock time may carry a fraction, no sign and at most 59.
    const std::string &last = parts.back();
    // Requiring a leading digit refuses a sign or a leading point in the seconds, which
    // ParseDecimal alone would take.
    if (last.empty() || !std::isdigit(static_cast<unsigned char>(last[0])))
        throw bad();
    const auto seconds = ParseDecimal(last);
    if (!seconds || *seconds < 0 || *seconds >= 60)
        throw bad();
    // For "00:01:02.500": 1*60*1000000 + 2500000 = 62500000. Six-character parts keep the minutes
    // below 999999*60+999999, so the product stays well inside int64_t.
    return wholeSeconds * 60 * 1000000 + static_cast<int64_t>(std::llround(*seconds * 1e6));
}

// Caption and name are both lower-cased before comparing, so any casing of a caption matches; the
// first matching row of kEffects wins and an unknown name gives none.
std::optional<EffectKind> EffectFromName(const std::string &name) {
    const std::string key = Lower(name);
    for (const EffectDescription &row : kEffects)
        if (Lower(std::string(row.Caption)) == key)
            return row.Kind;
    return std::nullopt;
}
