#include "windows/console_output.h"

#include <algorithm>

#include "pc/code_page_437.h"

namespace windows {

namespace {

constexpr int scanLinesPerCell = 8;

}  // namespace

CHAR_INFO ConsoleCell(const pc::Cell& cell) {
    CHAR_INFO out{};
    // Every character of code page 437 lies in Unicode's first plane: one UTF-16 unit.
    out.Char.UnicodeChar = static_cast<WCHAR>(pc::codePage437[cell.character]);
    out.Attributes = cell.attribute;
    return out;
}

CONSOLE_CURSOR_INFO ConsoleCursor(std::uint8_t start, std::uint8_t end) {
    // The console cannot hide a cursor through its size: a hidden one keeps a valid size.
    constexpr DWORD usualSize = 25;
    const int last = std::min<int>(end, scanLinesPerCell - 1);
    if ((start & pc::cursorHiddenBit) != 0 || start > last) {
        return {usualSize, FALSE};
    }
    const int lines = last + 1 - start;
    return {static_cast<DWORD>(lines * 100 / scanLinesPerCell), TRUE};
}

}  // namespace windows
