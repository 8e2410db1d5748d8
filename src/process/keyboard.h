#pragma once

#include <cstdint>

namespace process {

// One 16-bit value per key press: an ordinary key is its character code (1 to 255), an
// extended key its scan code times 256. Never 0.
using KeyCode = std::uint16_t;

inline constexpr KeyCode keyTab = 0x0009;
inline constexpr KeyCode keyEnter = 0x000D;
inline constexpr KeyCode keyEscape = 0x001B;
inline constexpr KeyCode keyShiftTab = 0x0F00;
inline constexpr KeyCode keyHome = 0x4700;
inline constexpr KeyCode keyUp = 0x4800;
inline constexpr KeyCode keyLeft = 0x4B00;
inline constexpr KeyCode keyRight = 0x4D00;
inline constexpr KeyCode keyEnd = 0x4F00;
inline constexpr KeyCode keyDown = 0x5000;

bool KeyAvailable();
KeyCode ReadKey();
void FlushAndWaitKey();

}  // namespace process
