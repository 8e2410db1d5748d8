#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/display.h"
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

// What the terminal is known to show. Cells are kept as the display holds them (character
// byte, attribute byte), with byte 0 stored as a blank; attributes 07h and 87h stand for the
// terminal's default colours.
struct TerminalModel {
    int columns = 80;  // the terminal's size, as the host learns it
    int rows = 25;
    bool cellsKnown = false;
    // The picture (the display clipped to the terminal), row by row, as the terminal shows
    // it, when cellsKnown; the rest of the window is known to show default blanks then.
    std::vector<pc::Cell> cells;
    int pictureColumns = 0;
    // The display's own cells of the picture at the last frame, to tell the rows it changed;
    // the glyphs (cells not blank) of each row; and room to work in, kept from frame to frame.
    std::vector<pc::Cell> displayed;
    std::vector<int> rowGlyphs;
    std::vector<pc::Cell> target;
    std::vector<pc::Cell> spare;
    bool penKnown = false;
    std::uint8_t pen = pc::normalAttribute;  // the attribute the current SGR state draws in
    bool cursorKnown = false;
    int cursorColumn = 0;  // 0-based
    int cursorRow = 0;
    bool cursorVisibilityKnown = false;
    bool cursorVisible = true;
};

// Forgets everything known about the terminal: after start, resize, resume, or after the
// host wrote something of its own.
void Invalidate(TerminalModel& model);
void ResizeModel(TerminalModel& model, int columns, int rows);

// Appends the bytes that make the terminal show the display, clipped to the terminal's size,
// and updates the model. Appends nothing when the terminal already shows the display. Rings
// the bell once if the display asked for it, and clears the display's rowChanged flags.
void RenderFrame(pc::Display& display, TerminalModel& model, const RenderOptions& options,
                 std::string& out);

}  // namespace terminal
