#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/attribute.h"
#include "pc/display.h"

// The SGR sequences that make a terminal draw in an attribute's colours, in each colour mode:
// the shortest change from what the terminal's pen holds, never relying on intensity that an
// earlier sequence left behind.
namespace sgr {

// How colours reach the terminal.
enum class ColourMode {
    monochrome,  // no colour at all: bold, reverse video and blink stand for the colours
    ansi8,       // eight colours (SGR 30-37, 40-47); bold stands for the bright foregrounds
    ansi16,      // sixteen colours: the bright foregrounds as SGR 90-97
    trueColour   // the exact VGA colours as 24-bit SGR
};

// The attribute the terminal's current SGR state draws in, when it is known.
struct Pen {
    bool known = false;
    std::uint8_t attribute = pc::normalAttribute;
};

// The cell as the mode shows it: in monochrome, one attribute stands for all that look alike.
pc::Cell InMode(pc::Cell cell, ColourMode mode);

// The bytes AppendSgr would write to reach the attribute (none: nothing is wanted).
std::size_t SgrLength(Pen from, std::optional<std::uint8_t> to, ColourMode mode);

// Appends the sequence that takes the pen to the attribute, and moves the pen there.
void AppendSgr(std::string& out, Pen& pen, std::uint8_t to, ColourMode mode);

}  // namespace sgr
