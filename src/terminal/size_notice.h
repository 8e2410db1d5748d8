#pragma once

#include <string>
#include <vector>

#include "pc/shown_program.h"

// What the host shows while the terminal is smaller than the picture: why, and how to leave.
namespace terminal {

// The notice's lines for a terminal of columns by rows, the program needing its own size:
// wrapped at word boundaries to the width, in a shorter wording where the long one does not
// fit, and cut to the terminal as a last resort. No line is wider than the terminal and there
// are no more lines than it has rows.
std::vector<std::string> SizeNoticeLines(int columns, int rows, const pc::ShownProgram& program);

}  // namespace terminal
