#include "process/startup.h"

#include "console/screen.h"
#include "pc/dos.h"
#include "process/initial_values.h"
#include "process/text_pool.h"

namespace process {

void StartProcess() {
    RestoreInitialValues();

    console::SeedCursorFromDisplay();

    // The program's memory is the platform's own here: there is no block of ours to shrink
    // before asking for more.

    GiveTextBuffer(TakeTextBuffer());  // creates the pool, or ends here when refused
    console::DetectScreen();
    console::UseBiosOutput();
}

void EndProcess(std::uint8_t exitCode) {
    pc::DosTerminate(exitCode);
}

void OutOfMemoryExit() {
    pc::DosWriteText("Memory allocation error");
    EndProcess(exitOutOfMemory);
}

}  // namespace process
