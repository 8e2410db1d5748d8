#include "screen_snapshot.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "pc/display.h"
#include "pc/headless_host.h"

std::string Snapshot() {
    using namespace pc::headless;
    std::string text;
    std::string cells;
    std::map<std::uint8_t, char> letters;
    for (int row = 1; row <= pc::display.rows; ++row) {
        text += RowText(row) + "\n";
        for (int column = 1; column <= pc::display.columns; ++column) {
            const std::uint8_t attribute = AttributeAt(column, row);
            auto [at, added] = letters.try_emplace(attribute, 0);
            if (added) {
                at->second = static_cast<char>('a' + letters.size() - 1);
            }
            cells += at->second;
        }
        cells += "\n";
    }
    std::map<char, std::uint8_t> byLetter;
    for (const auto& [attribute, letter] : letters) {
        byLetter[letter] = attribute;
    }
    std::string legend = "attributes:";
    for (const auto& [letter, attribute] : byLetter) {
        char entry[8];
        std::snprintf(entry, sizeof entry, " %c=%02X", letter, attribute);
        legend += entry;
    }
    return text + legend + "\n" + cells;
}

std::string CompareWithGolden(const std::string& name) {
    const std::string path = std::string(LHA_GOLDEN_DIR) + "/" + name + ".txt";
    const std::string actual = Snapshot();
    if (std::getenv("LHA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path) << actual;
        return {};
    }
    std::ifstream file(path);
    if (!file) {
        return "no golden file " + path + " (run with LHA_UPDATE_GOLDEN=1 to write it)";
    }
    std::stringstream expected;
    expected << file.rdbuf();
    if (expected.str() == actual) {
        return {};
    }
    std::istringstream want(expected.str());
    std::istringstream got(actual);
    std::string wantLine;
    std::string gotLine;
    for (int line = 1; std::getline(want, wantLine); ++line) {
        std::getline(got, gotLine);
        if (wantLine != gotLine) {
            return name + " line " + std::to_string(line) + "\n  want: " + wantLine +
                   "\n  got:  " + gotLine;
        }
    }
    return name + ": the screen has more lines than the golden file";
}
