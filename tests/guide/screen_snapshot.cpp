/*
 * Turns the headless display into text and compares it with a stored golden file.
 * CompareWithGolden takes its own Snapshot, so it judges the screen as it is at the call. An empty
 * result means a match or a golden file just written; otherwise the text names the first
 * difference.
 */
#include "screen_snapshot.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "pc/code_page_437.h"
#include "pc/display.h"
#include "pc/headless_host.h"
#include "snapshot_format.h"

std::string Snapshot() {
    // The callbacks count from 0 and the headless functions from 1, hence the + 1 in both.
    return FormatSnapshot(
        pc::display.columns, pc::display.rows,
        [](int column, int row) {
            return std::string(
                pc::codePage437Utf8[pc::headless::CharacterAt(column + 1, row + 1)].View());
        },
        [](int column, int row) { return pc::headless::AttributeAt(column + 1, row + 1); });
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
    // Reached when each golden line matched but the whole texts still differ.
    return name + ": the screen has more lines than the golden file";
}
