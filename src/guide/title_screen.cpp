#include "guide/title_screen.h"

#include <array>

#include "console/screen.h"
#include "guide/cp437_literal.h"
#include "guide/guide_lines.h"
#include "guide/palette.h"

namespace guide {

namespace {

// Rows 1 to 23; the letters L, H and A in bright cyan, beside the menu.
constexpr std::array<const char*, 23> titleLines = {
    nullptr,
    nullptr,
    " <BRIGHT CYAN>    ░░▄        "_cp437,
    " <BRIGHT CYAN>    ░░█        "_cp437,
    " <BRIGHT CYAN>    ░░█        "_cp437,
    " <BRIGHT CYAN>    ░░█        "_cp437,
    " <BRIGHT CYAN>    ░░░░░░░░▄  "_cp437,
    " <BRIGHT CYAN>     ▀▀▀▀▀▀▀▀  "_cp437,
    nullptr,
    " <BRIGHT CYAN>    ░░▄   ░░▄  "_cp437,
    " <BRIGHT CYAN>    ░░█   ░░█  "_cp437,
    " <BRIGHT CYAN>    ░░░░░░░░█  "_cp437,
    " <BRIGHT CYAN>    ░░█▀▀▀░░█  "_cp437,
    " <BRIGHT CYAN>    ░░█   ░░█  "_cp437,
    " <BRIGHT CYAN>     ▀▀    ▀▀  "_cp437,
    nullptr,
    " <BRIGHT CYAN>      ░░░░▄   "_cp437,
    " <BRIGHT CYAN>     ░░█ ░░█  "_cp437,
    " <BRIGHT CYAN>     ░░░░░░█  "_cp437,
    " <BRIGHT CYAN>     ░░█ ░░█  "_cp437,
    " <BRIGHT CYAN>    ░░░█ ░░░▄ "_cp437,
    " <BRIGHT CYAN>     ▀▀▀  ▀▀▀ "_cp437,
    nullptr,
};

// Shown from column 36 of row 24 and ending by column 79, so its line break never scrolls.
constexpr const char* creditLine = "<BRIGHT MAGENTA> A free guide to LHA v2.13 - pass it on!";
constexpr std::uint16_t creditColumn = 36;
constexpr std::uint16_t creditRow = 24;

}  // namespace

void TitleScreen() {
    console::ClearScreen(titleForeground, titleBackground);
    WriteGuideLines(titleLines);
    console::Locate(creditColumn, creditRow);
    WriteGuideLine(creditLine);
}

}  // namespace guide
