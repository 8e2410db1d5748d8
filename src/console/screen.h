#pragma once

#include <cstdint>

namespace console {

// The text screen and cursor: detection, clearing, positioning, hiding, character output
// and the end of an output statement. Coordinates are 1-based, column first; only the low
// byte of a colour or coordinate counts.

// Copies the display's cursor position into the console's bookkeeping.
void SeedCursorFromDisplay();
void DetectScreen();
void UseBiosOutput();

void ClearScreen(std::uint16_t foreground, std::uint16_t background);
void ClearToNormal();
void Locate(std::uint16_t column, std::uint16_t row);
void HideCursor();
void ShowCursor();
void PutChar(std::uint8_t character);
void Teletype(std::uint8_t character);
void WritePlain(const char* text);
void ResetColours();
std::uint16_t CursorColumn();
std::uint16_t CursorRow();

}  // namespace console
