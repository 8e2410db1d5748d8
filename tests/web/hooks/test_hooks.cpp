#include <emscripten.h>

#include <cstdint>

#include "pc/display.h"
#include "pc/dos.h"
#include "web/web_host.h"

// What only the browser tests use, linked into the test build of the site and never into the
// shipped one: a memory limit for the out-of-memory exit, and cells written into the ended
// machine's display for what no screen of the guide shows (blinking cells, a block cursor).
extern "C" {

// Free memory cut to a number of paragraphs, before the program takes its own.
EMSCRIPTEN_KEEPALIVE void LhaTestLimitMemory(int paragraphs) {
    pc::ResetMemory(static_cast<std::uint16_t>(paragraphs));
}

// Once the program has ended, a character and attribute written into a 0-based cell of its
// display through the video services; 0, and nothing done, while it runs or for a cell off
// the screen.
EMSCRIPTEN_KEEPALIVE int LhaTestPutCell(int column, int row, int character, int attribute) {
    if (!web::Ended() || column < 0 || column >= pc::display.columns || row < 0 ||
        row >= pc::display.rows) {
        return 0;
    }
    pc::VideoSetCursorPosition(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
    pc::VideoWriteCharAttr(static_cast<std::uint8_t>(character),
                           static_cast<std::uint8_t>(attribute), 1);
    return 1;
}

// Then the cursor set to a 0-based cell and a BIOS shape (bit 5 of the start line hides it)
// and the display shown as at a wait.
EMSCRIPTEN_KEEPALIVE int LhaTestShow(int cursorColumn, int cursorRow, int cursorStart,
                                     int cursorEnd) {
    if (!web::Ended()) {
        return 0;
    }
    pc::VideoSetCursorPosition(static_cast<std::uint8_t>(cursorColumn),
                               static_cast<std::uint8_t>(cursorRow));
    pc::VideoSetCursorShape(static_cast<std::uint8_t>(cursorStart),
                            static_cast<std::uint8_t>(cursorEnd));
    web::Show();
    return 1;
}

}  // extern "C"
