#include "terminal/terminal_capabilities.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace terminal {

namespace {

// ---- Compiled terminfo entries ----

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
    const auto names = static_cast<std::size_t>(*booleans + *numbers + *strings);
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

std::optional<std::string> ReadFile(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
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

// ---- Terminal families, for what no entry says ----

// TERM is of the family: its name, then the end or anything but a letter ("vt100" is of
// "vt", "vte-256color" is not).
bool InFamily(std::string_view term, std::string_view family) {
    return term.substr(0, family.size()) == family &&
           (term.size() == family.size() ||
            std::isalpha(static_cast<unsigned char>(term[family.size()])) == 0);
}

template <std::size_t count>
bool InAnyFamily(std::string_view term, const std::array<std::string_view, count>& families) {
    for (const std::string_view family : families) {
        if (InFamily(term, family)) {
            return true;
        }
    }
    return false;
}

// Terminals that show 24-bit colour when COLORTERM says so (tmux converts it for an outer
// terminal that cannot).
constexpr std::array<std::string_view, 10> directColourFamilies = {
    "xterm", "kitty", "alacritty", "foot", "wezterm", "vte", "iterm", "tmux", "konsole", "gnome"};
// Terminals that never do, whatever COLORTERM says: multiplexers pass the outer terminal's
// COLORTERM on but parse no 24-bit SGR, and the consoles and VT terminals have none.
constexpr std::array<std::string_view, 8> neverDirectColourFamilies = {
    "screen", "dvtm", "linux", "vt", "ansi", "cons", "sun", "mach"};
// Terminals that show the bright foregrounds as SGR 90-97 although their entries may say 8:
// these, and every one that shows 24-bit colour.
constexpr std::array<std::string_view, 4> sixteenColourFamilies = {"rxvt", "putty", "screen", "st"};
// Terminals without colours, when they have no entry.
constexpr std::array<std::string_view, 1> monochromeFamilies = {"vt"};
// Terminals that erase in the background colour, when they have no entry.
constexpr std::array<std::string_view, 9> backgroundColourEraseFamilies = {
    "xterm", "kitty", "alacritty", "foot", "wezterm", "linux", "rxvt", "vte", "konsole"};
// Terminals without mouse reporting, when they have no entry.
constexpr std::array<std::string_view, 2> noMouseFamilies = {"vt", "linux"};

bool MonochromeName(std::string_view term) {
    return InAnyFamily(term, monochromeFamilies) || term.ends_with("-mono") || term.ends_with("-m");
}

// ---- The colour depth ----

bool NoColourAsked(const TerminalEnvironment& environment) {
    return !environment.noColor.empty();
}

bool EntryWithoutColours(const TerminalEnvironment& environment) {
    return environment.entry && environment.entry->colours < 8;
}

bool NoEntryAndNoColours(const TerminalEnvironment& environment) {
    return !environment.entry && MonochromeName(environment.term);
}

bool DirectColour(const TerminalEnvironment& environment) {
    const bool asked = environment.colorterm == "truecolor" || environment.colorterm == "24bit";
    return asked && !InAnyFamily(environment.term, neverDirectColourFamilies) &&
           ((environment.entry && environment.entry->directColour) ||
            InAnyFamily(environment.term, directColourFamilies));
}

bool SixteenColours(const TerminalEnvironment& environment) {
    return (environment.entry && environment.entry->colours >= 16) ||
           InAnyFamily(environment.term, directColourFamilies) ||
           InAnyFamily(environment.term, sixteenColourFamilies);
}

bool EightColours(const TerminalEnvironment& environment) {
    return environment.entry.has_value() || InFamily(environment.term, "linux");
}

bool Otherwise(const TerminalEnvironment& /*environment*/) {
    return true;
}

using sgr::ColourMode;

struct ColourRule {
    bool (*applies)(const TerminalEnvironment&);
    ColourMode mode;
};

// The colour depth, in one place: the first rule that applies.
constexpr std::array<ColourRule, 7> colourRules = {{
    {&NoColourAsked, ColourMode::monochrome},        // NO_COLOR set and not empty
    {&EntryWithoutColours, ColourMode::monochrome},  // vt100, xterm-mono
    {&NoEntryAndNoColours, ColourMode::monochrome},  // no entry, but a name without colours
    {&DirectColour, ColourMode::trueColour},         // COLORTERM, and TERM can show it
    {&SixteenColours, ColourMode::ansi16},           // the entry says 16 or more, or the family
    {&EightColours, ColourMode::ansi8},              // linux, dvtm: bold for bright
    {&Otherwise, ColourMode::ansi16},                // an unknown terminal without an entry
}};

}  // namespace

bool CanAddressCursor(const char* term) {
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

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
    auto hasString = [&](std::size_t index) {
        if (index >= static_cast<std::size_t>(strings)) {
            return false;
        }
        const auto offset = entry.Short(stringOffsets + 2 * index);
        return offset && *offset >= 0 && *offset < tableBytes;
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
        const std::string directory = directories.substr(start, end - start);
        if (!directory.empty()) {
            const auto data = ReadFile(directory + "/" + term.front() + "/" + std::string(term));
            if (data) {
                return ParseTerminfo(*data);
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

ColourMode ChooseColourMode(const TerminalEnvironment& environment) {
    for (const ColourRule& rule : colourRules) {
        if (rule.applies(environment)) {
            return rule.mode;
        }
    }
    return ColourMode::ansi16;
}

TerminalFeatures ChooseFeatures(const TerminalEnvironment& environment) {
    const std::string_view term = environment.term;
    const std::optional<TerminfoEntry>& entry = environment.entry;
    TerminalFeatures features;
    features.render.colours = ChooseColourMode(environment);
    if (entry) {
        features.render.backgroundColourErase = entry->backgroundColourErase;
        features.render.eraseCharacters = entry->erasesCharacters;
        features.render.cursorVisibility = entry->hidesCursor;
        features.mouseReporting = entry->reportsMouse;
    } else {
        features.render.backgroundColourErase = InAnyFamily(term, backgroundColourEraseFamilies);
        features.render.eraseCharacters = !InAnyFamily(term, monochromeFamilies);
        features.render.cursorVisibility = true;
        features.mouseReporting = !InAnyFamily(term, noMouseFamilies);
    }
    return features;
}

TerminalFeatures FeaturesFromEnvironment() {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::string_view(value) : std::string_view{};
    };
    TerminalEnvironment environment{variable("TERM"), variable("COLORTERM"), variable("NO_COLOR"),
                                    std::nullopt};
    environment.entry = FindTerminfo(environment.term);
    return ChooseFeatures(environment);
}

}  // namespace terminal
