/*
 * Draws a framed box by clearing its area, then writing the frame row by row through the console.
 * The drawing colours are shared console state, so FrameBox and ShadeCell each save them, set
 * their own and put them back. The shadow relies on the cursor standing just right of the frame
 * after each right-hand character.
 */
#include "menu/frame_box.h"

#include "console/console_state.h"
#include "console/screen.h"
#include "menu/menu_table.h"
#include "pc/display.h"

namespace menu {

namespace {

struct Colours {
    std::uint8_t foreground;
    std::uint8_t background;
};

Colours CurrentColours() {
    return {console::state.currentForeground, console::state.currentBackground};
}

void SetColours(Colours colours) {
    console::state.currentForeground = colours.foreground;
    console::state.currentBackground = colours.background;
}

// A monochrome display shows blue as underlined text; the frame is drawn in grey instead.
std::uint8_t FrameForeground(std::uint8_t foreground) {
    if (console::state.videoMode != pc::monochromeTextMode) {
        return foreground;
    }
    if (foreground == 1) {
        return 7;
    }
    if (foreground == 9) {
        return 15;
    }
    return foreground;
}

void PutRepeated(std::uint8_t character, int count) {
    for (int i = 0; i < count; ++i) {
        console::PutChar(character);
    }
}

void ShadeTwo() {
    ShadeCell();
    ShadeCell();
}

}  // namespace

void ShadeCell() {
    const Colours saved = CurrentColours();
    // Read first, because PutChar overwrites this cell.
    const std::uint8_t character = pc::VideoReadCharAttr().character;
    SetColours({shadowForeground, shadowBackground});
    console::PutChar(character);
    SetColours(saved);
}

void FrameBox(std::uint16_t style, std::uint16_t foreground, std::uint16_t background,
              std::uint16_t height, std::uint16_t width, std::uint16_t column, std::uint16_t row) {
    const Colours saved = CurrentColours();
    const Colours box{FrameForeground(static_cast<std::uint8_t>(foreground)),
                      static_cast<std::uint8_t>(background)};
    // Any style other than 1 gets the double lines.
    const BoxLines& lines = style == singleLineStyle ? boxChars.singleLines : boxChars.doubleLines;
    const int left = column & 0xFF;
    const int top = row & 0xFF;
    // With left 28 and width 10 the right edge is column 37.
    const int right = left + (width & 0xFF) - 1;
    const int bottom = top + (height & 0xFF) - 1;
    const bool shadow = menuStyle.shadow != 0;

    // As in the PC BIOS, a scroll by 0 lines blanks the whole window. Its corners count from 0,
    // hence the - 1 on each.
    pc::VideoScrollUp(0, pc::MakeAttribute(box.foreground, box.background),
                      static_cast<std::uint8_t>(left - 1), static_cast<std::uint8_t>(top - 1),
                      static_cast<std::uint8_t>(right - 1), static_cast<std::uint8_t>(bottom - 1));
    SetColours(box);

    auto locate = [](int x, int y) {
        console::Locate(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
    };

    locate(left, top);
    console::PutChar(lines.topLeft);
    // One more than fits: from 28 to 37 the nine lines fill columns 29 to 37, and the corner then
    // replaces the last.
    PutRepeated(lines.horizontal, right - left);
    locate(right, top);
    console::PutChar(lines.topRight);

    for (int y = top + 1; y < bottom; ++y) {
        locate(left, y);
        console::PutChar(lines.vertical);
        locate(right, y);
        console::PutChar(lines.vertical);
        if (shadow) {
            ShadeTwo();
        }
    }

    locate(left, bottom);
    console::PutChar(lines.bottomLeft);
    // Here the corner follows without a new Locate, so the count is exact: eight lines fill
    // columns 29 to 36.
    PutRepeated(lines.horizontal, right - left - 1);
    console::PutChar(lines.bottomRight);
    if (shadow) {
        ShadeTwo();
        locate(left + 2, bottom + 1);
        // Covers as many cells as the box is wide, here columns 30 to 39.
        for (int x = left + 2; x <= right + 2; ++x) {
            ShadeCell();
        }
    }

    SetColours(saved);
}

}  // namespace menu
