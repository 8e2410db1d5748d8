#pragma once

// Runs the emulated machine on the real terminal: shows its display, feeds it keys and mouse
// reports, gives it the time of day, and hands the terminal back as it was found on every
// way out.
namespace terminal {

// Checks that standard input and output are a terminal that can address its cursor, takes
// it over and installs the host. On failure says so on standard error and returns false,
// having touched nothing.
bool StartTerminalHost();

}  // namespace terminal
