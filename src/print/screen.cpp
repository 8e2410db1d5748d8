/*
 * Copies the live display into a Screen value, which later drawing on the display does not change.
 */
#include "print/screen.h"

namespace print {

Screen CaptureDisplay(const pc::Display& display) {
    Screen screen;
    screen.columns = display.columns;
    screen.rows = display.rows;
    screen.cells.reserve(static_cast<std::size_t>(screen.columns) *
                         static_cast<std::size_t>(screen.rows));
    for (int row = 0; row < screen.rows; ++row) {
        for (int column = 0; column < screen.columns; ++column) {
            screen.cells.push_back(display.cells[pc::CellIndex(column, row)]);
        }
    }
    return screen;
}

// Cells are stored row by row, so shortening the vector drops exactly the last row: 80 by 25 goes
// from 2000 cells to 1920.
Screen WithoutLastRow(Screen screen) {
    if (screen.rows > 0) {
        --screen.rows;
        screen.cells.resize(static_cast<std::size_t>(screen.columns) *
                            static_cast<std::size_t>(screen.rows));
    }
    return screen;
}

}  // namespace print
