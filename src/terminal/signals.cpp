#include "terminal/signals.h"

#include <fcntl.h>
#include <termios.h>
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

constexpr std::array<int, 7> notedSignals = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,
                                             SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::array<int, 5> crashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void NoteSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite, &byte, 1);
    errno = saved;
}

// Only async-signal-safe calls: put the terminal back as best we can, then die as the
// default action would have.
void RestoreAfterCrash(int signal) {
    [[maybe_unused]] const ssize_t ignored =
        write(tty.output, crashBytes.data(), crashBytes.size());
    if (tty.raw) {
        tcsetattr(tty.input, TCSANOW, &tty.found);
    }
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

bool InstallSignalHandlers(std::string_view crashRestore) {
    crashBytes = crashRestore;
    if (!MakePipe()) {
        return false;
    }
    bool ok = Install(SIGPIPE, SIG_IGN, 0);  // a vanished terminal shows as a failed write
    for (const int signal : notedSignals) {
        // A signal ignored by whoever started us (nohup, say) stays ignored.
        struct sigaction found {};
        if (sigaction(signal, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) {
            continue;
        }
        ok = Install(signal, NoteSignal, SA_RESTART) && ok;
    }
    for (const int signal : crashSignals) {
        ok = Install(signal, RestoreAfterCrash, static_cast<int>(SA_RESETHAND | SA_NODEFER)) && ok;
    }
    return ok;
}

int SignalWakeDescriptor() {
    return wakeRead;
}

PendingSignals TakePendingSignals() {
    PendingSignals pending;
    unsigned char signals[64];
    ssize_t count = 0;
    while ((count = read(wakeRead, signals, sizeof signals)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            switch (signals[i]) {
                case SIGWINCH:
                    pending.resize = true;
                    break;
                case SIGTSTP:
                    pending.suspend = true;
                    break;
                case SIGCONT:
                    pending.resumed = true;
                    break;
                default:
                    if (pending.terminate == 0) {
                        pending.terminate = signals[i];
                    }
                    break;
            }
        }
    }
    return pending;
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
