#include "process/keyboard.h"

#include "pc/keyboard.h"
#include "process/mouse.h"

namespace process {

namespace {

KeyCode ReadOneKey() {
    const std::uint8_t character = pc::DosReadNoEcho();
    if (character != 0) {
        return character;
    }
    return ExtendedKeyCode(pc::DosReadNoEcho());
}

}  // namespace

bool KeyAvailable() {
    return pc::DosInputStatus();
}

KeyCode ReadKey() {
    // With a mouse, a press of the left button stands for Enter while no key waits.
    while (mouseInput.mousePresent && !KeyAvailable()) {
        if (MouseLeftButton()) {
            return keyEnter;
        }
    }
    return ReadOneKey();
}

void FlushAndWaitKey() {
    if (pc::DosFlushAndRead() == 0) {
        pc::DosReadNoEcho();  // the scan code of an extended key
    }
}

}  // namespace process
