#pragma once

#include <string>
#include <vector>

#include "pc/display.h"
#include "pc/display_changes.h"
#include "sgr/sgr.h"

// Turns the emulated display into the bytes that make a terminal show it. Pure code: it only
// appends to a string and keeps a record of what the terminal is known to show, so that each
// frame writes only what changed.
namespace terminal {

struct RenderOptions {
    sgr::ColourMode colours = sgr::ColourMode::ansi16;
    // The terminal fills erased cells with the current SGR background (xterm does; GNU screen
    // does not by default). Without it, erasing is used only for cells in default colours.
    bool backgroundColourErase = false;
    // ECH; without it runs of blanks inside a row are written as spaces.
    bool eraseCharacters = true;
    // DECTCEM (CSI ? 25 l and h); without it the cursor is left as the terminal shows it.
    bool cursorVisibility = true;
};

// Where the terminal's cursor stands (0-based), when that is known.
struct Cursor {
    bool known = false;
    int column = 0;
    int row = 0;
};

// What the terminal is known to show. Cells are kept as the display holds them (character
// byte, attribute byte), with byte 0 stored as a blank; attributes 07h and 87h stand for the
// terminal's default colours.
struct TerminalModel {
    int columns = 0;  // the terminal's size, as the host learns it
    int rows = 0;
    bool cellsKnown = false;
    // The picture (the display clipped to the terminal), row by row, as the terminal shows
    // it, when cellsKnown; the rest of the window is known to show default blanks then.
    std::vector<pc::Cell> cells;
    int pictureColumns = 0;
    sgr::Pen pen;  // what the terminal's current SGR state draws in
    Cursor cursor;
    bool cursorVisibilityKnown = false;
    bool cursorVisible = true;
};

// Forgets everything known about the terminal: after start, resize, resume, or after the
// host wrote something of its own. The next frame draws everything.
void Invalidate(TerminalModel& model);
void ResizeModel(TerminalModel& model, int columns, int rows);

// Appends the bytes that make the terminal show the display, clipped to the terminal's size,
// and updates the model: the rows the changes name are looked at again (every row, while
// the model knows no cells). Appends nothing when the terminal already shows the display;
// rings the bell once if the changes say it rang. One terminal is drawn at a time: the
// renderer's own workspace belongs to the model it last drew.
void RenderFrame(const pc::Display& display, const pc::DisplayChanges& changes,
                 TerminalModel& model, const RenderOptions& options, std::string& out);

}  // namespace terminal
