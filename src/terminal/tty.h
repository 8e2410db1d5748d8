#pragma once

#include <sys/types.h>
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

// The terminal device itself: its modes, its size, and writing to it.
namespace terminal {

// What closes output that was cut short: CAN ends an escape sequence, and the end of a
// synchronized frame closes the frame it was in. Sent only then, since an end with no frame
// begun is an error to a strict terminal.
inline constexpr std::string_view closeCutShortOutput = "\x18\x1b[?2026l";

struct Tty {
    int input = 0;
    // Output goes through a description of the terminal of our own, opened non-blocking, so
    // that a terminal that stops reading never holds a write (and the shell's description
    // keeps its flags). Where none can be opened, standard output, made non-blocking for the
    // length of each write.
    int output = 1;
    bool outputNonBlocking = false;
    termios found{};  // the modes as the terminal was found, handed back on every way out
    bool raw = false;
    bool gone = false;  // the terminal went away: nothing more is written or read
    // Some of a write has gone out and the rest has not: a crash now cuts it short.
    volatile std::sig_atomic_t writing = 0;
};

extern Tty tty;

// Sets up tty.output for standard output's terminal.
void OpenOutput();

bool SaveModes();
// No echo, no canonical input, no CR-to-NL, no flow control, no output processing; the
// terminal's own Ctrl-C, Ctrl-Z and Ctrl-\ stay signals.
void EnterRawMode();
// Back to the modes as found, at once (never waiting for output to drain). flushInput also
// drops input not read yet.
void RestoreModes(bool flushInput);

// Whether this process group is the terminal's foreground one (or the terminal cannot say).
bool InForeground();

struct TerminalSize {
    int columns = 0;
    int rows = 0;
};
TerminalSize QuerySize();

// Writes what the terminal takes now, never waiting, and returns how many bytes that was;
// marks the terminal gone on failure.
std::size_t WriteSome(std::string_view bytes);
// Reads what the terminal has sent, never waiting: -1 with EAGAIN when nothing is there.
// Input that poll reported can be gone by the read (a signal character flushes the queue),
// and a read that waited would sleep through the signal the character raised.
ssize_t ReadSome(char* bytes, std::size_t count);
// Whether the terminal would take more output now.
bool OutputWritable();
// Drops output written but not yet taken by the terminal.
void DiscardOutput();
// Writes within a time limit, for the way out; true when everything was written.
bool WriteWithin(std::string_view bytes, int milliseconds);

// The crash handler's restore: async-signal-safe, bounded in time, modes put back at once;
// a write the crash cut short is closed first.
void RestoreTerminalInHandler(std::string_view bytes);

}  // namespace terminal
