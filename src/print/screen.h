#pragma once

#include <cstddef>
#include <vector>

#include "pc/display.h"

// One captured screen of the emulated display, for the writers that turn it into a text, an
// HTML page or a picture. They know nothing of what the screen shows.
namespace print {

struct Screen {
    int columns = 0;
    int rows = 0;
    std::vector<pc::Cell> cells;  // row by row

    const pc::Cell& At(int column, int row) const {  // 0-based
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
};

// The display's cells as they stand now.
Screen CaptureDisplay(const pc::Display& display);

// The same screen without its last row.
Screen WithoutLastRow(Screen screen);

}  // namespace print
