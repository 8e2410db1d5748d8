#pragma once

#include <span>

#include "pc/keyboard.h"
#include "pc/shown_program.h"

// Runs the emulated machine on the real terminal: shows its display, feeds it keys and mouse
// reports, gives it the time of day, and hands the terminal back as it was found on every
// way out.
namespace terminal {

// Checks that standard input and output are a terminal that can address its cursor, takes
// it over and installs the host, which asks for a terminal of at least the program's size.
// The machine's keyboard then holds typeAhead, as if typed before the program started. On
// failure says so on standard error and returns false, having touched nothing. The
// program's texts must stay valid while the process runs.
bool StartTerminalHost(const pc::ShownProgram& program,
                       std::span<const pc::Keystroke> typeAhead = {});

}  // namespace terminal
