#pragma once

#include <cstdint>

#include "menu/menu_table.h"

namespace menu {

// Shows the menu described in the table: the title row at (column, row), the non-empty
// items numbered and laid out in one framed column below it. Returns the chosen item's
// number, or 0 for Esc or when no item is left. The cursor ends where it was, except that
// with no item left it stays after the title row.
std::uint16_t MenuRun(std::uint16_t recordCount, MenuTable& table, std::uint16_t column,
                      std::uint16_t row);

// The interactive half of a run over n (at least 1) laid-out items: moves the highlight bar
// by keyboard and mouse until a choice or Esc, then puts colours, cursor shape and pointer
// back and clears the shadow setting. Returns the chosen item's number, or 0 for Esc.
std::uint16_t MenuSelector(std::uint16_t n, MenuItem* items);

}  // namespace menu
