/*
 * Queues pointer reports from the host and hands them to the program one per state read, keeping
 * the position and buttons last read beside the queue. MousePushEvent clamps and merges what
 * arrives; MouseFnGetState moves the oldest report into the current state. Clamping uses the
 * display's present size, so the display must be sized before positions are pushed or set.
 */
#include "pc/mouse_driver.h"

#include <algorithm>

#include "pc/display.h"

namespace pc {

MouseDriver mouseDriver;

namespace {

std::uint16_t ClampX(std::uint16_t x) {
    // The limit is the last pixel, not the last cell: 80 columns allow 0 to 639.
    return std::min<std::uint16_t>(x,
                                   static_cast<std::uint16_t>(display.columns * pixelsPerCell - 1));
}

std::uint16_t ClampY(std::uint16_t y) {
    return std::min<std::uint16_t>(y, static_cast<std::uint16_t>(display.rows * pixelsPerCell - 1));
}

// A reset starts the driver's state afresh, but a button held down stays down: the latest
// report, if any is still queued, tells how the buttons are now.
void ForgetState() {
    mouseDriver.level = -1;
    if (mouseDriver.queued > 0) {
        mouseDriver.buttons = mouseDriver.queue[mouseDriver.queued - 1u].buttons;
    }
    mouseDriver.queued = 0;
}

}  // namespace

void ResetMouseDriver(bool installed) {
    mouseDriver = MouseDriver{};
    mouseDriver.installed = installed;
}

MouseEvent MouseEventAtCell(int column, int row, bool leftDown) {
    return {static_cast<std::uint16_t>((column - 1) * pixelsPerCell),
            static_cast<std::uint16_t>((row - 1) * pixelsPerCell),
            leftDown ? leftButton : std::uint16_t{0}};
}

std::uint16_t CellOfPointer(std::uint16_t position) {
    return static_cast<std::uint16_t>(position / pixelsPerCell + 1);
}

void MousePushEvent(MouseEvent event) {
    event.x = ClampX(event.x);
    event.y = ClampY(event.y);
    std::uint8_t& queued = mouseDriver.queued;
    // A move with the buttons unchanged only updates the last report.
    if (queued > 0 && mouseDriver.queue[queued - 1u].buttons == event.buttons) {
        mouseDriver.queue[queued - 1u] = event;
        return;
    }
    // With sixteen reports queued, one that changes the buttons is dropped.
    if (queued < mouseDriver.queue.size()) {
        mouseDriver.queue[queued++] = event;
    }
}

std::uint8_t PointerAttribute(std::uint8_t under) {
    constexpr std::uint8_t colourBits = 0x77;
    // Attribute 0x1F is masked to 0x17, and the exclusive-or then gives 0x60.
    return static_cast<std::uint8_t>((under & colourBits) ^ colourBits);
}

bool MouseEventsPending() {
    return mouseDriver.installed && mouseDriver.queued > 0;
}

bool MousePointerVisible() {
    return mouseDriver.installed && mouseDriver.level == 0;
}

std::uint16_t MouseFnReset() {
    if (!mouseDriver.installed) {
        return 0;
    }
    ForgetState();
    mouseDriver.x = ClampX(static_cast<std::uint16_t>(display.columns * pixelsPerCell / 2));
    mouseDriver.y = ClampY(static_cast<std::uint16_t>(display.rows * pixelsPerCell / 2));
    return driverInstalled;
}

void MouseFnShow() {
    // Shows stop counting at level 0 while hides keep adding up, so two hides take two shows to
    // undo.
    if (mouseDriver.installed && mouseDriver.level < 0) {
        ++mouseDriver.level;
    }
}

void MouseFnHide() {
    if (mouseDriver.installed) {
        --mouseDriver.level;
    }
}

void MouseFnGetState(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) {
    if (mouseDriver.installed && mouseDriver.queued > 0) {
        const MouseEvent next = mouseDriver.queue[0];
        // Moves the rest down to keep the oldest at index 0; with a single report the range is
        // empty.
        std::copy(mouseDriver.queue.begin() + 1, mouseDriver.queue.begin() + mouseDriver.queued,
                  mouseDriver.queue.begin());
        --mouseDriver.queued;
        mouseDriver.x = next.x;
        mouseDriver.y = next.y;
        mouseDriver.buttons = next.buttons;
    }
    buttons = mouseDriver.installed ? mouseDriver.buttons : 0;
    x = mouseDriver.x;
    y = mouseDriver.y;
}

void MouseFnSetPosition(std::uint16_t x, std::uint16_t y) {
    if (mouseDriver.installed) {
        // Queued reports stay, so the next state read can replace this position.
        mouseDriver.x = ClampX(x);
        mouseDriver.y = ClampY(y);
    }
}

std::uint16_t MouseFnSoftReset() {
    if (!mouseDriver.installed) {
        // Without a driver the caller gets back the function number, 21h, not 0.
        return 0x21;
    }
    ForgetState();
    return driverInstalled;
}

}  // namespace pc
