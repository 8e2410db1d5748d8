#pragma once

#include <cstdint>

#include "pc/control_bytes.h"
#include "pc/key_codes.h"

namespace process {

// One 16-bit value per key press: an ordinary key is its character code (1 to 255), an
// extended key its scan code times 256. Never 0.
using KeyCode = std::uint16_t;

constexpr KeyCode ExtendedKeyCode(std::uint8_t scan) {
    return static_cast<KeyCode>(scan * 256);
}

inline constexpr KeyCode keyTab = pc::control::tab;
inline constexpr KeyCode keyEnter = pc::control::carriageReturn;
inline constexpr KeyCode keyEscape = pc::control::escape;
inline constexpr KeyCode keyShiftTab = ExtendedKeyCode(pc::keyBackTab.plain);
inline constexpr KeyCode keyHome = ExtendedKeyCode(pc::keyHome.plain);
inline constexpr KeyCode keyUp = ExtendedKeyCode(pc::keyUp.plain);
inline constexpr KeyCode keyLeft = ExtendedKeyCode(pc::keyLeft.plain);
inline constexpr KeyCode keyRight = ExtendedKeyCode(pc::keyRight.plain);
inline constexpr KeyCode keyEnd = ExtendedKeyCode(pc::keyEnd.plain);
inline constexpr KeyCode keyDown = ExtendedKeyCode(pc::keyDown.plain);

bool KeyAvailable();
KeyCode ReadKey();
void FlushAndWaitKey();

}  // namespace process
