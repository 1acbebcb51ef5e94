#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// A choice of a list as the program names it: `Key` on the command line (and in files the
// program writes), `Caption` in a window's list.
template <typename T> struct NamedChoice {
    T Value;
    std::string_view Key;
    std::string_view Caption;
};

// The value of the choice at `index` of a list that shows a table's choices in order; none
// for an index outside the list.
template <typename T, size_t N>
std::optional<T> ValueAtListIndex(const std::array<NamedChoice<T>, N> &table, int index) {
    if (index < 0 || static_cast<size_t>(index) >= N)
        return std::nullopt;
    return table[static_cast<size_t>(index)].Value;
}
