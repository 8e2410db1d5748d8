#pragma once

#include <string>
#include <string_view>

#include "terminal/renderer.h"

namespace terminal {

// Whether TERM names a terminal that can address its cursor: set, and not "dumb".
bool CanAddressCursor(const char* term);

// 24-bit colour only where the terminal says it has it.
ColourMode ColourModeFor(const char* colorterm);

// Whether the terminal fills erased cells with the current background colour, from its
// terminfo entry; where there is none, from a short list of terminals known to do so.
bool HasBackgroundColourErase(const char* term);

// The "bce" flag of a compiled terminfo entry, or false when the data is not one.
bool TerminfoHasBackgroundColourErase(std::string_view entry);

}  // namespace terminal
