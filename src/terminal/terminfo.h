#pragma once

#include <optional>
#include <string_view>

// Compiled terminfo entries: found where ncurses looks for them, and read for the few
// capabilities the host needs.
namespace terminal {

// What a compiled terminfo entry says, as far as the host needs it.
struct TerminfoEntry {
    bool backgroundColourErase = false;  // bce
    int colours = 0;                     // colors; 0 when the entry has none
    bool directColour = false;           // the extended flag RGB or Tc
    bool hidesCursor = false;            // civis
    bool erasesCharacters = false;       // ech
    bool reportsMouse = false;           // kmous
};

// Reads a compiled terminfo entry (legacy or 32-bit number format); nothing when the data
// is not one.
std::optional<TerminfoEntry> ParseTerminfo(std::string_view data);

// The entry of TERM from $TERMINFO, ~/.terminfo, $TERMINFO_DIRS and the system directories:
// the first one found there that is a regular file holding an entry.
std::optional<TerminfoEntry> FindTerminfo(std::string_view term);

}  // namespace terminal
