#pragma once

#include <cstdint>

namespace guide {

// The guide's three screen colourings.
inline constexpr std::uint8_t titleForeground = 15;  // bright white on blue, with the menu
inline constexpr std::uint8_t titleBackground = 1;
inline constexpr std::uint8_t pageForeground = 14;  // yellow on blue, every topic page
inline constexpr std::uint8_t pageBackground = 1;

}  // namespace guide
