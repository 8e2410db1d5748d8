#include "cli/standard_output.h"

#include <string>

#include "cli/standard_stream.h"

namespace cli {

bool StandardOutputShowsColour() {
    return ShowsAnsiColour(StandardStream::output);
}

int WriteOut(std::string_view text) {
    // With SIGPIPE at its default a reader that went away ends the process in the write, as
    // it ends any program in a pipeline; where it is ignored (and on Windows, which has no
    // such signal), the write fails, and that is a failed write like any other: the output
    // did not all arrive.
    const StreamWrite write = WriteAll(StandardStream::output, text);
    if (write.written) {
        return exitSuccess;
    }
    Complain("write error: " + write.failure);
    return exitFailure;
}

void Complain(std::string_view message) {
    WriteAll(StandardStream::error, "lha-guide: " + std::string(message) + "\n");
}

int ReportUsageError(std::string_view message) {
    Complain(message);
    WriteAll(StandardStream::error, "Try 'lha-guide --help'.\n");
    return exitUsage;
}

}  // namespace cli
