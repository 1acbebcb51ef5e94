#pragma once

#include <array>
#include <cstddef>
#include <optional>

// The value of the row at `index` of a list that shows a table's rows in the table's order;
// none for an index outside the list.
template <typename Row, size_t N, typename T>
std::optional<T> ValueAtListIndex(const std::array<Row, N> &table, T Row::*value, int index) {
    if (index < 0 || static_cast<size_t>(index) >= N)
        return std::nullopt;
    return table[static_cast<size_t>(index)].*value;
}
