#pragma once

#include <cstdint>

// A display cell's colours in one byte: bits 0-3 foreground, 4-6 background, 7 blink.
namespace pc {

using Attribute = std::uint8_t;

inline constexpr Attribute normalAttribute = 0x07;  // light grey on black
inline constexpr Attribute blinkBit = 0x80;

// background × 16 + foreground, in one byte, as the display's services take it.
constexpr Attribute MakeAttribute(std::uint8_t foreground, std::uint8_t background) {
    return static_cast<Attribute>(background * 16 + foreground);
}

constexpr int ForegroundOf(Attribute attribute) {
    return attribute & 0x0F;
}

constexpr int BackgroundOf(Attribute attribute) {
    return (attribute >> 4) & 0x07;
}

constexpr bool Blinks(Attribute attribute) {
    return (attribute & blinkBit) != 0;
}

}  // namespace pc
