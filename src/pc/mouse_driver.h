#pragma once

#include <array>
#include <cstdint>

// The emulated mouse driver with the Microsoft interface (interrupt 33h) in text mode:
// positions in virtual pixels, 8 per text cell each way, and a pointer visibility level.
namespace pc {

inline constexpr int pixelsPerCell = 8;
inline constexpr std::uint16_t leftButton = 1;
inline constexpr std::uint16_t driverInstalled = 0xFFFF;

struct MouseEvent {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t buttons = 0;
};

struct MouseDriver {
    bool installed = false;
    int level = -1;  // the pointer is drawn only at level 0
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t buttons = 0;
    // Reports not yet seen by the program. Each status read takes the next one, so a press
    // and a release that arrive together are both seen, in order.
    std::array<MouseEvent, 16> queue{};
    std::uint8_t queued = 0;
};

extern MouseDriver mouseDriver;

void ResetMouseDriver(bool installed);

// Cells and pointer positions, 1-based cells: a report of the pointer over a cell points at
// its top-left pixel, and a position lies in the cell it counts whole cells into.
MouseEvent MouseEventAtCell(int column, int row, bool leftDown);
std::uint16_t CellOfPointer(std::uint16_t position);  // x or y alike

// How the driver draws its text pointer: the cell under it keeps its character and shows its
// colours inverted, without blink or bright foreground (screen mask 77FFh, cursor mask 7700h).
std::uint8_t PointerAttribute(std::uint8_t under);

// Host side.
void MousePushEvent(MouseEvent event);
bool MouseEventsPending();
bool MousePointerVisible();

// Driver functions. Without a driver they do nothing and the reset reports 0.
std::uint16_t MouseFnReset();  // 00h: returns driverInstalled when present
void MouseFnShow();            // 01h
void MouseFnHide();            // 02h
void MouseFnGetState(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y);  // 03h
void MouseFnSetPosition(std::uint16_t x, std::uint16_t y);                         // 04h
std::uint16_t MouseFnSoftReset();  // 21h: returns driverInstalled when present

}  // namespace pc
