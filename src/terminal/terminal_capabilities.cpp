#include "terminal/terminal_capabilities.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace terminal {

namespace {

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
constexpr std::array<std::string_view, 5> sixteenColourFamilies = {"rxvt", "putty", "screen", "st",
                                                                   "mlterm"};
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
