/*
 * Hands over the changes gathered in the global display and clears them, so each change goes to
 * one caller only.
 */
#include "pc/display_changes.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace pc {

namespace {

std::array<std::uint8_t, 4> CursorNow() {
    return {display.cursorColumn, display.cursorRow, display.cursorStart, display.cursorEnd};
}

}  // namespace

bool AnyChange(const DisplayChanges& changes) {
    return changes.cursor || changes.bell ||
           std::find(changes.rows.begin(), changes.rows.end(), true) != changes.rows.end();
}

DisplayChanges TakeDisplayChanges() {
    DisplayChanges changes;
    changes.rows = std::exchange(display.rowChanged, {});
    // Compared before the remembered cursor is replaced below; a cursor that moved and came back
    // counts as unchanged.
    changes.cursor = !display.cursorTaken || display.cursorAsTaken != CursorNow();
    changes.bell = std::exchange(display.bellRang, false);
    display.cursorTaken = true;
    display.cursorAsTaken = CursorNow();
    return changes;
}

}  // namespace pc
