/*
 * Turns a screen into text and reads that text back. The writer puts out the character rows, one
 * legend line and the letter rows; the reader uses the legend line as the divider between the two
 * grids, and a cell's attribute is then found from letter to byte.
 */
#include "snapshot_format.h"

#include <cstdio>
#include <fstream>
#include <sstream>

std::string FormatSnapshot(int columns, int rows,
                           const std::function<std::string(int column, int row)>& glyph,
                           const std::function<std::uint8_t(int column, int row)>& attribute) {
    std::string text;
    std::string cells;
    std::map<std::uint8_t, char> letters;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            text += glyph(column, row);
            // Letters follow the order of first appearance. The size already counts the new entry,
            // so the first attribute gets 'a' + 1 - 1 = 'a' and the second gets 'b'.
            auto [at, added] = letters.try_emplace(attribute(column, row), 0);
            if (added) {
                at->second = static_cast<char>('a' + letters.size() - 1);
            }
            cells += at->second;
        }
        text += "\n";
        cells += "\n";
    }
    // The first map is sorted by attribute byte; turning it round sorts the legend by letter.
    std::map<char, std::uint8_t> byLetter;
    for (const auto& [value, letter] : letters) {
        byLetter[letter] = value;
    }
    std::string legend = "attributes:";
    for (const auto& [letter, value] : byLetter) {
        char entry[8];
        std::snprintf(entry, sizeof entry, " %c=%02X", letter, value);
        legend += entry;
    }
    return text + legend + "\n" + cells;
}

int ParsedSnapshot::AttributeAt(int column, int row) const {
    return attributeOf.at(
        letters.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)));
}

ParsedSnapshot ReadSnapshot(const std::string& path) {
    std::ifstream file(path);
    ParsedSnapshot snapshot;
    std::string line;
    while (std::getline(file, line) && !line.starts_with("attributes:")) {
        snapshot.text.push_back(line);
    }
    std::istringstream legend(line.substr(line.find(':') + 1));
    std::string entry;
    while (legend >> entry) {
        // For "a=1F", entry[0] is the letter and the text from index 2 is the hex byte, 31.
        snapshot.attributeOf[entry[0]] = std::stoi(entry.substr(2), nullptr, 16);
    }
    while (std::getline(file, line)) {
        snapshot.letters.push_back(line);
    }
    return snapshot;
}
