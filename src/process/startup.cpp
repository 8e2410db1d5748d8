#include "process/startup.h"

#include "console/console_state.h"
#include "console/screen.h"
#include "pc/display.h"
#include "pc/dos.h"
#include "process/initial_values.h"
#include "process/text_pool.h"

void StartProcess() {
    RestoreInitialValues();

    std::uint8_t column = 0;
    std::uint8_t row = 0;
    std::uint8_t start = 0;
    std::uint8_t end = 0;
    pc::VideoGetCursor(column, row, start, end);
    console.cursorColumn = static_cast<std::uint16_t>(column + 1);
    console.cursorRow = static_cast<std::uint16_t>(row + 1);

    // The program's memory is the platform's own here: there is no block of ours to shrink
    // before asking for more.

    GiveTextBuffer(TakeTextBuffer());  // creates the pool, or ends here when refused
    DetectScreen();
    UseBiosOutput();
}

void EndProcess(std::uint8_t exitCode) {
    pc::DosTerminate(exitCode);
}

void OutOfMemoryExit() {
    pc::DosWriteText("Memory allocation error");
    EndProcess(exitOutOfMemory);
}
