#include "terminal/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace terminal {

namespace {

constexpr int legacyMagic = 0432;
constexpr int extendedMagic = 01036;  // numbers of 32 bits
constexpr std::size_t headerBytes = 12;
constexpr std::size_t extendedHeaderBytes = 10;
constexpr std::size_t maximumEntryBytes = 32768;

// The order of terminfo's standard capabilities.
constexpr std::size_t backgroundColourEraseBoolean = 28;
constexpr std::size_t coloursNumber = 13;
constexpr std::size_t cursorInvisibleString = 13;
constexpr std::size_t eraseCharactersString = 37;
constexpr std::size_t keyMouseString = 355;

// Little-endian reads that fail past the end of the data.
class EntryReader {
  public:
    explicit EntryReader(std::string_view data) : data_(data) {}

    std::optional<int> Short(std::size_t at) const {
        if (at + 2 > data_.size()) {
            return std::nullopt;
        }
        return static_cast<std::int16_t>(Byte(at) | (Byte(at + 1) << 8));
    }

    std::optional<int> Number(std::size_t at, std::size_t width) const {
        if (width == 2) {
            return Short(at);
        }
        if (at + 4 > data_.size()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Byte(at)) |
                                         (static_cast<std::uint32_t>(Byte(at + 1)) << 8) |
                                         (static_cast<std::uint32_t>(Byte(at + 2)) << 16) |
                                         (static_cast<std::uint32_t>(Byte(at + 3)) << 24));
    }

    // Set only by a byte of 1: setupterm takes any other byte as not set (infocmp shows 2 to
    // 127 as set and 128 to 254 as cancelled, but programs see them unset).
    bool Flag(std::size_t at) const { return at < data_.size() && data_[at] == 1; }

    std::size_t Size() const { return data_.size(); }
    std::string_view Slice(std::size_t at, std::size_t count) const {
        return at <= data_.size() ? data_.substr(at, count) : std::string_view{};
    }

  private:
    int Byte(std::size_t at) const { return static_cast<unsigned char>(data_[at]); }
    std::string_view data_;
};

std::size_t Even(std::size_t offset) {
    return offset + (offset & 1U);
}

// Whether one of the extended booleans (after the standard part, which ends at offset) is
// named RGB or Tc. Their names are the last strings of the extended string table, booleans
// first.
bool HasDirectColourFlag(const EntryReader& entry, std::size_t offset, std::size_t numberWidth) {
    offset = Even(offset);
    const auto booleans = entry.Short(offset);
    const auto numbers = entry.Short(offset + 2);
    const auto strings = entry.Short(offset + 4);
    const auto offsets = entry.Short(offset + 6);
    const auto tableBytes = entry.Short(offset + 8);
    if (!booleans || !numbers || !strings || !offsets || !tableBytes || *booleans < 0 ||
        *numbers < 0 || *strings < 0 || *offsets < 0 || *tableBytes < 0) {
        return false;
    }
    const std::size_t flags = offset + extendedHeaderBytes;
    const std::size_t table = Even(flags + static_cast<std::size_t>(*booleans)) +
                              static_cast<std::size_t>(*numbers) * numberWidth +
                              static_cast<std::size_t>(*offsets) * 2;
    std::string_view text = entry.Slice(table, static_cast<std::size_t>(*tableBytes));
    if (text.size() != static_cast<std::size_t>(*tableBytes) || text.empty() ||
        text.back() != '\0') {
        return false;
    }
    // Split the table from its end: the names, last first.
    const auto names = static_cast<std::size_t>(*booleans) + static_cast<std::size_t>(*numbers) +
                       static_cast<std::size_t>(*strings);
    std::array<std::string_view, 512> found{};
    if (names > found.size()) {
        return false;
    }
    text.remove_suffix(1);
    for (std::size_t i = 0; i < names; ++i) {
        const std::size_t start = text.rfind('\0');
        const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
        found[names - 1 - i] = text.substr(from);
        if (start == std::string_view::npos) {
            if (i + 1 < names) {
                return false;
            }
            break;
        }
        text = text.substr(0, start);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(*booleans); ++i) {
        if ((found[i] == "RGB" || found[i] == "Tc") && entry.Flag(flags + i)) {
            return true;
        }
    }
    return false;
}

