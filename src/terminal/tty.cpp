#include "terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

Tty tty;

namespace {

// How long the crash handler waits for a terminal that does not read.
constexpr int crashWriteMilliseconds = 50;

// Changing the modes from the background raises SIGTTOU, which the host catches; the call
// would be restarted for ever. With the job-control signals held back it goes through, and
// the host decides itself when it is in the background.
class JobControlSignalsHeld {
  public:
    JobControlSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGTTOU);
        sigaddset(&held, SIGTTIN);
        pthread_sigmask(SIG_BLOCK, &held, &saved_);
    }
    ~JobControlSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    JobControlSignalsHeld(const JobControlSignalsHeld&) = delete;
    JobControlSignalsHeld& operator=(const JobControlSignalsHeld&) = delete;

  private:
    sigset_t saved_{};
};

long MillisecondsNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// One call on a descriptor made non-blocking for its length only: the descriptions of
// standard input and output are shared with the shell, which must find them as they were.
// Async-signal-safe.
template <typename Call>
ssize_t WithoutWaiting(int descriptor, Call call) {
    const int flags = fcntl(descriptor, F_GETFL);
    const bool blocking = flags >= 0 && (flags & O_NONBLOCK) == 0;
    if (blocking) {
        fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
    }
    const ssize_t done = call();
    const int saved = errno;
    if (blocking) {
        fcntl(descriptor, F_SETFL, flags);
    }
    errno = saved;
    return done;
}

// One write that never waits.
ssize_t WriteNow(const char* bytes, std::size_t count) {
    if (tty.outputNonBlocking) {
        return write(tty.output, bytes, count);
    }
    return WithoutWaiting(tty.output, [&] { return write(tty.output, bytes, count); });
}

}  // namespace

void OpenOutput() {
    tty.output = STDOUT_FILENO;
    tty.outputNonBlocking = false;
    char name[256];
    if (ttyname_r(STDOUT_FILENO, name, sizeof name) != 0) {
        return;
    }
    const int own = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (own < 0) {
        return;
    }
    if (!isatty(own)) {
        close(own);
        return;
    }
    tty.output = own;
    tty.outputNonBlocking = true;
}

bool SaveModes() {
    return tcgetattr(tty.input, &tty.found) == 0;
}

void EnterRawMode() {
    termios raw = tty.found;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON |
                                          IXOFF | IXANY);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    // Ctrl-C and Ctrl-Z still signal, but leave the input queue alone: answers to our
    // requests may be in it, and the way out reads them before it drops the rest itself.
    raw.c_lflag |= ISIG | NOFLSH;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    const JobControlSignalsHeld held;
    if (tcsetattr(tty.input, TCSANOW, &raw) == 0) {
        tty.raw = true;
    }
}

void RestoreModes(bool flushInput) {
    if (tty.raw) {
        const JobControlSignalsHeld held;
        tcsetattr(tty.input, TCSANOW, &tty.found);
        if (flushInput) {
            tcflush(tty.input, TCIFLUSH);
        }
        tty.raw = false;
    }
}

bool InForeground() {
    const pid_t foreground = tcgetpgrp(tty.input);
    return foreground < 0 || foreground == getpgrp();
}

TerminalSize QuerySize() {
    winsize size{};
    if (ioctl(tty.output, TIOCGWINSZ, &size) != 0) {
        return {};
    }
    return {size.ws_col, size.ws_row};
}

std::size_t WriteSome(std::string_view bytes) {
    std::size_t total = 0;
    while (total < bytes.size() && !tty.gone) {
        const ssize_t written = WriteNow(bytes.data() + total, bytes.size() - total);
        if (written > 0) {
            total += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            break;
        } else {
            tty.gone = true;
        }
    }
    return total;
}

ssize_t ReadSome(char* bytes, std::size_t count) {
    return WithoutWaiting(tty.input, [&] { return read(tty.input, bytes, count); });
}

bool OutputWritable() {
    pollfd ready{tty.output, POLLOUT, 0};
    return poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
}

void DiscardOutput() {
    const JobControlSignalsHeld held;
    tcflush(tty.output, TCOFLUSH);
}

bool WriteWithin(std::string_view bytes, int milliseconds) {
    const long deadline = MillisecondsNow() + milliseconds;
    while (!bytes.empty() && !tty.gone) {
        const long left = deadline - MillisecondsNow();
        pollfd ready{tty.output, POLLOUT, 0};
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        bytes.remove_prefix(WriteSome(bytes));
    }
    return bytes.empty();
}

void RestoreTerminalInHandler(std::string_view bytes) {
    // A terminal that does not read gets the restore first. Its dropped output may end in
    // the middle of a frame, as may a write cut short: either way, what is open is closed.
    const bool dropped = !OutputWritable();
    if (dropped) {
        tcflush(tty.output, TCOFLUSH);
    }
    if (dropped || tty.writing != 0) {
        WriteWithin(closeCutShortOutput, crashWriteMilliseconds);
    }
    WriteWithin(bytes, crashWriteMilliseconds);
    if (tty.raw) {
        tcsetattr(tty.input, TCSANOW, &tty.found);
        tcflush(tty.input, TCIFLUSH);  // and drop input still on its way
    }
}

}  // namespace terminal
