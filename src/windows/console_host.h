#pragma once

#include "pc/shown_program.h"

// Runs the emulated machine in the Windows console: shows its display in the console's own
// screen buffer, feeds it key and mouse events, gives it the time of day, and hands the
// console back as it was found on every way out.
namespace windows {

// Checks that standard input and output are the console, takes it over and installs the
// host. On failure says so on standard error and returns false, having touched nothing.
bool StartConsoleHost(const pc::ShownProgram& program);

}  // namespace windows