// The entry file's bytes, read only from a regular file: a FIFO would block the open, a link
// to a terminal would read the user's typing, and opening some devices acts by itself (a tape
// rewinds). So anything else is passed over unopened, and what is opened is opened without
// blocking and checked again, in case it was replaced in between.
std::optional<std::string> ReadEntryFile(const std::string& path) {
    struct stat found {};
    if (stat(path.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) {
        return std::nullopt;
    }
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        return std::nullopt;
    }
    std::string data(maximumEntryBytes, '\0');
    std::size_t length = 0;
    while (length < data.size()) {
        const ssize_t count = read(file, data.data() + length, data.size() - length);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        length += static_cast<std::size_t>(count);
    }
    close(file);
    data.resize(length);
    return data;
}

// The directories searched, in order, as ncurses searches them.
std::vector<std::string> SearchDirectories() {
    std::string list;
    if (const char* terminfo = std::getenv("TERMINFO")) {
        list += std::string(terminfo) + ":";
    }
    if (const char* home = std::getenv("HOME")) {
        list += std::string(home) + "/.terminfo:";
    }
    if (const char* dirs = std::getenv("TERMINFO_DIRS")) {
        list += std::string(dirs) + ":";
    }
    list += "/etc/terminfo:/lib/terminfo:/usr/share/terminfo";
    std::vector<std::string> directories;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (end > start) {
            directories.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return directories;
}

}  // namespace

std::optional<TerminfoEntry> ParseTerminfo(std::string_view data) {
    const EntryReader entry(data);
    const auto magic = entry.Short(0);
    if (!magic || (*magic != legacyMagic && *magic != extendedMagic)) {
        return std::nullopt;
    }
    const std::size_t numberWidth = *magic == extendedMagic ? 4 : 2;
    std::array<int, 5> counts{};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const auto count = entry.Short(2 + 2 * i);
        if (!count || *count < 0) {
            return std::nullopt;
        }
        counts[i] = *count;
    }
    const auto [nameBytes, booleans, numbers, strings, tableBytes] = counts;
    const std::size_t flags = headerBytes + static_cast<std::size_t>(nameBytes);
    const std::size_t numberTable = Even(flags + static_cast<std::size_t>(booleans));
    const std::size_t stringOffsets = numberTable + static_cast<std::size_t>(numbers) * numberWidth;
    const std::size_t stringTable = stringOffsets + static_cast<std::size_t>(strings) * 2;
    const std::size_t end = stringTable + static_cast<std::size_t>(tableBytes);
    if (end > entry.Size()) {
        return std::nullopt;
    }
    // A string is present only where it ends inside the string table, as ncurses reads it:
    // one cut at the table's end would run on into whatever follows.
    const std::string_view table = entry.Slice(stringTable, static_cast<std::size_t>(tableBytes));
    // Copied, not captured: Debian 12's clang-tidy (clang 14) cannot capture structured bindings.
    auto hasString = [&, strings = strings](std::size_t index) {
        if (index >= static_cast<std::size_t>(strings)) {
            return false;
        }
        const auto offset = entry.Short(stringOffsets + 2 * index);
        return offset && *offset >= 0 &&
               table.find('\0', static_cast<std::size_t>(*offset)) != std::string_view::npos;
    };
    TerminfoEntry result;
    result.backgroundColourErase =
        backgroundColourEraseBoolean < static_cast<std::size_t>(booleans) &&
        entry.Flag(flags + backgroundColourEraseBoolean);
    if (coloursNumber < static_cast<std::size_t>(numbers)) {
        result.colours = std::max(
            0, entry.Number(numberTable + coloursNumber * numberWidth, numberWidth).value_or(0));
    }
    result.hidesCursor = hasString(cursorInvisibleString);
    result.erasesCharacters = hasString(eraseCharactersString);
    result.reportsMouse = hasString(keyMouseString);
    result.directColour = HasDirectColourFlag(entry, end, numberWidth);
    return result;
}

std::optional<TerminfoEntry> FindTerminfo(std::string_view term) {
    // A name that could climb out of the terminfo directories is no terminal name.
    if (term.empty() || term.front() == '.' || term.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    // An entry that cannot be read or is no entry (a directory, a stray file) is passed
    // over, and the search goes on, as ncurses does.
    for (const std::string& directory : SearchDirectories()) {
        const auto data = ReadEntryFile(directory + "/" + term.front() + "/" + std::string(term));
        if (!data) {
            continue;
        }
        if (auto entry = ParseTerminfo(*data)) {
            return entry;
        }
    }
    return std::nullopt;
}

}  // namespace terminal
