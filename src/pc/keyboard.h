#pragma once

#include <array>
#include <cstdint>
#include <span>

// The BIOS keyboard type-ahead and the DOS console input services that read it.
namespace pc {

struct Keystroke {
    std::uint8_t character = 0;  // 0 for an extended key
    std::uint8_t scan = 0;       // the IBM PC scan code
};

// The BIOS keeps sixteen slots and always leaves one empty, so it holds fifteen keys.
inline constexpr int typeAheadCapacity = 15;

struct Keyboard {
    std::array<Keystroke, typeAheadCapacity + 1> slots{};
    std::uint8_t head = 0;
    std::uint8_t tail = 0;
    // DOS hands out an extended key as two bytes: 0, then the scan code on the next read.
    bool scanPending = false;
    std::uint8_t pendingScan = 0;
};

extern Keyboard keyboard;

void ResetKeyboard();

// Host side: a key arrives. A key beyond the fifteenth is dropped, as the BIOS drops it.
bool KeyboardPush(Keystroke key);
int KeyboardCount();
// Host side: keys typed before the program started, in order, as far as the buffer holds them.
void KeyboardTypeAhead(std::span<const Keystroke> keys);

// The DOS input services check for Ctrl-C as DOS does: it never reaches the program as a
// character; the process ends through the host's interrupt.
//
// DOS function 0Bh: is a character waiting? A poll that finds nothing first lets the host
// wait a little, so that a program polling in a loop sleeps instead of spinning.
bool DosInputStatus();
// DOS function 08h: one character without echo; waits for a key.
std::uint8_t DosReadNoEcho();
// DOS function 0Ch with 08h: empty the type-ahead, then read one character as 08h does.
std::uint8_t DosFlushAndRead();

}  // namespace pc
