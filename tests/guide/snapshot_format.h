#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The golden screens' form: the characters as UTF-8, row by row, then one letter per cell for
// its attribute, with a legend from letter to attribute byte. Whoever reads a screen (the
// headless machine, a console's screen buffer) hands in its cells, 0-based.
std::string FormatSnapshot(int columns, int rows,
                           const std::function<std::string(int column, int row)>& glyph,
                           const std::function<std::uint8_t(int column, int row)>& attribute);

// A screen in that form read back.
struct ParsedSnapshot {
    std::vector<std::string> text;     // rows of characters, UTF-8
    std::vector<std::string> letters;  // rows of attribute letters
    std::map<char, int> attributeOf;   // the legend

    // The attribute byte of a cell, 0-based.
    int AttributeAt(int column, int row) const;
};

// Reads a file in that form; one that cannot be read gives no rows.
ParsedSnapshot ReadSnapshot(const std::string& path);
