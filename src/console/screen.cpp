/*
 * Detects the text screen, clears it, places and hides the cursor, and passes characters on.
 * DetectScreen has to run before a clear, because the cleared area is worked out from the recorded
 * rows and columns. Characters, positioning and cursor read-back go through outputDriver, so a
 * replaced driver takes them over, while clearing and the cursor's shape go straight to the
 * display. Colours are kept as a current and a default pair, and ResetColours copies the default
 * pair over the current one.
 */
#include "console/screen.h"

#include "console/console_state.h"
#include "pc/display.h"

namespace console {

namespace {

constexpr std::uint8_t rowsByteThreshold = 20;
constexpr std::uint8_t defaultRows = 25;

std::uint16_t ReadCursorShape() {
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    std::uint8_t start = 0;
    std::uint8_t end = 0;
    pc::VideoGetCursor(column, row, start, end);
    return static_cast<std::uint16_t>((start << 8) | end);
}

void ClearWholeScreen(pc::Attribute attribute) {
    // A count of 0 lines asks the firmware to blank the whole window. Its corners are 0-based, so
    // an 80 by 25 screen ends at 79, 24.
    pc::VideoScrollUp(0, attribute, 0, 0, static_cast<std::uint8_t>(state.screenColumns - 1),
                      static_cast<std::uint8_t>(state.screenRows - 1));
    // Scrolling does not move the cursor, so it is sent home here and the record is set to match.
    pc::VideoSetCursorPosition(0, 0);
    state.cursorColumn = 1;
    state.cursorRow = 1;
}

}  // namespace

void DetectScreen() {
    state.videoMode = pc::VideoGetMode();
    const std::uint8_t rowsMinusOne = pc::BiosRowsMinusOne();
    // Older BIOSes leave the byte at 0; anything up to 20 is taken as the usual 25 rows.
    state.screenRows = rowsMinusOne > rowsByteThreshold
                           ? static_cast<std::uint8_t>(rowsMinusOne + 1)
                           : defaultRows;
    state.screenColumns = static_cast<std::uint8_t>(pc::BiosColumns() & 0xFF);
    // While the cursor is hidden the display reports the hidden shape; saving that would leave
    // ShowCursor nothing visible to restore.
    if (!state.cursorHidden) {
        state.savedCursorShape = ReadCursorShape();
    }
}

void ClearScreen(std::uint16_t foreground, std::uint16_t background) {
    state.currentForeground = state.defaultForeground = static_cast<std::uint8_t>(foreground);
    state.currentBackground = state.defaultBackground = static_cast<std::uint8_t>(background);
    ClearWholeScreen(pc::MakeAttribute(state.currentForeground, state.currentBackground));
}

// Leaves the current and default colours in the state as they were, unlike ClearScreen.
void ClearToNormal() {
    ClearWholeScreen(pc::normalAttribute);
}

void Locate(std::uint16_t column, std::uint16_t row) {
    outputDriver.locate(column, row);
}

void HideCursor() {
    // A second hide would save the hidden shape over the real one.
    if (state.cursorHidden) {
        return;
    }
    state.savedCursorShape = ReadCursorShape();
    state.cursorHidden = true;
    pc::VideoSetCursorShape(pc::cursorHiddenBit,
                            static_cast<std::uint8_t>(state.savedCursorShape & 0xFF));
}

void ShowCursor() {
    pc::VideoSetCursorShape(static_cast<std::uint8_t>(state.savedCursorShape >> 8),
                            static_cast<std::uint8_t>(state.savedCursorShape & 0xFF));
    state.cursorHidden = false;
}

void PutChar(std::uint8_t character) {
    outputDriver.putChar(character);
}

void Teletype(std::uint8_t character) {
    outputDriver.teletype(character);
}

// Tags are not read here, and the console's current colours are not applied by the BIOS driver's
// teletype.
void WritePlain(const char* text) {
    for (; *text != '\0'; ++text) {
        outputDriver.teletype(static_cast<std::uint8_t>(*text));
    }
}

void ResetColours() {
    state.reverseActive = false;
    // Makes the next WriteMarkup take the foreground current at that time as its new default.
    state.defaultRecorded = false;
    state.currentForeground = state.defaultForeground;
    state.currentBackground = state.defaultBackground;
    state.blink = 0;
}

std::uint16_t CursorColumn() {
    // Printing does not update the record, so the driver refreshes it before it is read.
    outputDriver.readCursor();
    return state.cursorColumn;
}

std::uint16_t CursorRow() {
    outputDriver.readCursor();
    return state.cursorRow;
}

}  // namespace console
