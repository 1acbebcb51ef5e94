#pragma once

#include "cli/CliOptions.h"
#include "imaging/DibRaster.h"
#include "imaging/Effects.h"
#include "imaging/ListChoice.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The readers of option values. Each throws UsageError naming the option and the value
// it could not take.

// The words an option takes, each naming its value, in the order --help lists them.
template <typename T> using WordList = std::vector<std::pair<std::string_view, T>>;

// The command line's words for a table of named choices: each choice's key names it.
template <typename T, size_t N> WordList<T> WordsOf(const std::array<NamedChoice<T>, N> &table) {
    WordList<T> words;
    for (const NamedChoice<T> &choice : table)
        words.emplace_back(choice.Key, choice.Value);
    return words;
}

// The position in `words` of the one that matches `text` without regard to case.
size_t ChooseWord(const std::string &option, const std::string &text,
                  const std::vector<std::string_view> &words);

template <typename T>
T Choose(const std::string &option, const std::string &text, const WordList<T> &words) {
    std::vector<std::string_view> names;
    for (const auto &word : words)
        names.push_back(word.first);
    return words[ChooseWord(option, text, names)].second;
}

// A decimal number, read the same whatever the user's locale says about commas; none for
// anything else, signs in front and infinities included.
std::optional<double> ParseDecimal(const std::string &text);

int ParseIntIn(const std::string &option, const std::string &text, int low, int high);

// "original", "WxH", "Wx" or "xH".
SizeChoice ParseSize(const std::string &text);

// "RRGGBB", with or without a leading '#'.
RgbQuad ParseColour(const std::string &text);

// "12.5" (seconds) or "hh:mm:ss[.mmm]" (also "mm:ss"), to microseconds.
int64_t ParseTime(const std::string &text);

// The effect whose caption matches without regard to case ("black/white").
std::optional<EffectKind> EffectFromName(const std::string &name);
