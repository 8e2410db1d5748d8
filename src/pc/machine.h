#pragma once

#include "pc/display.h"
#include "pc/shown_program.h"

namespace pc {

struct MachineSetup {
    int columns = 80;
    int rows = 25;
    unsigned char mode = colourTextMode;
    bool mouseInstalled = true;
};

// Powers the machine on afresh: display, keyboard, mouse driver, clock and memory.
void ResetMachine(const MachineSetup& setup);

// Powers the machine on for the program in a place of columns by rows, the mouse driver
// installed: the display as large as the place (up to the largest the machine has) where the
// program fits, else the program's own size, shown once the place is enlarged.
void ResetMachineFor(const ShownProgram& program, int columns, int rows);

}  // namespace pc
