/*
 * Wraps the mouse driver's calls and keeps the result of the last probe and the cell of the last
 * press in mouseInput, which ReadKey also consults.
 */
#include "process/mouse.h"

#include "pc/mouse_driver.h"
#include "process/initial_values.h"

namespace process {

MouseInput mouseInput;

namespace {

// Makes RestoreInitialValues forget an earlier probe and click.
const InitialValues mouseInitialValues{[] { mouseInput = MouseInput{}; }};

}  // namespace

bool MouseDetect() {
    mouseInput.mouseProbed = true;
    mouseInput.mousePresent = false;
    if (pc::MouseFnReset() == pc::driverInstalled) {
        mouseInput.mousePresent = true;
    }
    return mouseInput.mousePresent;
}

void MouseShow() {
    pc::MouseFnShow();
}

void MouseHide() {
    pc::MouseFnHide();
}

bool MouseLeftButton() {
    std::uint16_t buttons = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    pc::MouseFnGetState(buttons, x, y);
    if ((buttons & pc::leftButton) == 0) {
        return false;
    }
    mouseInput.clickColumn = pc::CellOfPointer(x);
    mouseInput.clickRow = pc::CellOfPointer(y);
    return true;
}

// The position is read before the reset and set again after it, so the pointer keeps its place.
void MouseSoftReset() {
    std::uint16_t buttons = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    pc::MouseFnGetState(buttons, x, y);
    pc::MouseFnSoftReset();
    pc::MouseFnSetPosition(x, y);
}

void MouseReset() {
    pc::MouseFnReset();
}

}  // namespace process
