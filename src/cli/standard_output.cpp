#include "cli/standard_output.h"

#include <string>

#include "cli/standard_stream.h"

namespace cli {

bool StandardOutputShowsColour() {
    return ShowsAnsiColour(StandardStream::output);
}

int WriteOut(std::string_view text) {
    const StreamWrite write = WriteAll(StandardStream::output, text);
    if (write.written || write.readerGone) {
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
