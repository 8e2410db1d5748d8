#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The golden screens' form: the characters as UTF-8, row by row, then one letter per cell for
// its attribute, with a legend from letter to attribute byte. Whoever reads a screen (the
// headless machine, a console's screen buffer) hands in its cells, 0-based.
std::string FormatSnapshot(int columns, int rows,
                           const std::function<std::string(int column, int row)>& glyph,
                           const std::function<std::uint8_t(int column, int row)>& attribute);
