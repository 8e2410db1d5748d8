#include "terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "terminal/tty.h"

namespace terminal {

namespace {

int wakeRead = -1;
int wakeWrite = -1;
std::string_view crashBytes;

// One flag per signal number: a signal that comes again before it is taken is one signal.
volatile std::sig_atomic_t pendingFlags[NSIG];

// A stack of its own for the crash handler, so that it can run after a stack overflow.
alignas(16) std::array<char, std::size_t{64} * 1024> crashStack;

// The signals that cannot wait for the loop: a fault comes back as soon as the handler
// returns, and an abort or a trap is raised by the process itself at a point it cannot
// go on from.
bool IsFault(int signal) {
    switch (signal) {
        case SIGSEGV:
        case SIGBUS:
        case SIGFPE:
        case SIGILL:
        case SIGABRT:
        case SIGSYS:
        case SIGTRAP:
        case SIGXCPU:
            return true;
        default:
            return false;
    }
}

// The numbers a program may catch: the classic signals and the real-time ones the C library
// leaves to programs (it keeps the few between them for its threads).
bool Catchable(int signal) {
    if (signal == SIGKILL || signal == SIGSTOP) {
        return false;
    }
    return (signal >= 1 && signal < 32) || (signal >= SIGRTMIN && signal <= SIGRTMAX);
}

void Wake() {
    const unsigned char byte = 0;
    // When the pipe is full the loop is woken already; the flag holds the signal.
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite, &byte, 1);
}

void NoteSignal(int signal) {
    const int saved = errno;
    pendingFlags[signal] = 1;
    Wake();
    errno = saved;
}

// Only async-signal-safe calls: put the terminal back as best we can, then die as the
// default action would have.
void RestoreAfterCrash(int signal) {
    RestoreTerminalInHandler(crashBytes);
    raise(signal);  // the handler was installed with SA_RESETHAND
}

bool Install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    return sigaction(signal, &action, nullptr) == 0;
}

bool MakePipe() {
    int ends[2];
    if (pipe(ends) != 0) {
        return false;
    }
    for (const int end : ends) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    wakeRead = ends[0];
    wakeWrite = ends[1];
    return true;
}

}  // namespace

SignalRole RoleOf(int signal) {
    if (!Catchable(signal)) {
        return SignalRole::none;
    }
    switch (signal) {
        // The signals whose default action leaves the process running.
        case SIGCHLD:
        case SIGURG:
            return SignalRole::none;
        case SIGWINCH:
            return SignalRole::resize;
        case SIGCONT:
            return SignalRole::resume;
        // The ones whose default action stops it.
        case SIGTSTP:
        case SIGTTIN:
        case SIGTTOU:
            return SignalRole::suspend;
        default:
            // Every other default action ends the process, with or without a core dump.
            return IsFault(signal) ? SignalRole::crash : SignalRole::terminate;
    }
}

bool InstallSignalHandlers(std::string_view crashRestore) {
    crashBytes = crashRestore;
    for (auto& flag : pendingFlags) {
        flag = 0;
    }
    if (!MakePipe()) {
        return false;
    }
    stack_t alternate{};
    alternate.ss_sp = crashStack.data();
    alternate.ss_size = crashStack.size();
    sigaltstack(&alternate, nullptr);
    bool ok = true;
    for (int signal = 1; signal < NSIG; ++signal) {
        const SignalRole role = RoleOf(signal);
        if (role == SignalRole::none) {
            continue;
        }
        // A signal ignored by whoever started us (nohup, say) stays ignored.
        struct sigaction found {};
        if (sigaction(signal, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) {
            continue;
        }
        if (role == SignalRole::crash) {
            ok = Install(signal, RestoreAfterCrash,
                         static_cast<int>(SA_RESETHAND | SA_NODEFER | SA_ONSTACK)) &&
                 ok;
        } else {
            ok = Install(signal, NoteSignal, SA_RESTART) && ok;
        }
    }
    return ok;
}

int SignalWakeDescriptor() {
    return wakeRead;
}

namespace {

void EmptyWakePipe() {
    unsigned char bytes[256];
    while (read(wakeRead, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

PendingSignals TakePendingSignals(bool urgentOnly) {
    // The pipe first, then the flags: a signal that comes in between leaves its flag and a
    // byte for the next wake.
    EmptyWakePipe();
    PendingSignals pending;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (pendingFlags[signal] == 0) {
            continue;
        }
        const SignalRole role = RoleOf(signal);
        const bool urgent = role == SignalRole::terminate || role == SignalRole::suspend;
        if (urgentOnly && !urgent) {
            continue;
        }
        pendingFlags[signal] = 0;
        switch (role) {
            case SignalRole::resize:
                pending.resize = true;
                break;
            case SignalRole::suspend:
                pending.suspend = true;
                break;
            case SignalRole::resume:
                pending.resumed = true;
                break;
            case SignalRole::terminate:
                if (pending.terminate == 0) {
                    pending.terminate = signal;
                }
                break;
            default:
                break;
        }
    }
    return pending;
}

int PendingTermination() {
    EmptyWakePipe();
    for (int signal = 1; signal < NSIG; ++signal) {
        if (pendingFlags[signal] != 0 && RoleOf(signal) == SignalRole::terminate) {
            return signal;
        }
    }
    return 0;
}

void WakeIfSignalsPending() {
    for (int signal = 1; signal < NSIG; ++signal) {
        if (pendingFlags[signal] != 0) {
            Wake();
            return;
        }
    }
}

void DieOf(int signal) {
    Install(signal, SIG_DFL, 0);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    std::_Exit(128 + signal);  // a signal whose default action is to carry on
}

void StopSelf() {
    // SIGSTOP, not SIGTSTP: a self-raised SIGTSTP is discarded in an orphaned process group.
    raise(SIGSTOP);
}

}  // namespace terminal
