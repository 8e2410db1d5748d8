// Both ends of a serial line carried over TCP on 127.0.0.1, for a program run as on a board's
// or a server's serial console: the bytes the user types and the bytes the program writes, as
// they are, with nothing around them (no packets, no window-size messages).
//
//   serial_line console PORT_FILE ROWS COLUMNS LIFETIME_S PROGRAM [ARGUMENTS...]
//     The machine's end, as a getty on a serial port: listens on a free port of 127.0.0.1
//     (written to PORT_FILE), accepts one connection, and runs PROGRAM on a pseudo-terminal of
//     its own, ROWS by COLUMNS, as its controlling terminal, with TERM=xterm-256color. It
//     copies bytes both ways between the connection and the terminal until the program's side
//     has gone (the connection is then closed once all the program wrote has been passed on)
//     or the connection has ended (the terminal is then hung up).
//   serial_line terminal PORT LIFETIME_S
//     The user's end, as a serial terminal program: puts its terminal in raw mode, copies
//     bytes both ways between it and a connection to PORT on 127.0.0.1 until either ends, and
//     restores its terminal.
//
// Either ends after its lifetime in any case, or at SIGTERM, SIGHUP or SIGINT.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/loopback.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::milliseconds;

volatile std::sig_atomic_t stopNow = 0;

void Stop(int /*signal*/) {
    stopNow = 1;
}

// Ends the copying at these signals (no SA_RESTART, so a wait returns at once).
void StopAtSignals() {
    struct sigaction action {};
    action.sa_handler = Stop;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

int MillisecondsUntil(Clock::time_point end) {
    const auto left = duration_cast<milliseconds>(end - Clock::now()).count();
    return static_cast<int>(left < 0 ? 0 : left);
}

void NonBlocking(int descriptor) {
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

// One direction of the line: bytes read from one descriptor wait here for the other.
struct Direction {
    int from = -1;
    int to = -1;
    std::string pending;
    bool ended = false;  // nothing more comes from `from`
};

// Writes what it can of the pending bytes; false when the receiver has gone.
bool Flush(Direction& direction) {
    while (!direction.pending.empty()) {
        const ssize_t written =
            write(direction.to, direction.pending.data(), direction.pending.size());
        if (written < 0) {
            return errno == EAGAIN || errno == EINTR;
        }
        direction.pending.erase(0, static_cast<std::size_t>(written));
    }
    return true;
}

// Copies both ways until an input ends (end of file, or an error such as a pseudo-terminal's
// EIO once its other side has closed), a receiver goes, a signal comes or the end passes;
// then passes on, for a bounded span, what that direction still holds. Gives the index of
// the direction whose input ended, or -1.
int Copy(std::array<Direction, 2>& directions, Clock::time_point end) {
    std::array<char, 4096> buffer{};
    int ended = -1;
    while (ended < 0 && stopNow == 0 && Clock::now() < end) {
        std::array<pollfd, 4> watched{};
        for (std::size_t index = 0; index < directions.size(); ++index) {
            const Direction& direction = directions[index];
            // Reading waits while the receiver still has bytes to take, so that a slow
            // receiver slows the sender, as a line's flow control does.
            watched[index] = {direction.pending.empty() ? direction.from : -1, POLLIN, 0};
            watched[index + 2] = {direction.pending.empty() ? -1 : direction.to, POLLOUT, 0};
        }
        if (poll(watched.data(), watched.size(), MillisecondsUntil(end)) < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t index = 0; index < directions.size() && ended < 0; ++index) {
            Direction& direction = directions[index];
            if ((watched[index].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t count = read(direction.from, buffer.data(), buffer.size());
                if (count > 0) {
                    direction.pending.append(buffer.data(), static_cast<std::size_t>(count));
                } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
                    direction.ended = true;
                    ended = static_cast<int>(index);
                }
            }
            if (!Flush(direction)) {
                ended = static_cast<int>(index == 0 ? 1 : 0);  // the receiver has gone
            }
        }
    }
    if (ended >= 0) {
        Direction& last = directions[static_cast<std::size_t>(ended)];
        const Clock::time_point flushEnd = std::min(end, Clock::now() + std::chrono::seconds(5));
        while (!last.pending.empty() && stopNow == 0 && Clock::now() < flushEnd && Flush(last)) {
            pollfd ready{last.to, POLLOUT, 0};
            poll(&ready, 1, MillisecondsUntil(flushEnd));
        }
    }
    return ended;
}

// The program on a new pseudo-terminal as its controlling terminal; its pid and the
// terminal's master side, or -1 for both.
std::pair<pid_t, int> StartOnTerminal(unsigned short rows, unsigned short columns, char** program) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        return {-1, -1};
    }
    const char* name = ptsname(master);
    if (name == nullptr) {
        return {-1, -1};
    }
    const std::string terminal = name;
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    ioctl(master, TIOCSWINSZ, &size);
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int slave = open(terminal.c_str(), O_RDWR);
        if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) {
            _exit(126);
        }
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        if (slave > STDERR_FILENO) {
            close(slave);
        }
        for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) {
            std::signal(signal, SIG_DFL);
        }
        setenv("TERM", "xterm-256color", 1);
        execvp(program[0], program);
        _exit(127);
    }
    if (child < 0) {
        close(master);
        return {-1, -1};
    }
    return {child, master};
}

