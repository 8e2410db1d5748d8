#pragma once

#include "pc/display.h"

namespace pc {

struct MachineSetup {
    int columns = 80;
    int rows = 25;
    unsigned char mode = colourTextMode;
    bool mouseInstalled = true;
};

// Powers the machine on afresh: display, keyboard, mouse driver, clock and memory.
void ResetMachine(const MachineSetup& setup);

}  // namespace pc
