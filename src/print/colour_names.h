#pragma once

#include <array>

// The VGA palette written as CSS and SVG colours, "#rrggbb".
namespace print {

using HexColour = std::array<char, 8>;  // seven characters and a NUL

HexColour HexOf(int colour);

}  // namespace print
