#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/attribute.h"

// The emulated PC text display: one page of character cells, the hardware cursor and the
// BIOS data bytes that describe the screen. The program reaches it only through the video
// services below; the host reads the cells to show them.
namespace pc {

inline constexpr int maxColumns = 255;
inline constexpr int maxRows = 255;

// The video modes the display runs in.
inline constexpr std::uint8_t colourTextMode = 3;
inline constexpr std::uint8_t monochromeTextMode = 7;

struct Cell {
    std::uint8_t character = ' ';
    Attribute attribute = normalAttribute;
};

struct Display {
    std::uint8_t columns = 80;
    std::uint8_t rows = 25;
    std::uint8_t mode = colourTextMode;
    std::uint8_t biosRowsMinusOne = 24;
    std::uint16_t biosColumns = 80;
    std::uint8_t cursorColumn = 0;  // 0-based, like the BIOS
    std::uint8_t cursorRow = 0;
    std::uint8_t cursorStart = 6;  // scan lines; bit 5 of the start line hides the cursor
    std::uint8_t cursorEnd = 7;
    bool bellRang = false;
    std::array<bool, maxRows> rowChanged{};  // since the host last took the changes
    // The cursor (column, row, start, end) when the host last took the changes; none after
    // a reset, so that the first look finds the cursor changed.
    bool cursorTaken = false;
    std::array<std::uint8_t, 4> cursorAsTaken{};
    std::array<Cell, maxColumns * maxRows> cells{};
};

// Where a cell (0-based) lies in Display::cells: row by row, maxColumns to a row whatever
// size the display has.
constexpr std::size_t CellIndex(int column, int row) {
    return static_cast<std::size_t>(row) * maxColumns + static_cast<std::size_t>(column);
}

inline constexpr std::uint8_t cursorHiddenBit = 0x20;

extern Display display;

// A fresh display of the given size: every cell a blank in light grey on black, the cursor
// at the top left in the usual underline shape.
void ResetDisplay(int columns, int rows, std::uint8_t mode = colourTextMode);

Cell& CellAt(int column, int row);  // 0-based
bool CursorVisible();

// Video services on page 0.
std::uint8_t VideoGetMode();
void VideoGetCursor(std::uint8_t& column, std::uint8_t& row, std::uint8_t& start,
                    std::uint8_t& end);
void VideoSetCursorShape(std::uint8_t start, std::uint8_t end);
void VideoSetCursorPosition(std::uint8_t column, std::uint8_t row);
// Scrolls the window up by lines (0 blanks it), filling with blanks in attribute.
void VideoScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t left, std::uint8_t top,
                   std::uint8_t right, std::uint8_t bottom);
// Writes count copies of the character at the cursor without moving it.
void VideoWriteCharAttr(std::uint8_t character, std::uint8_t attribute, std::uint16_t count);
void VideoTeletype(std::uint8_t character);
Cell VideoReadCharAttr();

// BIOS data area: rows minus one (0040:0084) and columns (0040:004A).
std::uint8_t BiosRowsMinusOne();
std::uint16_t BiosColumns();

}  // namespace pc
