#pragma once

#include <termios.h>

#include <string_view>

// The terminal device itself: its modes, its size, and writing to it.
namespace terminal {

struct Tty {
    int input = 0;
    int output = 1;
    termios found{};  // the modes as the terminal was found, handed back on every way out
    bool raw = false;
    bool gone = false;  // the terminal went away: nothing more is written or read
};

extern Tty tty;

bool SaveModes();
// No echo, no canonical input, no CR-to-NL, no flow control, no output processing; the
// terminal's own Ctrl-C, Ctrl-Z and Ctrl-\ stay signals.
void EnterRawMode();
// Back to the modes as found. flushInput also drops input not read yet.
void RestoreModes(bool flushInput);

struct TerminalSize {
    int columns = 0;
    int rows = 0;
};
TerminalSize QuerySize();

// Writes everything, however the device takes it; marks the terminal gone on failure.
bool WriteAll(std::string_view bytes);

}  // namespace terminal
