#include "pc/machine.h"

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

}  // namespace pc
