#pragma once

#include <cstdint>

// The IBM PC keyboard's scan codes of the extended keys that have names here. An extended
// key has no character: DOS hands it to the program as 0 and then its scan code.
namespace pc::scan {

inline constexpr std::uint8_t shiftTab = 0x0F;
inline constexpr std::uint8_t f1 = 0x3B;
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t pageUp = 0x49;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;

}  // namespace pc::scan
