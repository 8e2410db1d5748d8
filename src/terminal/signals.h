#pragma once

#include <csignal>
#include <string_view>

// Signals reach the host as one pending flag per signal, and a self-pipe that only wakes the
// wait: the handlers note the signal, and the host acts on it between frames (or while a
// write waits for the terminal), so no escape sequence is cut in half and a full pipe loses
// nothing.
namespace terminal {

// What a signal means to the host, from what its default action would do to the process.
enum class SignalRole {
    none,       // ignored by default (SIGCHLD, SIGURG), or cannot be caught
    terminate,  // ends or dumps the process: restore, then die of it
    crash,      // a fault or an abort: restored in the handler itself, which cannot return
    suspend,    // stops the process: restore, stop, take the terminal again when continued
    resume,     // SIGCONT
    resize      // SIGWINCH
};

SignalRole RoleOf(int signal);

struct PendingSignals {
    bool resize = false;
    bool suspend = false;  // Ctrl-Z, SIGTSTP, SIGTTIN or SIGTTOU
    bool resumed = false;  // continued after a stop
    int terminate = 0;     // a signal to die of after restoring
};

// Installs the handlers. crashRestore is written to the terminal, and the modes as found
// put back, if the process crashes; both must stay valid for the life of the process.
bool InstallSignalHandlers(std::string_view crashRestore);

// The descriptor that becomes readable when a signal has arrived.
int SignalWakeDescriptor();

// Takes the signals that arrived since the last call. With urgentOnly, only a terminating
// or stopping signal is taken; resizes and continues stay pending for the next full call.
PendingSignals TakePendingSignals(bool urgentOnly = false);

// A terminating signal that has come and not been taken, or 0; it stays pending. Empties the
// wake descriptor, as a take does.
int PendingTermination();

// Makes the wake descriptor readable again if a signal is still pending: an urgent-only take
// empties it but leaves the rest, which the next wait must not sleep through.
void WakeIfSignalsPending();

// Dies of the signal with its default action, as if no handler had been installed.
[[noreturn]] void DieOf(int signal);

// Stops the process as Ctrl-Z would, and returns once it is continued.
void StopSelf();

}  // namespace terminal
