/*
 * Writes to standard output and standard error through their descriptors, repeating the call until
 * the whole text is out or a write fails.
 */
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
        // A signal came before any byte went out; the same text is tried again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes sets no errno, so EIO stands in, and the loop cannot spin.
        if (written <= 0) {
            return {false, std::strerror(written == 0 ? EIO : errno)};
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {true, {}};
}

bool ShowsAnsiColour(StandardStream stream) {
    return isatty(Descriptor(stream)) != 0;
}

}  // namespace cli
