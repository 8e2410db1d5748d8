#pragma once

#include <optional>
#include <string_view>

#include "terminal/renderer.h"
#include "terminal/terminfo.h"

// What the terminal can show, from TERM, its terminfo entry, COLORTERM and NO_COLOR.
namespace terminal {

// Whether TERM names a terminal that can address its cursor: set, and not "dumb".
bool CanAddressCursor(const char* term);

// The environment the choice is made from: TERM, COLORTERM and NO_COLOR as found.
struct TerminalEnvironment {
    std::string_view term;
    std::string_view colorterm;
    std::string_view noColor;  // empty when unset
    std::optional<TerminfoEntry> entry;
};

// The colour depth: the first of the rules in terminal_capabilities.cpp that applies.
sgr::ColourMode ChooseColourMode(const TerminalEnvironment& environment);

struct TerminalFeatures {
    RenderOptions render;
    bool mouseReporting = true;
};

// Only what the terminal offers: colours as above, and erasing, cursor hiding and mouse
// reporting where its entry has them (with no entry, where its family is known to).
TerminalFeatures ChooseFeatures(const TerminalEnvironment& environment);

// The features of the terminal named by this process's environment.
TerminalFeatures FeaturesFromEnvironment();

}  // namespace terminal
