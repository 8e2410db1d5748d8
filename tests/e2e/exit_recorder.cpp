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
#include <fstream>
#include <string>

namespace {

std::string TerminalModes() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) {
        return "no terminal\n";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%x:%x:%x:%x", modes.c_iflag, modes.c_oflag, modes.c_cflag,
                  modes.c_lflag);
    std::string line = text;
    for (const cc_t character : modes.c_cc) {
        std::snprintf(text, sizeof text, ":%x", character);
        line += text;
    }
    return line + "\n";
}

void Record(const std::string& directory, const std::string& name, const std::string& text) {
    const std::string path = directory + "/" + name;
    {
        std::ofstream file(path + ".new");
        file << text;
    }
    std::rename((path + ".new").c_str(), path.c_str());
}

}  // namespace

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
    Record(directory, "status",
           WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) + "\n"
                               : "exit " + std::to_string(WEXITSTATUS(status)) + "\n");
    for (;;) {
        pause();
    }
}
