#pragma once

#include <csignal>
#include <string_view>

// Signals reach the host through a self-pipe: the handlers only note the signal and wake
// the wait, and the host acts on it between frames, so no escape sequence is cut in half.
namespace terminal {

struct PendingSignals {
    bool resize = false;
    bool suspend = false;  // Ctrl-Z
    bool resumed = false;  // continued after a stop
    int terminate = 0;     // SIGINT, SIGQUIT, SIGTERM or SIGHUP, to die of after restoring
};

// Installs the handlers. crashRestore is written to the terminal, and the modes as found
// put back, if the process crashes; both must stay valid for the life of the process.
bool InstallSignalHandlers(std::string_view crashRestore);

// The descriptor that becomes readable when a signal has arrived.
int SignalWakeDescriptor();

// Takes the signals that arrived since the last call.
PendingSignals TakePendingSignals();

// Dies of the signal with its default action, as if no handler had been installed.
[[noreturn]] void DieOf(int signal);

// Stops the process as Ctrl-Z would, and returns once it is continued.
void StopSelf();

}  // namespace terminal
