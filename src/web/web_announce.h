#pragma once

#include <string>
#include <vector>

#include "pc/display.h"
#include "pc/display_changes.h"

// What a screen reader is told when the display changes in a way the screen's text does not
// show: a highlight bar moving. The way screen readers of the PC's text mode tracked a bar,
// knowing nothing of the program: a frame in which only colours changed highlights the cells
// that took on the attribute found on the fewest rows of the screen.
namespace web {

// The cells as last shown, row by row, to tell what a frame changed.
struct ShownCells {
    int columns = 0;
    int rows = 0;
    std::vector<pc::Cell> cells;
};

// Compares the display's changed rows with shown and brings shown up to date. Returns the
// text of the newly highlighted cells (trimmed, runs of blanks as one) when only colours
// changed, and nothing when the text changed too (a new screen is read as text) or nothing
// changed at all.
std::string TakeHighlight(ShownCells& shown, const pc::DisplayChanges& changes);

}  // namespace web
