/*
 * Loads golden screens and compares a terminal's rows with them; ReadGolden cuts the trailing
 * blanks from its text rows because ShowsText compares whole rows exactly.
 */
#include "e2e/golden_screen.h"

#include <cstddef>

namespace e2e {

namespace {

std::string WithoutTrailingBlanks(std::string line) {
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

}  // namespace

Golden ReadGolden(const std::string& directory, const std::string& name) {
    Golden golden{.text = {}, .cells = ReadSnapshot(directory + "/" + name + ".txt")};
    for (const std::string& line : golden.cells.text) {
        golden.text.push_back(WithoutTrailingBlanks(line));
    }
    return golden;
}

// Rows outside the given text are not looked at, so an empty text matches whatever the screen
// shows.
bool ShowsText(const Screen& screen, const std::vector<std::string>& text, int firstRow) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (screen.Row(firstRow + static_cast<int>(i)) != text[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace e2e
