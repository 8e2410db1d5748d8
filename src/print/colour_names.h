#pragma once

#include <array>
#include <cstdint>

#include "pc/attribute.h"

// The VGA palette written as CSS and SVG colours, "#rrggbb".
namespace print {

using HexColour = std::array<char, 8>;  // seven characters and a NUL

HexColour HexOf(int colour);

inline int ForegroundOf(std::uint8_t attribute) {
    return attribute & 0x0F;
}
inline int BackgroundOf(std::uint8_t attribute) {
    return (attribute >> 4) & 0x07;
}
inline bool Blinks(std::uint8_t attribute) {
    return (attribute & pc::blinkBit) != 0;
}

}  // namespace print
