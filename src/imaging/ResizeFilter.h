#pragma once

#include "imaging/ListChoice.h"

#include <array>
#include <optional>

// The interpolation choices of the output size, in the order of the main window's list.
enum class ResizeFilter {
    Smooth = 0,   // cubic B-spline, support 2
    Sharpen = 1,  // Lanczos-3, support 3
    Sawtooth = 2, // nearest neighbour
};

// Every interpolation choice, in the order of the main window's list.
inline constexpr std::array<NamedChoice<ResizeFilter>, 3> kResizeFilters = {{
    {ResizeFilter::Smooth, "smooth", "Smooth"},
    {ResizeFilter::Sharpen, "sharpen", "Sharpen"},
    {ResizeFilter::Sawtooth, "sawtooth", "Sawtooth"},
}};

// The choice at an index of the main window's list; none for an index outside it.
inline std::optional<ResizeFilter> ResizeFilterOfListIndex(int index) {
    return ValueAtListIndex(kResizeFilters, index);
}
