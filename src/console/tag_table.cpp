/*
 * Looks up the colour and style names of markup tags. FindTag bisects the table with CompareNames,
 * so the entries must stay sorted in that function's byte order, and there must be exactly
 * tagCount of them: a missing one would leave an entry with a null name. Names match whole and in
 * lower case; the markup reader lowers a tag's letters before it asks.
 */
#include "console/tag_table.h"

namespace console {

namespace {

// Kept in ascending byte order: the lookup is a bisection.
constexpr ColourTag tagTable[tagCount] = {
    {"black", TagAction::foreground, 0},
    {"blink", TagAction::blink, 0},
    {"blue", TagAction::foreground, 1},
    {"bold", TagAction::bold, 0},
    {"bright blue", TagAction::foreground, 9},
    {"bright cyan", TagAction::foreground, 11},
    {"bright green", TagAction::foreground, 10},
    {"bright magenta", TagAction::foreground, 13},
    {"bright red", TagAction::foreground, 12},
    {"bright white", TagAction::foreground, 15},
    {"brown", TagAction::foreground, 6},
    {"cyan", TagAction::foreground, 3},
    {"gray", TagAction::foreground, 8},
    {"green", TagAction::foreground, 2},
    {"highlight", TagAction::highlight, 15},
    {"magenta", TagAction::foreground, 5},
    {"normal", TagAction::normal, 0},
    {"red", TagAction::foreground, 4},
    {"reverse", TagAction::reverse, 0},
    {"underline", TagAction::underline, 0},
    {"white", TagAction::foreground, 7},
    {"yellow", TagAction::foreground, 14},
};

// Byte by byte as signed bytes, up to and including the terminating NUL of the shorter.
int CompareNames(const char* key, const char* name) {
    for (;; ++key, ++name) {
        // Signed bytes put 0x80 and above before the letters, whatever the signedness of plain
        // char. A new entry has to be placed by this order.
        const auto a = static_cast<signed char>(*key);
        const auto b = static_cast<signed char>(*name);
        if (a != b) {
            return a < b ? -1 : 1;
        }
        if (a == 0) {
            return 0;
        }
    }
}

}  // namespace

const ColourTag* FindTag(const char* key) {
    int first = 0;
    int last = tagCount - 1;
    while (first <= last) {
        // For "cyan" the probes are 10 (brown), 16 (normal), 13 (green) and 11, which matches.
        const int middle = (first + last) / 2;
        const int order = CompareNames(key, tagTable[middle].name);
        if (order == 0) {
            return &tagTable[middle];
        }
        if (order > 0) {
            first = middle + 1;
        } else {
            last = middle - 1;
        }
    }
    // An ordinary outcome, not an error: "ret" in the guide's "LHA <ret>" is not in the table, so
    // the markup writer shows it as text.
    return nullptr;
}

const ColourTag* TagTableEntries() {
    return tagTable;
}

}  // namespace console
