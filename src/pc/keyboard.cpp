#include "pc/keyboard.h"

#include <csignal>
#include <cstdlib>

#include "pc/control_bytes.h"
#include "pc/host.h"
#include "pc/mouse_driver.h"

namespace pc {

Keyboard keyboard;

namespace {

// How long an empty input-status poll may sleep before it answers "nothing".
constexpr int pollMilliseconds = 50;

std::uint8_t Next(std::uint8_t index) {
    return static_cast<std::uint8_t>((index + 1) % keyboard.slots.size());
}

bool CharacterReady() {
    return keyboard.scanPending || keyboard.head != keyboard.tail;
}

[[noreturn]] void Interrupt() {
    // An interrupt that returns, as the default one does, still ends here: SIGINT first, then
    // _Exit should the signal not end the process.
    CurrentHost().interrupt();
    std::raise(SIGINT);
    std::_Exit(EXIT_FAILURE);
}

bool CtrlCWaiting() {
    // While a scan byte is owed, the head is already the key after it, so Ctrl-C waits its turn.
    return !keyboard.scanPending && keyboard.head != keyboard.tail &&
           keyboard.slots[keyboard.head].character == control::ctrlC;
}

std::uint8_t TakeCharacter() {
    if (keyboard.scanPending) {
        keyboard.scanPending = false;
        return keyboard.pendingScan;
    }
    const Keystroke key = keyboard.slots[keyboard.head];
    keyboard.head = Next(keyboard.head);
    if (key.character == 0) {
        keyboard.scanPending = true;
        keyboard.pendingScan = key.scan;
    }
    return key.character;
}

}  // namespace

void ResetKeyboard() {
    keyboard = Keyboard{};
}

bool KeyboardPush(Keystroke key) {
    const std::uint8_t next = Next(keyboard.tail);
    if (next == keyboard.head) {
        return false;
    }
    keyboard.slots[keyboard.tail] = key;
    keyboard.tail = next;
    return true;
}

void KeyboardTypeAhead(std::span<const Keystroke> keys) {
    for (const Keystroke key : keys) {
        KeyboardPush(key);
    }
}

int KeyboardCount() {
    const int size = static_cast<int>(keyboard.slots.size());
    // Adding size keeps the difference from going negative after a wrap: head 14 and tail 2 give
    // 4.
    return (keyboard.tail - keyboard.head + size) % size;
}

bool DosInputStatus() {
    // A mouse event still to be read means the caller has work to do: answer at once.
    if (!CharacterReady() && !MouseEventsPending()) {
        CurrentHost().waitForInput(WaitReason::keyPoll, pollMilliseconds);
    }
    if (CtrlCWaiting()) {
        Interrupt();
    }
    return CharacterReady();
}

std::uint8_t DosReadNoEcho() {
    while (!CharacterReady()) {
        CurrentHost().waitForInput(WaitReason::keyRead, -1);
    }
    if (CtrlCWaiting()) {
        Interrupt();
    }
    return TakeCharacter();
}

std::uint8_t DosFlushAndRead() {
    keyboard.head = keyboard.tail;
    keyboard.scanPending = false;
    CurrentHost().discardInput();
    return DosReadNoEcho();
}

}  // namespace pc
