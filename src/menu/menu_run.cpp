/*
 * Lays out a menu from the table and hands it to MenuSelector. The items are compacted in place,
 * then given one common width and their screen positions, and the frame is drawn around them. The
 * table is left changed, and RunGuideMenu refills it before each run.
 */
#include "menu/menu_run.h"

#include <algorithm>

#include "console/markup.h"
#include "console/screen.h"
#include "menu/frame_box.h"

namespace menu {

std::uint16_t MenuRun(std::uint16_t recordCount, MenuTable& table, std::uint16_t column,
                      std::uint16_t row) {
    const std::uint16_t cursorColumn = console::CursorColumn();
    const std::uint16_t cursorRow = console::CursorRow();

    MenuItem* records = table.items;
    console::Locate(column, row);
    console::WriteMarkup(records[0].text);

    // Drop empty items; the kept ones are numbered by their place as added.
    MenuItem* items = records + 1;
    // Record 0 is the title, so the guide's 15 records give 14 items, and the last one's number
    // equals quitTopic.
    const int added = std::min<int>(recordCount, menuCapacity) - 1;
    std::uint16_t n = 0;
    for (int position = 1; position <= added; ++position) {
        const MenuItem item = items[position - 1];
        if (item.text[0] == '\0') {
            continue;
        }
        // n stays below position, so this overwrites no item still to be read.
        items[n] = item;
        items[n].number = static_cast<std::uint16_t>(position);
        ++n;
    }
    if (n == 0) {
        return 0;
    }

    std::int16_t width = 0;
    for (std::uint16_t i = 0; i < n; ++i) {
        width = std::max(width, ItemWidth(items[i].text));
    }
    for (std::uint16_t i = 0; i < n; ++i) {
        items[i].column = static_cast<std::int16_t>(column + 1);
        // For row 2 the title is on row 2, the frame's top on 3 and the first item on 4.
        items[i].row = static_cast<std::int16_t>(row + 2 + i);
        items[i].width = width;
    }

    FrameBox(menuStyle.frameStyle, menuStyle.frameForeground, menuStyle.frameBackground,
             static_cast<std::uint16_t>(n + 2), static_cast<std::uint16_t>(width + 2), column,
             static_cast<std::uint16_t>(row + 1));

    const std::uint16_t result = MenuSelector(n, items);
    console::Locate(cursorColumn, cursorRow);
    return result;
}

}  // namespace menu
