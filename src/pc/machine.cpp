/*
 * Resets the emulated devices together, taking the screen size from the setup or from comparing
 * the program with its place.
 */
#include "pc/machine.h"

#include <algorithm>

#include "pc/clock.h"
#include "pc/display.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"

namespace pc {

void ResetMachine(const MachineSetup& setup) {
    ResetDisplay(setup.columns, setup.rows, setup.mode);
    ResetKeyboard();
    ResetMouseDriver(setup.mouseInstalled);
    ResetClock();
    ResetMemory();
}

void ResetMachineFor(const ShownProgram& program, int columns, int rows) {
    // Both sides are judged at once: a 100x20 place for an 80x25 program gives 80x25, not 100x25.
    const bool fits = Fits(program, columns, rows);
    MachineSetup setup;
    setup.columns = fits ? std::min(columns, maxColumns) : program.columns;
    setup.rows = fits ? std::min(rows, maxRows) : program.rows;
    setup.mouseInstalled = true;
    ResetMachine(setup);
}

}  // namespace pc
