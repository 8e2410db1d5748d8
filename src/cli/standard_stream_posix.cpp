#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/standard_stream.h"

namespace cli {

namespace {

int Descriptor(StandardStream stream) {
    return stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

StreamWrite WriteAll(StandardStream stream, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(Descriptor(stream), text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // With SIGPIPE at its default a reader that went away ends the process quietly
            // in the write; where it is ignored, the write fails with EPIPE instead.
            const int error = written == 0 ? EIO : errno;
            return {false, error == EPIPE, std::strerror(error)};
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {true, false, {}};
}

bool ShowsAnsiColour(StandardStream stream) {
    return isatty(Descriptor(stream)) != 0;
}

}  // namespace cli
