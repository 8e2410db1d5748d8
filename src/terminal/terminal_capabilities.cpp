#include "terminal/terminal_capabilities.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace terminal {

namespace {

constexpr int legacyMagic = 0432;
constexpr int extendedMagic = 01036;
constexpr std::size_t headerBytes = 12;
constexpr std::size_t backgroundColourEraseIndex = 28;  // the order of terminfo's booleans
constexpr std::size_t maximumEntryBytes = 4096;

int Short(std::string_view data, std::size_t at) {
    return static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8);
}

std::optional<std::string> ReadEntry(const std::string& directory, std::string_view term) {
    if (directory.empty()) {
        return std::nullopt;
    }
    const std::string path = directory + "/" + term.front() + "/" + std::string(term);
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
    // Only the header, the names and the booleans are wanted; they come first.
    std::string data(maximumEntryBytes, '\0');
    std::size_t length = 0;
    ssize_t count = 0;
    while (length < data.size() &&
           (count = read(file, data.data() + length, data.size() - length)) > 0) {
        length += static_cast<std::size_t>(count);
    }
    close(file);
    data.resize(length);
    return data;
}

std::optional<std::string> FindEntry(std::string_view term) {
    // A name that could climb out of the terminfo directories is no terminal name.
    if (term.empty() || term.front() == '.' || term.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    const char* home = std::getenv("HOME");
    const char* terminfo = std::getenv("TERMINFO");
    std::string directories;
    if (terminfo != nullptr) {
        directories += std::string(terminfo) + ":";
    }
    if (home != nullptr) {
        directories += std::string(home) + "/.terminfo:";
    }
    if (const char* dirs = std::getenv("TERMINFO_DIRS")) {
        directories += std::string(dirs) + ":";
    }
    directories += "/etc/terminfo:/lib/terminfo:/usr/share/terminfo";
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) {
            end = directories.size();
        }
        if (auto entry = ReadEntry(directories.substr(start, end - start), term)) {
            return entry;
        }
        start = end + 1;
    }
    return std::nullopt;
}

bool KnownToEraseInBackgroundColour(std::string_view term) {
    constexpr std::array<std::string_view, 9> prefixes = {
        "xterm", "kitty", "alacritty", "foot", "wezterm", "linux", "rxvt", "vte", "konsole"};
    for (const std::string_view prefix : prefixes) {
        if (term.substr(0, prefix.size()) == prefix) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CanAddressCursor(const char* term) {
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

ColourMode ColourModeFor(const char* colorterm) {
    if (colorterm != nullptr &&
        (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
        return ColourMode::trueColour;
    }
    return ColourMode::ansi16;
}

bool TerminfoHasBackgroundColourErase(std::string_view entry) {
    if (entry.size() < headerBytes) {
        return false;
    }
    const int magic = Short(entry, 0);
    if (magic != legacyMagic && magic != extendedMagic) {
        return false;
    }
    const auto nameBytes = static_cast<std::size_t>(Short(entry, 2));
    const auto booleans = static_cast<std::size_t>(Short(entry, 4));
    const std::size_t at = headerBytes + nameBytes + backgroundColourEraseIndex;
    return booleans > backgroundColourEraseIndex && at < entry.size() && entry[at] == 1;
}

bool HasBackgroundColourErase(const char* term) {
    if (term == nullptr) {
        return false;
    }
    if (const auto entry = FindEntry(term)) {
        return TerminfoHasBackgroundColourErase(*entry);
    }
    return KnownToEraseInBackgroundColour(term);
}

}  // namespace terminal
