#pragma once

#include <windows.h>

#include <cstdint>

#include "pc/display.h"

// The display as the console's screen buffer holds it: a cell's character in Unicode with
// its attribute byte as it is (the console's colour bits are the PC's own), and the BIOS
// cursor shape as the console's cursor. Pure code: the host writes the results.
namespace windows {

CHAR_INFO ConsoleCell(const pc::Cell& cell);

// Scan lines start to end of eight, bit 5 of start hiding it, as the console's cursor: the
// part of the cell it fills (which the console draws from the bottom up) and whether it
// shows at all.
CONSOLE_CURSOR_INFO ConsoleCursor(std::uint8_t start, std::uint8_t end);

}  // namespace windows
