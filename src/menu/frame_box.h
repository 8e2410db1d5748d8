#pragma once

#include <cstdint>

namespace menu {

// A rectangular box with a single- or double-line frame and, when the menu style's shadow
// setting is on, a drop shadow two columns right of and one row below it.

struct BoxLines {
    std::uint8_t horizontal;
    std::uint8_t bottomLeft;
    std::uint8_t bottomRight;
    std::uint8_t topLeft;
    std::uint8_t topRight;
    std::uint8_t vertical;
};

struct BoxChars {
    BoxLines doubleLines;
    BoxLines singleLines;
};

inline constexpr BoxChars boxChars{
    {0xCD, 0xC8, 0xBC, 0xC9, 0xBB, 0xBA},
    {0xC4, 0xC0, 0xD9, 0xDA, 0xBF, 0xB3},
};

inline constexpr std::uint8_t singleLineStyle = 1;
inline constexpr std::uint8_t shadowForeground = 8;
inline constexpr std::uint8_t shadowBackground = 0;

// height and width count the whole box, frame included, and are at least 3; (column, row) is
// its top-left cell. The box and its shadow must fit on the screen. The console's colours
// are as before afterwards.
void FrameBox(std::uint16_t style, std::uint16_t foreground, std::uint16_t background,
              std::uint16_t height, std::uint16_t width, std::uint16_t column, std::uint16_t row);

// Greys the cell at the cursor, keeping its character, and moves the cursor one cell right.
void ShadeCell();

}  // namespace menu
