#pragma once

#include <cstdint>

#include "console/bios_output.h"
#include "pc/attribute.h"

namespace console {

// The console's single record and the four replaceable entries that every character and
// cursor movement of the console, the markup writer and the menu goes through.

struct ConsoleState {
    std::uint8_t videoMode = 0;
    std::uint8_t screenRows = 0;
    std::uint8_t screenColumns = 0;
    std::uint8_t currentForeground = 7;
    std::uint8_t currentBackground = 0;
    std::uint8_t blink = 0;  // 0 or pc::blinkBit, ORed into every attribute PutChar writes
    std::uint8_t defaultForeground = 7;
    std::uint8_t defaultBackground = 0;
    std::uint16_t cursorColumn = 1;  // 1-based, as last set or read back
    std::uint16_t cursorRow = 1;
    bool cursorHidden = false;
    std::uint16_t savedCursorShape = 0;  // start scan line high, end scan line low
    bool defaultRecorded = false;        // markup: default foreground taken since ResetColours
    bool reverseActive = false;          // markup: reverse turned grey on black into black on grey
};

// Starts out, and is put back at every start-up, as the BIOS driver.
struct OutputDriver {
    void (*putChar)(std::uint8_t character) = &BiosPutChar;
    void (*teletype)(std::uint8_t character) = &BiosTeletype;
    void (*locate)(std::uint16_t column, std::uint16_t row) = &BiosLocate;
    void (*readCursor)() = &BiosReadCursor;
};

extern ConsoleState state;
extern OutputDriver outputDriver;

}  // namespace console