int Console(const std::string& portFile, unsigned short rows, unsigned short columns,
            Clock::time_point end, char** program) {
    const int listener = loopback::Listen(portFile);
    if (listener < 0) {
        std::perror("serial_line: listen");
        return 1;
    }
    pollfd waiting{listener, POLLIN, 0};
    if (poll(&waiting, 1, MillisecondsUntil(end)) <= 0) {
        return 1;
    }
    const int line = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    if (line < 0) {
        std::perror("serial_line: accept");
        return 1;
    }
    const auto [child, master] = StartOnTerminal(rows, columns, program);
    if (child < 0) {
        std::perror("serial_line: pseudo-terminal");
        return 1;
    }
    NonBlocking(line);
    NonBlocking(master);
    std::array<Direction, 2> directions{};
    directions[0] = {line, master, {}, false};
    directions[1] = {master, line, {}, false};
    const int ended = Copy(directions, end);
    // The program's side gone: the line is closed after all it wrote. The line gone (or the
    // lifetime over): the terminal is hung up, as when a serial line loses its carrier.
    close(line);
    close(master);
    int status = 0;
    const Clock::time_point reapEnd = Clock::now() + std::chrono::seconds(5);
    while (waitpid(child, &status, WNOHANG) == 0 && Clock::now() < reapEnd) {
        usleep(10'000);
    }
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return ended == 1 ? 0 : 1;
}

int Terminal(int port, Clock::time_point end) {
    const int line = loopback::Connect(port);
    if (line < 0) {
        std::perror("serial_line: connect");
        return 1;
    }
    termios before{};
    const bool terminal = tcgetattr(STDIN_FILENO, &before) == 0;
    if (terminal) {
        termios raw = before;
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    NonBlocking(line);
    std::array<Direction, 2> directions{};
    directions[0] = {STDIN_FILENO, line, {}, false};
    directions[1] = {line, STDOUT_FILENO, {}, false};
    const int ended = Copy(directions, end);
    close(line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &before);
    }
    return ended == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv, argv + argc);
    StopAtSignals();
    if (arguments.size() >= 7 && arguments[1] == "console") {
        const auto rows = static_cast<unsigned short>(std::atoi(argv[3]));
        const auto columns = static_cast<unsigned short>(std::atoi(argv[4]));
        const Clock::time_point end = Clock::now() + std::chrono::seconds(std::atol(argv[5]));
        return Console(argv[2], rows, columns, end, argv + 6);
    }
    if (arguments.size() == 4 && arguments[1] == "terminal") {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(std::atol(argv[3]));
        return Terminal(std::atoi(argv[2]), end);
    }
    std::fputs(
        "usage: serial_line console PORT_FILE ROWS COLUMNS LIFETIME_S PROGRAM [ARGUMENTS...]\n"
        "       serial_line terminal PORT LIFETIME_S\n",
        stderr);
    return 2;
}
