#pragma once

#include <cstdint>

namespace console {

// The output driver's entries over the display's firmware services: what the console
// writes through from the first character on.
void BiosPutChar(std::uint8_t character);
void BiosTeletype(std::uint8_t character);
void BiosLocate(std::uint16_t column, std::uint16_t row);
void BiosReadCursor();

}  // namespace console
