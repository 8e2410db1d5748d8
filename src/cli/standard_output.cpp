#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace cli {

namespace {

bool WriteAllTo(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

int WriteOut(std::string_view text) {
    // With SIGPIPE at its default a reader that went away ends the process here, as it ends
    // any program in a pipeline; where it is ignored, the write fails with EPIPE, and that is
    // a failed write like any other: the output did not all arrive.
    if (WriteAllTo(STDOUT_FILENO, text)) {
        return exitSuccess;
    }
    Complain(std::string("write error: ") + std::strerror(errno));
    return exitFailure;
}

void Complain(std::string_view message) {
    const std::string line = "lha-guide: " + std::string(message) + "\n";
    WriteAllTo(STDERR_FILENO, line);
}

int ReportUsageError(std::string_view message) {
    Complain(message);
    WriteAllTo(STDERR_FILENO, "Try 'lha-guide --help'.\n");
    return exitUsage;
}

}  // namespace cli
