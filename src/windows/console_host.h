#pragma once

#include <span>

#include "pc/keyboard.h"
#include "pc/shown_program.h"

// Runs the emulated machine in the Windows console: shows its display in the console's own
// screen buffer, feeds it key and mouse events, gives it the time of day, and hands the
// console back as it was found on every way out.
namespace windows {

// Checks that standard input and output are the console, takes it over and installs the
// host; the machine's keyboard then holds typeAhead, as if typed before the program started.
// On failure says so on standard error and returns false, having touched nothing.
bool StartConsoleHost(const pc::ShownProgram& program,
                      std::span<const pc::Keystroke> typeAhead = {});

}  // namespace windows
