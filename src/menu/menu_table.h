#pragma once

#include <cstdint>

namespace menu {

// The table of menu rows and the menu's style settings. A caller sets the style, empties the
// table, adds a title row and then one record per item, top to bottom, and runs the menu.

inline constexpr std::uint8_t menuCapacity = 40;  // records, the title row included

struct MenuItem {
    const char* text = nullptr;  // NUL-terminated, code page 437; owned by the caller
    std::int16_t column = 0;     // 1-based screen cell of the first character
    std::int16_t row = 0;
    std::int16_t width = 0;    // cells the item and its highlight bar fill
    std::uint16_t number = 0;  // position among the items as added, from 1; the run's result
    std::uint16_t group = 0;   // 0 is the main group, always drawn
    std::uint16_t hotKey = 0;  // an explicit key code; 0 = none
    std::int16_t parent = -1;  // drop-down links: never set otherwise, every menu is flat
    std::uint8_t dropDown[2] = {0, 0};
    std::uint16_t lastChild = 0;
};

struct MenuTable {
    std::uint8_t count = 0;
    MenuItem* items = nullptr;  // menuCapacity records, taken by the first MenuReset
};

struct MenuStyle {
    std::uint8_t itemForeground = 7;
    std::uint8_t itemBackground = 0;
    std::uint8_t hotKeyForeground = 7;
    std::uint8_t hotKeyBackground = 0;
    std::uint8_t barForeground = 0;
    std::uint8_t barBackground = 7;
    std::uint8_t frameForeground = 7;  // also the box interior and an item's padding
    std::uint8_t frameBackground = 0;
    std::uint8_t hotKeyChooses = 0;  // 1: a hot key chooses its item; 0: it only moves the bar
    std::uint8_t hotKeyMode = 1;     // 0: "&" marks the hot key; 1: the first character is it
    std::uint8_t frameStyle = 1;     // 1: single lines; anything else: double lines
    std::uint8_t shadow = 0;         // 1: the next frame gets a shadow; cleared after each run
};

extern MenuTable menuTable;
extern MenuStyle menuStyle;

// Each argument's low byte goes to the setting of the same name.
void MenuSetStyle(std::uint16_t itemForeground, std::uint16_t itemBackground,
                  std::uint16_t hotKeyForeground, std::uint16_t hotKeyBackground,
                  std::uint16_t barForeground, std::uint16_t barBackground,
                  std::uint16_t frameForeground, std::uint16_t frameBackground,
                  std::uint16_t hotKeyChooses, std::uint16_t hotKeyMode, std::uint16_t frameStyle,
                  std::uint16_t shadow);

// Empties the table; the first call takes its storage, and a refusal ends the process.
void MenuReset();

// Appends one record. A full table ignores it.
void MenuAddItem(std::uint16_t hotKey, std::uint16_t group, std::int16_t width, std::int16_t row,
                 std::int16_t column, const char* text);

// Cells the text fills under the current hotKeyMode: in mode 0 an ampersand followed by a
// character takes no cell of its own ("&&" shows as one "&"); a final ampersand counts.
std::int16_t ItemWidth(const char* text);

}  // namespace menu
