// Stands in for the shell on the far end of a remote link: runs a program on its terminal as
// a job-control shell runs a foreground job, and once the program has ended reads the
// terminal in raw mode for a span, as a shell's line editor would, and records in hex what
// arrived. That is what the program left for whatever reads the terminal after it.
//
// It waits for a byte on the FIFO DIRECTORY/go before it starts the program (after writing
// DIRECTORY/ready), so that a test can make the link slow first. It records, in DIRECTORY,
// the terminal modes before and after (in the form of `stty -g`), the program's pid, how it
// ended ("exit N" or "signal N") and when (CLOCK_MONOTONIC nanoseconds, in "ended"), and
// what arrived after ("left", hex, empty when nothing did). When the program stops
// (Ctrl-Z), it takes the terminal back, writes "[stopped]" and reads a line: "fg" gives the
// terminal to the program again and continues it, and what came before it is recorded in
// "left_at_stop".
//
// Usage: remote_shell DIRECTORY READ_MILLISECONDS PROGRAM [ARGUMENTS...]

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "support/recorded_files.h"

namespace {

using recorded_files::Hex;
using recorded_files::Record;
using recorded_files::TerminalModes;

// Every wait here has a bound, so that it ends even when the test that drives it has gone.
constexpr int boundMilliseconds = 60'000;

bool WaitForGo(const std::string& directory) {
    const int go = open((directory + "/go").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (go < 0) {
        return false;
    }
    Record(directory, "ready", "\n");
    // No writer has opened the FIFO yet, so poll reports nothing until the test writes.
    pollfd ready{go, POLLIN, 0};
    const bool written = poll(&ready, 1, boundMilliseconds) > 0;
    close(go);
    return written;
}

// Reads the terminal for the span, whatever arrives, and gives the bytes in hex.
std::string ReadFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    std::string arrived;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char bytes[256];
        const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            break;  // the terminal is gone (EIO): nothing more can come
        }
        arrived.append(bytes, static_cast<std::size_t>(count));
    }
    return Hex(arrived);
}

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Between Ctrl-Z and fg: the shell's own terminal and modes, and a line read for the command.
// Whatever came before the command is what the stopped program left for the shell
// ("left_at_stop", hex).
bool ResumeWhenAsked(const std::string& directory, pid_t job, const termios& shellModes) {
    tcsetpgrp(STDIN_FILENO, getpgrp());
    const termios jobModes = [] {
        termios modes{};
        tcgetattr(STDIN_FILENO, &modes);
        return modes;
    }();
    tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes);
    constexpr char stopped[] = "\r\n[stopped]\r\n";
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, stopped, sizeof stopped - 1);
    std::string line;
    while (line.find('\n') == std::string::npos && line.find('\r') == std::string::npos) {
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        char bytes[64];
        if (poll(&ready, 1, boundMilliseconds) <= 0) {
            return false;
        }
        const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            return false;
        }
        line.append(bytes, static_cast<std::size_t>(count));
    }
    const std::size_t command = line.find("fg");
    Record(directory, "left_at_stop", Hex(line.substr(0, command)) + "\n");
    if (command == std::string::npos) {
        return false;
    }
    tcsetattr(STDIN_FILENO, TCSADRAIN, &jobModes);
    tcsetpgrp(STDIN_FILENO, job);
    return kill(-job, SIGCONT) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: remote_shell DIRECTORY READ_MILLISECONDS PROGRAM [ARGUMENTS...]\n",
                   stderr);
        return 2;
    }
    const std::string directory = argv[1];
    const std::chrono::milliseconds readSpan(std::atol(argv[2]));
    // As a job-control shell: the terminal changes hands without stopping us, and a hang-up
    // is noted rather than ending us before the program's end is recorded.
    std::signal(SIGTTOU, SIG_IGN);
    std::signal(SIGTTIN, SIG_IGN);
    std::signal(SIGTSTP, SIG_IGN);
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    termios shellModes{};
    tcgetattr(STDIN_FILENO, &shellModes);
    Record(directory, "before", TerminalModes());
    if (!WaitForGo(directory)) {
        Record(directory, "status", "no go\n");
        return 1;
    }

    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpid());
        for (const int signal : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT, SIGHUP}) {
            std::signal(signal, SIG_DFL);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    if (child < 0) {
        Record(directory, "status", "cannot fork\n");
        return 1;
    }
    setpgid(child, child);
    tcsetpgrp(STDIN_FILENO, child);
    Record(directory, "pid", std::to_string(child) + "\n");

    int status = 0;
    for (;;) {
        if (waitpid(child, &status, WUNTRACED) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (!WIFSTOPPED(status)) {
            break;
        }
        if (!ResumeWhenAsked(directory, child, shellModes)) {
            kill(-child, SIGKILL);
            kill(-child, SIGCONT);
        }
    }
    const long long ended = MonotonicNanoseconds();
    tcsetpgrp(STDIN_FILENO, getpgrp());
    Record(directory, "ended", std::to_string(ended) + "\n");
    Record(directory, "after", TerminalModes());

    termios raw{};
    const bool terminal = tcgetattr(STDIN_FILENO, &raw) == 0;
    const termios after = raw;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    const std::string left = terminal ? ReadFor(readSpan) : "";
    tcsetattr(STDIN_FILENO, TCSANOW, &after);
    Record(directory, "left", left + "\n");
    // The status last: a test that sees it finds everything else in place.
    Record(directory, "status", recorded_files::EndOf(status));
    return 0;
}
