#pragma once

#include <array>
#include <cstddef>

namespace e2e {

// The terminal's colour index for a PC colour, as the 16-colour path asks for it: the PC
// counts blue, green, red from bit 0, ANSI red, green, blue; both put the bright ones 8 on.
inline int AnsiColour(int pcColour) {
    constexpr std::array<int, 8> ansi = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansi[static_cast<std::size_t>(pcColour & 7)] + (pcColour & 8);
}

}  // namespace e2e
