/*
 * Carries out the BIOS-style video services on the single global display. Writing services change
 * cells and mark the rows they touch, which is how a host learns what to redraw. Teletype output
 * moves the cursor and scrolls the whole screen when it runs past the bottom row. The cursor is
 * kept inside the grid throughout, so services can use it as a cell index without checking.
 */
#include "pc/display.h"

#include <algorithm>

#include "pc/control_bytes.h"

namespace pc {

Display display;

namespace {

void MarkRow(int row) {
    display.rowChanged[static_cast<std::size_t>(row)] = true;
}

void ScrollWholeScreen() {
    // The IBM BIOS fills the new bottom row with the attribute found at the cursor.
    const std::uint8_t fill = CellAt(display.cursorColumn, display.cursorRow).attribute;
    const auto last = static_cast<std::uint8_t>(display.rows - 1);
    VideoScrollUp(1, fill, 0, 0, static_cast<std::uint8_t>(display.columns - 1), last);
}

// On the bottom row the cursor stays where it is and the text moves up instead.
void LineFeed() {
    if (display.cursorRow + 1 < display.rows) {
        ++display.cursorRow;
    } else {
        ScrollWholeScreen();
    }
}

}  // namespace

void ResetDisplay(int columns, int rows, std::uint8_t mode) {
    // At least one column and row must remain, since the cursor always needs a cell; 255 is the
    // most a byte holds.
    display.columns = static_cast<std::uint8_t>(std::clamp(columns, 1, maxColumns));
    display.rows = static_cast<std::uint8_t>(std::clamp(rows, 1, maxRows));
    display.mode = mode;
    display.biosRowsMinusOne = static_cast<std::uint8_t>(display.rows - 1);
    display.biosColumns = display.columns;
    display.cursorColumn = 0;
    display.cursorRow = 0;
    display.cursorStart = 6;
    display.cursorEnd = 7;
    display.bellRang = false;
    display.cells.fill(Cell{});
    display.rowChanged.fill(true);
    display.cursorTaken = false;
}

// Does no bounds check and marks nothing: a caller that writes through the reference must also
// call MarkRow, or the change goes unseen.
Cell& CellAt(int column, int row) {
    return display.cells[CellIndex(column, row)];
}

bool CursorVisible() {
    return (display.cursorStart & cursorHiddenBit) == 0;
}

std::uint8_t VideoGetMode() {
    return display.mode;
}

void VideoGetCursor(std::uint8_t& column, std::uint8_t& row, std::uint8_t& start,
                    std::uint8_t& end) {
    column = display.cursorColumn;
    row = display.cursorRow;
    start = display.cursorStart;
    end = display.cursorEnd;
}

void VideoSetCursorShape(std::uint8_t start, std::uint8_t end) {
    display.cursorStart = start;
    display.cursorEnd = end;
}

void VideoSetCursorPosition(std::uint8_t column, std::uint8_t row) {
    // The hardware cannot point outside its grid; keep the cursor on a cell.
    display.cursorColumn = std::min<std::uint8_t>(column, display.columns - 1);
    display.cursorRow = std::min<std::uint8_t>(row, display.rows - 1);
}

void VideoScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t left, std::uint8_t top,
                   std::uint8_t right, std::uint8_t bottom) {
    // The window is clipped to the screen on the right and bottom; one that starts outside it does
    // nothing.
    const int lastColumn = std::min<int>(right, display.columns - 1);
    const int lastRow = std::min<int>(bottom, display.rows - 1);
    if (left > lastColumn || top > lastRow) {
        return;
    }
    const int height = lastRow - top + 1;
    // With rows 2 to 5 the height is 4: lines = 1 moves rows 3-5 to 2-4 and blanks row 5, while 0
    // or 4 and more blanks all four.
    const int shift = (lines == 0 || lines >= height) ? height : lines;
    // Going from top to bottom reads each source row before it is overwritten.
    for (int row = top; row <= lastRow; ++row) {
        const int source = row + shift;
        for (int column = left; column <= lastColumn; ++column) {
            CellAt(column, row) = source <= lastRow ? CellAt(column, source) : Cell{' ', attribute};
        }
        MarkRow(row);
    }
}

void VideoWriteCharAttr(std::uint8_t character, std::uint8_t attribute, std::uint16_t count) {
    // Like the BIOS, the run continues along the row and onto the following rows.
    int column = display.cursorColumn;
    int row = display.cursorRow;
    // At column 78 of 80, a count of 5 fills columns 78 and 79, then 0 to 2 of the next row. The
    // run stops at the end of the last row and never scrolls.
    for (std::uint16_t i = 0; i < count && row < display.rows; ++i) {
        CellAt(column, row) = Cell{character, attribute};
        MarkRow(row);
        if (++column == display.columns) {
            column = 0;
            ++row;
        }
    }
}

void VideoTeletype(std::uint8_t character) {
    switch (character) {
        case control::bell:
            display.bellRang = true;
            return;
        case control::backspace:
            if (display.cursorColumn > 0) {
                // Only moves the cursor; the character there stays, and column 0 does not wrap
                // back to the row above.
                --display.cursorColumn;
            }
            return;
        case control::lineFeed:
            LineFeed();
            return;
        case control::carriageReturn:
            display.cursorColumn = 0;
            return;
        default:
            break;
    }
    // The cell keeps its attribute, so colours must be written beforehand, as VideoWriteCharAttr
    // does.
    CellAt(display.cursorColumn, display.cursorRow).character = character;
    MarkRow(display.cursorRow);
    if (++display.cursorColumn == display.columns) {
        // Done before LineFeed, so a scroll takes its fill attribute from column 0 of the bottom
        // row.
        display.cursorColumn = 0;
        LineFeed();
    }
}

Cell VideoReadCharAttr() {
    return CellAt(display.cursorColumn, display.cursorRow);
}

std::uint8_t BiosRowsMinusOne() {
    return display.biosRowsMinusOne;
}

std::uint16_t BiosColumns() {
    return display.biosColumns;
}

}  // namespace pc
