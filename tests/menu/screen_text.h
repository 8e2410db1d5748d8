#pragma once

#include <cstdint>
#include <string>

#include "menu/menu_table.h"
#include "pc/headless_host.h"

namespace menu_test {

// A row as UTF-8 with its trailing blanks cut.
inline std::string Shown(int row) {
    std::string text = pc::headless::RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The characters of columns from..to of a row, as the raw bytes.
inline std::string Characters(int row, int from, int to) {
    std::string bytes;
    for (int column = from; column <= to; ++column) {
        bytes.push_back(static_cast<char>(pc::headless::CharacterAt(column, row)));
    }
    return bytes;
}

// Colours of the menus under test, one letter per cell so that a row reads at a glance.
inline char AttributeLetter(std::uint8_t attribute) {
    switch (attribute) {
        case 0x1F:
            return 'N';  // the screen: bright white on blue
        case 0x5F:
            return 'I';  // item text
        case 0x5E:
            return 'H';  // hot-key character
        case 0x0E:
            return 'B';  // highlight bar
        case 0x57:
            return 'F';  // frame, box interior and item padding
        case 0x08:
            return 'S';  // shadow
        default:
            return '?';
    }
}

inline std::string Colours(int row, int from, int to) {
    std::string letters;
    for (int column = from; column <= to; ++column) {
        letters.push_back(AttributeLetter(pc::headless::AttributeAt(column, row)));
    }
    return letters;
}

// The guide's menu colours, letters as above, with double lines.
inline void SetMenuStyle(std::uint16_t hotKeyChooses, std::uint16_t hotKeyMode,
                         std::uint16_t shadow) {
    menu::MenuSetStyle(15, 5, 14, 5, 14, 0, 7, 5, hotKeyChooses, hotKeyMode, 2, shadow);
}

}  // namespace menu_test
