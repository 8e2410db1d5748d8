#pragma once

#include <cstdint>

namespace process {

// The optional mouse, probed once per process.
struct MouseInput {
    bool mousePresent = false;
    bool mouseProbed = false;
    std::uint16_t clickColumn = 0;  // 1-based cell at the last poll that found the left button down
    std::uint16_t clickRow = 0;
};

extern MouseInput mouseInput;

bool MouseDetect();
void MouseShow();
void MouseHide();
bool MouseLeftButton();
void MouseSoftReset();
void MouseReset();

}  // namespace process
