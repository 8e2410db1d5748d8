/*
 * Writes the console's characters through the display's firmware services and converts between the
 * console's 1-based cursor and the display's 0-based one. The Bios entries are the defaults of
 * outputDriver, through which the screen functions reach them. BiosLocate changes the record and
 * the display together, but a printed character moves only the display's cursor, so the record is
 * out of date until BiosReadCursor copies the position back.
 */
#include "console/bios_output.h"

#include <algorithm>

#include "console/console_state.h"
#include "console/screen.h"
#include "pc/control_bytes.h"
#include "pc/display.h"
#include "pc/dos.h"

namespace console {

void SeedCursorFromDisplay() {
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    std::uint8_t start = 0;
    std::uint8_t end = 0;
    pc::VideoGetCursor(column, row, start, end);
    state.cursorColumn = static_cast<std::uint16_t>(column + 1);
    state.cursorRow = static_cast<std::uint16_t>(row + 1);
}

void BiosReadCursor() {
    SeedCursorFromDisplay();
}

void BiosTeletype(std::uint8_t character) {
    pc::VideoTeletype(character);
}

void BiosPutChar(std::uint8_t character) {
    switch (character) {
        case 0:
            return;
        // Teletype acts on these four codes, whereas VideoWriteCharAttr would draw them as glyphs.
        case pc::control::carriageReturn:
        case pc::control::lineFeed:
        case pc::control::bell:
        case pc::control::backspace:
            BiosTeletype(character);
            return;
        case pc::control::tab:
            // DOS expands a tab, which the firmware's teletype does not; the cursor's new place is
            // then read back.
            pc::DosWriteChar(pc::control::tab);
            BiosReadCursor();
            return;
        default:
            break;
    }
    const auto attribute = static_cast<std::uint8_t>(
        pc::MakeAttribute(state.currentForeground, state.currentBackground) | state.blink);
    // The first call lays down the glyph with its colours but leaves the cursor where it is.
    // Teletype then writes the same character again to move the cursor on, wrapping and scrolling
    // at the edges.
    pc::VideoWriteCharAttr(character, attribute, 1);
    BiosTeletype(character);
}

// A position off the screen is brought onto its nearest edge.
void BiosLocate(std::uint16_t column, std::uint16_t row) {
    // Before detection the sizes are 0, and std::clamp needs an upper bound no lower than its
    // lower bound of 1.
    const int lastColumn = std::max<int>(state.screenColumns, 1);
    const int lastRow = std::max<int>(state.screenRows, 1);
    // The mask comes before the clamp: 256 becomes 0 and then column 1, not the last column.
    state.cursorColumn = static_cast<std::uint16_t>(std::clamp(column & 0xFF, 1, lastColumn));
    state.cursorRow = static_cast<std::uint16_t>(std::clamp(row & 0xFF, 1, lastRow));
    pc::VideoSetCursorPosition(static_cast<std::uint8_t>(state.cursorColumn - 1),
                               static_cast<std::uint8_t>(state.cursorRow - 1));
}

void UseBiosOutput() {
    outputDriver = OutputDriver{};
}

}  // namespace console
