#pragma once

#include <cstdint>

// The control bytes of the machine's character set that the display services act on and
// that the keyboard and a terminal send: below 0x20 and DEL, in ASCII.
namespace pc::control {

inline constexpr std::uint8_t ctrlC = 0x03;  // end of text: DOS ends the program on it
inline constexpr std::uint8_t bell = 0x07;
inline constexpr std::uint8_t backspace = 0x08;
inline constexpr std::uint8_t tab = 0x09;
inline constexpr std::uint8_t lineFeed = 0x0A;
inline constexpr std::uint8_t carriageReturn = 0x0D;
inline constexpr std::uint8_t cancel = 0x18;
inline constexpr std::uint8_t substitute = 0x1A;
inline constexpr std::uint8_t escape = 0x1B;
inline constexpr std::uint8_t del = 0x7F;

}  // namespace pc::control
