#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/screen.h"

namespace print {

// The size of one cell in the picture, in pixels: the VGA's 8-dot character cell.
inline constexpr int svgCellWidth = 8;
inline constexpr int svgCellHeight = 16;

// One self-contained SVG picture of the screens, stacked top to bottom: cell backgrounds as
// rectangles, characters as text, and the line, block and shade characters as geometry, so
// that lines join and blocks fill their cells in any font and at any zoom.
void AppendSvg(const std::vector<Screen>& screens, std::string_view title, std::string& out);

}  // namespace print
