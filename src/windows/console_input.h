#pragma once

#include <windows.h>

#include <cstdint>

#include "pc/keyboard.h"

// Turns the console's input records into what the machine takes: BIOS keystrokes (the same
// codes the other hosts give for the same keys), left-button mouse reports on cells, and
// word that the window may have changed size. Pure code: the host reads the records.
namespace windows {

// Where the display lies in the console's screen buffer: its top-left cell (0-based, the
// buffer's coordinates) and how many cells the window shows from there.
struct WindowArea {
    int left = 0;
    int top = 0;
    int columns = 0;
    int rows = 0;

    bool operator==(const WindowArea&) const = default;
};

// The part of the screen buffer the console's window shows.
WindowArea VisibleArea(const CONSOLE_SCREEN_BUFFER_INFO& info);

struct ConsoleEvent {
    enum class Kind : std::uint8_t { none, keystroke, mouse, resize };
    Kind kind = Kind::none;
    pc::Keystroke keystroke{};  // when kind is keystroke; repeat times over
    int repeat = 0;
    // When kind is mouse: the 1-based cell of the display under the pointer, clamped to it.
    int column = 0;
    int row = 0;
    bool leftDown = false;
};

// What one record means for a display of columns by rows shown at area's top-left. Key
// releases, keys the PC keyboard has no code for, modifier keys alone, the wheel and pointer
// moves with no button held mean nothing.
ConsoleEvent Translate(const INPUT_RECORD& record, const WindowArea& area, int columns, int rows);

}  // namespace windows
