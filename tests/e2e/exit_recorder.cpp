// Runs a program on the terminal it was started on and records, in a directory, what a test
// needs to judge how the program left: the terminal modes before and after (in the form of
// `stty -g`), the program's pid, and how it ended ("exit N" or "signal N"). Each file is
// written whole and then renamed into place, so a reader never sees half of one. Once the
// program has ended it writes a marker, "#", to the terminal, as a shell would write its
// prompt: where the cursor was left, in the pen that was left. Afterwards it waits to be
// killed, so that the terminal keeps what the program left on it.
//
// Usage: exit_recorder DIRECTORY PROGRAM [ARGUMENTS...]

#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "support/recorded_files.h"

using recorded_files::Record;
using recorded_files::TerminalModes;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: exit_recorder DIRECTORY PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    const std::string directory = argv[1];
    Record(directory, "before", TerminalModes());

    // Ctrl-C and Ctrl-\ signal the whole foreground process group: only the program may die.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    if (child < 0) {
        Record(directory, "status", "cannot fork\n");
        return 1;
    }
    Record(directory, "pid", std::to_string(child) + "\n");

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    Record(directory, "after", TerminalModes());
    [[maybe_unused]] const ssize_t marked = write(STDOUT_FILENO, "#", 1);
    Record(directory, "status", recorded_files::EndOf(status));
    for (;;) {
        pause();
    }
}
