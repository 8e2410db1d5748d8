/*
 * Turns a palette index into a NUL-terminated "#rrggbb" string with lowercase digits; only the
 * index's low four bits count, so 17 gives the same as 1.
 */
#include "print/colour_names.h"

#include <cstddef>

#include "pc/vga_palette.h"

namespace print {

HexColour HexOf(int colour) {
    constexpr char digits[] = "0123456789abcdef";
    const pc::Rgb& rgb = pc::vgaPalette[static_cast<std::size_t>(colour & 0x0F)];
    HexColour hex{'#'};
    std::size_t at = 1;
    for (const std::uint8_t part : {rgb.red, rgb.green, rgb.blue}) {
        hex[at++] = digits[part >> 4];
        hex[at++] = digits[part & 0x0F];
    }
    hex[at] = '\0';
    return hex;
}

}  // namespace print
