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

// Every signal whose default action would end the process is noted, so that the terminal
// is restored first; so are the job-control and resize signals.
constexpr std::array<int, 14> notedSignals = {SIGINT,  SIGQUIT, SIGTERM,   SIGHUP,  SIGUSR1,
                                              SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR,
                                              SIGXFSZ, SIGTSTP, SIGCONT,   SIGWINCH};
constexpr std::array<int, 8> crashSignals = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL,
                                             SIGABRT, SIGSYS, SIGTRAP, SIGXCPU};

// A stack of its own for the crash handler, so that it can run after a stack overflow.
alignas(16) std::array<char, 64 * 1024> crashStack;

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
        tcsetattr(tty.input, TCSAFLUSH, &tty.found);  // and drop input still on its way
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
    stack_t alternate{};
    alternate.ss_sp = crashStack.data();
    alternate.ss_size = crashStack.size();
    sigaltstack(&alternate, nullptr);
    for (const int signal : crashSignals) {
        ok = Install(signal, RestoreAfterCrash,
                     static_cast<int>(SA_RESETHAND | SA_NODEFER | SA_ONSTACK)) &&
             ok;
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
