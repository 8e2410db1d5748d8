/*
 * Works out which text a moved highlight bar now covers, by comparing the display with the cells
 * kept from the previous call. TakeHighlight notes the attributes that cells changed to; if no
 * character changed, RowsPerAttribute tells how widely each is spread over the whole display, and
 * TextInAttribute reads the topmost row where the rarest one arrived.
 */
#include "web/web_announce.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "pc/code_page_437.h"

namespace web {

namespace {

std::size_t ShownIndex(const ShownCells& shown, int column, int row) {
    return static_cast<std::size_t>(row * shown.columns + column);
}

// On how many rows of the display each attribute appears.
std::array<int, 256> RowsPerAttribute() {
    std::array<int, 256> rowsWith{};
    for (int row = 0; row < pc::display.rows; ++row) {
        std::array<bool, 256> seen{};
        for (int column = 0; column < pc::display.columns; ++column) {
            seen[pc::CellAt(column, row).attribute] = true;
        }
        // A row counts once for an attribute, however many of its cells carry it.
        for (std::size_t attribute = 0; attribute < seen.size(); ++attribute) {
            rowsWith[attribute] += seen[attribute] ? 1 : 0;
        }
    }
    return rowsWith;
}

// The text of a row's cells in the attribute, from the first such cell to the last.
std::string TextInAttribute(int row, std::uint8_t attribute) {
    std::string text;
    // A blank is held back until another character follows, so blanks at either end drop out and a
    // run becomes one space: "  Open   file " gives "Open file".
    bool blankPending = false;
    for (int column = 0; column < pc::display.columns; ++column) {
        const pc::Cell& cell = pc::CellAt(column, row);
        if (cell.attribute != attribute) {
            continue;
        }
        const char32_t codePoint = pc::codePage437[cell.character];
        if (codePoint == U' ' || codePoint == U'\u00A0') {
            blankPending = !text.empty();
            continue;
        }
        if (blankPending) {
            text += ' ';
            blankPending = false;
        }
        text += pc::codePage437Utf8[cell.character].View();
    }
    return text;
}

}  // namespace

std::string TakeHighlight(ShownCells& shown, const pc::DisplayChanges& changes) {
    const pc::Display& display = pc::display;
    if (shown.columns != display.columns || shown.rows != display.rows) {
        shown = {display.columns, display.rows,
                 std::vector<pc::Cell>(static_cast<std::size_t>(display.columns * display.rows))};
    }
    bool textChanged = false;
    bool coloursChanged = false;
    // The cells whose colours changed, as (row, attribute) pairs to choose among.
    std::array<bool, 256> takenOn{};
    std::array<int, 256> firstRowTaking{};
    for (int row = 0; row < display.rows; ++row) {
        if (!changes.rows[static_cast<std::size_t>(row)]) {
            continue;
        }
        for (int column = 0; column < display.columns; ++column) {
            pc::Cell& before = shown.cells[ShownIndex(shown, column, row)];
            const pc::Cell& now = pc::CellAt(column, row);
            if (before.character != now.character) {
                textChanged = true;
            } else if (before.attribute != now.attribute) {
                coloursChanged = true;
                if (!takenOn[now.attribute]) {
                    takenOn[now.attribute] = true;
                    firstRowTaking[now.attribute] = row;
                }
            }
            // Copied even once the text is known to have changed, since the next call must compare
            // with this frame and not an older one.
            before = now;
        }
    }
    if (textChanged || !coloursChanged) {
        return {};
    }
    const std::array<int, 256> rowsWith = RowsPerAttribute();
    int rarest = -1;
    int fewestRows = std::numeric_limits<int>::max();
    // When a bar moves from row 5 to row 6, row 5 takes the ordinary attribute, found on perhaps
    // 20 rows, and row 6 the bar's, found on 1, so row 6 is read. On a tie the lower attribute
    // value wins. A colour change has marked at least one attribute by now, so rarest does not
    // stay -1.
    for (std::size_t attribute = 0; attribute < takenOn.size(); ++attribute) {
        if (takenOn[attribute] && rowsWith[attribute] < fewestRows) {
            fewestRows = rowsWith[attribute];
            rarest = static_cast<int>(attribute);
        }
    }
    return TextInAttribute(firstRowTaking[static_cast<std::size_t>(rarest)],
                           static_cast<std::uint8_t>(rarest));
}

}  // namespace web
